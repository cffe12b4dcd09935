// SPDX-License-Identifier: MIT
#include "platform/gpi/deferred_copy.h"

#include <algorithm>

#include "platform/gpi/stretch_blt.h"

namespace pm {
namespace {

// At most one copy and one fill are kept at a time: those of the paint
// being painted.
std::optional<ScaledCopy>& KeptCopy() {
  static std::optional<ScaledCopy> kept;
  return kept;
}

struct KeptFillRecord {
  HBITMAP target = 0;
  std::uint32_t value = 0;
};

std::optional<KeptFillRecord>& KeptFill() {
  static std::optional<KeptFillRecord> kept;
  return kept;
}

void SettleFill(HBITMAP bitmap) {
  std::optional<KeptFillRecord>& kept = KeptFill();
  if (!kept || kept->target != bitmap) return;
  const KeptFillRecord fill = *kept;
  kept.reset();
  // PeekBitmap settles nothing, unlike LookUpBitmap. A look-up here would draw a kept copy into
  // this bitmap before the fill, which would then wipe it out.
  Bitmap* target = PeekBitmap(fill.target);
  if (!target || !target->Indexed()) return;
  std::fill(target->indices.begin(), target->indices.end(), static_cast<std::uint8_t>(fill.value));
  target->Touch();
}

void SettleCopy(HBITMAP bitmap) {
  std::optional<ScaledCopy>& kept = KeptCopy();
  if (!kept || bitmap == 0 || (kept->target != bitmap && kept->source != bitmap)) return;
  const ScaledCopy copy = *kept;
  kept.reset();  // before the look-ups below, which would settle it again
  // Looking up the target also draws its kept fill, so the fill lies under the copy even when
  // settling began from the source.
  Bitmap* target = LookUpBitmap(copy.target);
  const Bitmap* source = LookUpBitmap(copy.source);
  MappedPlane* plane = LookUpMappedPlane(copy.source);
  if (!target || !source || !plane) return;
  // These temporary spaces carry just the origins saved with the record, so later changes to the
  // program's own spaces cannot move the copy.
  PresentationSpace targetPS;
  targetPS.origin = copy.targetOrigin;
  PresentationSpace sourcePS;
  sourcePS.origin = copy.sourceOrigin;
  StretchCopy(*target, targetPS, *source, sourcePS, *plane, copy.points);
  target->Touch();
}

}  // namespace

bool DeferScaledCopy(HBITMAP target, const Bitmap& targetBitmap, const PresentationSpace& targetPS,
                     HBITMAP source, const Bitmap& sourceBitmap, const PresentationSpace& sourcePS,
                     const POINTL* points) {
  // A 24-bit source is kept only as a plain copy (by one): the pels go
  // from it to the screen a row at a time, so the paint bitmap never has
  // to be widened to hold them.
  const bool deepSource = !sourceBitmap.Indexed();
  if (!targetBitmap.defersDrawing || target == source || !targetBitmap.Indexed() ||
      (!deepSource &&
       (sourceBitmap.palette != targetBitmap.palette || sourceBitmap.palette.size() > 16)))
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
  if (scale < 1 || scale > 1024 || targetWidth > (1 << 30) || targetHeight > (1 << 30) ||
      targetWidth != scale * sourceWidth || targetHeight != scale * sourceHeight ||
      (deepSource && scale != 1))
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
  if (KeptCopy()) SettleCopy(KeptCopy()->target);
  // Drawing a kept copy of 24-bit pels widens the target: this copy is
  // then drawn now.
  if (!targetBitmap.Indexed()) return false;
  SettleFill(source);  // the copy reads the source's pels as they are now
  KeptCopy() = copy;
  return true;
}

bool DeferFill(HBITMAP target, const Bitmap& bitmap, std::uint32_t value) {
  if (!bitmap.defersDrawing || !bitmap.Indexed() || (KeptCopy() && KeptCopy()->target == target))
    return false;
  if (KeptFill() && KeptFill()->target != target) SettleFill(KeptFill()->target);
  // A kept copy out of this bitmap reads its pels before the fill.
  SettleCopy(target);
  // A fill already kept for this target is simply replaced, since the new one covers every pel.
  KeptFill() = KeptFillRecord{target, value};
  return true;
}

void SettleKeptDrawing(HBITMAP bitmap) {
  if (bitmap == 0) return;
  SettleFill(bitmap);
  SettleCopy(bitmap);
}

std::optional<std::uint32_t> TakeFill(HBITMAP target) {
  std::optional<KeptFillRecord>& kept = KeptFill();
  if (!kept || kept->target != target) return std::nullopt;
  const std::uint32_t value = kept->value;
  kept.reset();
  return value;
}

// Being the copy's source is not enough here, unlike in SettleCopy. The target's pels stay as they
// were, so the caller must use the record or the copy is lost.
std::optional<ScaledCopy> TakeScaledCopy(HBITMAP target) {
  std::optional<ScaledCopy>& kept = KeptCopy();
  if (!kept || kept->target != target) return std::nullopt;
  std::optional<ScaledCopy> taken = kept;
  kept.reset();
  return taken;
}

}  // namespace pm
