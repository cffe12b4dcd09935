// SPDX-License-Identifier: MIT
// The current position and full arcs: discs and rings around it.
//
// A full arc with the default arc parameters is a circle of radius
// `multiplier` (16.16 fixed point) around the current position, centred on
// that pel. The disc is the set of pels whose centres lie within the
// circle (dx*dx + dy*dy <= r*r, worked out exactly in integers); the outline
// is the ring of disc pels that have a neighbour above, below, left or right
// outside the disc. A radius of 0 draws nothing, and a negative one is an
// error.
#include <algorithm>
#include <climits>
#include <cmath>

#include "platform/gpi/internal.h"

namespace pm {
namespace {

constexpr int kFractionBits = 16;

// The largest d >= 0 with d*d <= n.
std::uint32_t IntegerSquareRoot(std::uint64_t n) {
  auto root = static_cast<std::uint64_t>(std::sqrt(static_cast<double>(n)));
  while (root * root > n) --root;
  while ((root + 1) * (root + 1) <= n) ++root;
  return static_cast<std::uint32_t>(root);
}

// Half the width of the disc in the row dy away from the centre: the pels
// |dx| <= HalfWidth belong to it; -1 for a row outside the disc.
std::int64_t HalfWidth(std::uint64_t radiusSquared, std::int64_t dy) {
  const std::uint64_t rise = static_cast<std::uint64_t>(dy * dy) << (2 * kFractionBits);
  if (rise > radiusSquared) return -1;
  return IntegerSquareRoot((radiusSquared - rise) >> (2 * kFractionBits));
}

void FillRowSpan(Bitmap& bitmap, std::int64_t y, std::int64_t x0, std::int64_t x1,
                 std::uint32_t value) {
  // Spans are clamped into the range of 32-bit coordinates before filling;
  // FillSpan clips them to the bitmap.
  auto clamp = [](std::int64_t v) {
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(v, INT32_MIN / 2, INT32_MAX / 2));
  };
  FillSpan(bitmap, clamp(y), clamp(x0), clamp(x1), value);
}

void DrawDisc(Bitmap& bitmap, std::int64_t cx, std::int64_t cy, FIXED radius, bool filled,
              std::uint32_t value) {
  const std::uint64_t radiusSquared =
      static_cast<std::uint64_t>(radius) * static_cast<std::uint64_t>(radius);
  const std::int64_t reach = HalfWidth(radiusSquared, 0);
  const std::int64_t firstRow = std::max<std::int64_t>(-reach, -cy);
  const std::int64_t lastRow = std::min<std::int64_t>(reach, bitmap.height - 1 - cy);
  for (std::int64_t dy = firstRow; dy <= lastRow; ++dy) {
    const std::int64_t y = cy + dy;
    const std::int64_t half = HalfWidth(radiusSquared, dy);
    if (filled) {
      FillRowSpan(bitmap, y, cx - half, cx + half + 1, value);
      continue;
    }
    // Pels with |dx| <= inner have all four neighbours inside the disc.
    const std::int64_t neighbours =
        std::min(HalfWidth(radiusSquared, dy - 1), HalfWidth(radiusSquared, dy + 1));
    const std::int64_t inner = std::min(neighbours, half - 1);
    if (inner < 0) {
      FillRowSpan(bitmap, y, cx - half, cx + half + 1, value);
    } else {
      FillRowSpan(bitmap, y, cx - half, cx - inner, value);
      FillRowSpan(bitmap, y, cx + inner + 1, cx + half + 1, value);
    }
  }
}

}  // namespace
}  // namespace pm

BOOL GpiMove(HPS hps, const POINTL* point) {
  pm::PresentationSpace* ps = pm::LookUpPS(hps);
  if (!ps || !point) return FALSE;
  ps->position = *point;
  return TRUE;
}

BOOL GpiQueryCurrentPosition(HPS hps, POINTL* point) {
  const pm::PresentationSpace* ps = pm::LookUpPS(hps);
  if (!ps || !point) return FALSE;
  *point = ps->position;
  return TRUE;
}

// DRO_FILL fills the disc, DRO_OUTLINE draws its ring, DRO_OUTLINEFILL both
// (in one colour that is the disc). The current position stays at the
// centre.
LONG GpiFullArc(HPS hps, LONG control, FIXED multiplier) {
  const pm::PresentationSpace* ps = pm::LookUpPS(hps);
  if (!ps || multiplier < 0) return GPI_ERROR;
  if (control != DRO_FILL && control != DRO_OUTLINE && control != DRO_OUTLINEFILL) return GPI_ERROR;
  pm::Bitmap* bitmap = pm::LookUpBitmap(ps->bitmap);
  if (!bitmap || multiplier == 0) return GPI_OK;
  const std::int64_t cx = std::int64_t{ps->position.x} - ps->origin.x;
  const std::int64_t cy = std::int64_t{ps->position.y} - ps->origin.y;
  pm::DrawDisc(*bitmap, cx, cy, multiplier, control != DRO_OUTLINE,
               pm::PelValueFor(*bitmap, ps->colour));
  return GPI_OK;
}
