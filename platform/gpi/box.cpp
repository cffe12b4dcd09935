// SPDX-License-Identifier: MIT
// Rectangles: filled, or their one-pel outline, clipped to the bitmap.
#include <algorithm>

#include "platform/gpi/internal.h"

namespace {

// Rows y0..y1 and columns x0..x1 (inclusive), in bitmap pels.
void FillBox(pm::Bitmap& bitmap, std::int64_t x0, std::int64_t y0, std::int64_t x1, std::int64_t y1,
             std::uint32_t value) {
  const std::int64_t top = std::min<std::int64_t>(y1, bitmap.height - 1);
  // The right edge becomes exclusive here: in a bitmap 10 wide, columns -3 to 4 give left 0 and
  // right 5. Columns 12 to 15 clamp to 10 and 10, an empty span that FillSpan skips.
  const auto left = static_cast<std::int32_t>(std::clamp<std::int64_t>(x0, 0, bitmap.width));
  const auto right = static_cast<std::int32_t>(std::clamp<std::int64_t>(x1 + 1, 0, bitmap.width));
  for (std::int64_t y = std::max<std::int64_t>(y0, 0); y <= top; ++y)
    pm::FillSpan(bitmap, static_cast<std::int32_t>(y), left, right, value);
}

}  // namespace

LONG GpiBox(HPS hps, LONG control, const POINTL* corner, LONG horizontalRound, LONG verticalRound) {
  pm::PresentationSpace* ps = pm::LookUpPS(hps);
  if (!ps || !corner || horizontalRound != 0 || verticalRound != 0) return GPI_ERROR;
  if (control != DRO_FILL && control != DRO_OUTLINE && control != DRO_OUTLINEFILL) return GPI_ERROR;
  const POINTL from = ps->position;
  // The position moves before the bitmap is looked up, so it changes even when none is selected.
  ps->position = *corner;
  pm::Bitmap* bitmap = pm::LookUpBitmap(ps->bitmap);
  if (!bitmap) return GPI_OK;
  // Either corner may come first: from x 7 to 3 with origin 2, x0 is 1 and x1 is 5.
  const std::int64_t x0 = std::min(from.x, corner->x) - std::int64_t{ps->origin.x};
  const std::int64_t x1 = std::max(from.x, corner->x) - std::int64_t{ps->origin.x};
  const std::int64_t y0 = std::min(from.y, corner->y) - std::int64_t{ps->origin.y};
  const std::int64_t y1 = std::max(from.y, corner->y) - std::int64_t{ps->origin.y};
  const std::uint32_t value = pm::PelValueFor(*bitmap, ps->colour);
  // Outline and interior share one colour, so DRO_OUTLINEFILL draws the same pels as DRO_FILL.
  if (control != DRO_OUTLINE) {
    FillBox(*bitmap, x0, y0, x1, y1, value);
  } else {
    // Corner pels are written twice with the same value.
    FillBox(*bitmap, x0, y0, x1, y0, value);
    FillBox(*bitmap, x0, y1, x1, y1, value);
    FillBox(*bitmap, x0, y0, x0, y1, value);
    FillBox(*bitmap, x1, y0, x1, y1, value);
  }
  return GPI_OK;
}
