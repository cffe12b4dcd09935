#include "platform/gpi/deferred_copy.h"

#include "platform/gpi/stretch_blt.h"

namespace pm {
namespace {

// At most one copy is kept at a time: the one of the paint being painted.
std::optional<ScaledCopy>& KeptCopy() {
  static std::optional<ScaledCopy> kept;
  return kept;
}

}  // namespace

bool DeferScaledCopy(HBITMAP target, const Bitmap& targetBitmap, const PresentationSpace& targetPS,
                     HBITMAP source, const Bitmap& sourceBitmap,
                     const PresentationSpace& sourcePS, const POINTL* points) {
  if (!targetBitmap.defersScaledCopies || target == source || !targetBitmap.Indexed() ||
      !sourceBitmap.Indexed() || sourceBitmap.palette != targetBitmap.palette ||
      sourceBitmap.palette.size() > 16)
    return false;
  if (points[1].x < points[0].x || points[1].y < points[0].y || points[3].x < points[2].x ||
      points[3].y < points[2].y)
    return false;
  // Spans of up to 2^33 pels: everything in 64 bits.
  const std::int64_t sourceWidth = std::int64_t{points[3].x} - points[2].x + 1;
  const std::int64_t sourceHeight = std::int64_t{points[3].y} - points[2].y + 1;
  const std::int64_t targetWidth = std::int64_t{points[1].x} - points[0].x + 1;
  const std::int64_t targetHeight = std::int64_t{points[1].y} - points[0].y + 1;
  const std::int64_t scale = targetWidth / sourceWidth;
  if (scale < 1 || scale > 1024 || targetWidth > (1 << 30) || targetHeight > (1 << 30) || targetWidth != scale * sourceWidth ||
      targetHeight != scale * sourceHeight)
    return false;
  const std::int64_t sourceX = std::int64_t{points[2].x} - sourcePS.origin.x;
  const std::int64_t sourceY = std::int64_t{points[2].y} - sourcePS.origin.y;
  if (sourceX < 0 || sourceY < 0 || sourceX + sourceWidth > sourceBitmap.width ||
      sourceY + sourceHeight > sourceBitmap.height)
    return false;
  const std::int64_t targetX = std::int64_t{points[0].x} - targetPS.origin.x;
  const std::int64_t targetY = std::int64_t{points[0].y} - targetPS.origin.y;
  // The copy must meet the target; far corners stay inside an int.
  if (targetX >= targetBitmap.width || targetY >= targetBitmap.height ||
      targetX + targetWidth <= 0 || targetY + targetHeight <= 0 || targetX < -(1 << 30) ||
      targetY < -(1 << 30))
    return false;
  ScaledCopy copy;
  copy.target = target;
  copy.source = source;
  for (int i = 0; i < 4; ++i) copy.points[i] = points[i];
  copy.targetOrigin = targetPS.origin;
  copy.sourceOrigin = sourcePS.origin;
  copy.sourceX = static_cast<std::int32_t>(sourceX);
  copy.sourceY = static_cast<std::int32_t>(sourceY);
  copy.width = static_cast<std::int32_t>(sourceWidth);
  copy.height = static_cast<std::int32_t>(sourceHeight);
  copy.scale = static_cast<std::int32_t>(scale);
  copy.targetX = static_cast<std::int32_t>(targetX);
  copy.targetY = static_cast<std::int32_t>(targetY);
  if (KeptCopy()) SettleScaledCopy(KeptCopy()->target);
  KeptCopy() = copy;
  return true;
}

void SettleScaledCopy(HBITMAP bitmap) {
  std::optional<ScaledCopy>& kept = KeptCopy();
  if (!kept || bitmap == 0 || (kept->target != bitmap && kept->source != bitmap)) return;
  const ScaledCopy copy = *kept;
  kept.reset();  // before the look-ups below, which would settle it again
  Bitmap* target = LookUpBitmap(copy.target);
  const Bitmap* source = LookUpBitmap(copy.source);
  MappedPlane* plane = LookUpMappedPlane(copy.source);
  if (!target || !source || !plane) return;
  PresentationSpace targetPS;
  targetPS.origin = copy.targetOrigin;
  PresentationSpace sourcePS;
  sourcePS.origin = copy.sourceOrigin;
  StretchCopy(*target, targetPS, *source, sourcePS, *plane, copy.points);
  target->Touch();
}

std::optional<ScaledCopy> TakeScaledCopy(HBITMAP target) {
  std::optional<ScaledCopy>& kept = KeptCopy();
  if (!kept || kept->target != target) return std::nullopt;
  std::optional<ScaledCopy> taken = kept;
  kept.reset();
  return taken;
}

}  // namespace pm
