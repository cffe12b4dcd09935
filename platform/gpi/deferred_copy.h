// SPDX-License-Identifier: MIT
// A fill of all of a window's paint bitmap and a whole-number stretch of an
// indexed bitmap (or a plain copy of a 24-bit one) into it, kept as records instead of drawn, so the window
// services can put the pels straight on the screen in one pass and tell
// what changed from the records. They are drawn into the paint bitmap the
// moment either bitmap is looked up again (the fill first), so every other
// user of the bitmaps sees the pels as if they had been drawn at once.
#pragma once

#include <cstdint>
#include <optional>

#include "platform/gpi/internal.h"

namespace pm {

// A whole-number stretch in pels of the bitmaps, rows counted from the
// bottom: the source span (whole inside the source), and where its
// lower-left pel lands in the target (the target may cut the copy).
struct StretchSpan {
  std::int32_t sourceX = 0;
  std::int32_t sourceY = 0;
  std::int32_t width = 0;
  std::int32_t height = 0;
  std::int32_t scale = 1;
  std::int32_t targetX = 0;
  std::int32_t targetY = 0;
  bool operator==(const StretchSpan&) const = default;
};

struct ScaledCopy : StretchSpan {
  HBITMAP target = 0;
  HBITMAP source = 0;
  POINTL points[4]{};  // as given to GpiBitBlt
  POINTL targetOrigin{0, 0};
  POINTL sourceOrigin{0, 0};
};

// Keeps the four-point copy as a record when the target bitmap takes them
// (a window's paint bitmap being put on the screen at once), the target is
// indexed, the source is indexed with the target's palette of at most 16
// colours (stretched by one whole number on both axes) or 24-bit (copied
// by one), and the source span lies inside the source.
// False when the copy must be drawn now.
bool DeferScaledCopy(HBITMAP target, const Bitmap& targetBitmap, const PresentationSpace& targetPS,
                     HBITMAP source, const Bitmap& sourceBitmap, const PresentationSpace& sourcePS,
                     const POINTL* points);

// Keeps a fill of every pel of `target` with the pel value as a record when
// the bitmap takes them (indexed, a window's paint bitmap being put on the
// screen at once) and no copy into it is kept. False when the fill must be
// drawn now.
bool DeferFill(HBITMAP target, const Bitmap& bitmap, std::uint32_t value);

// Draws what is kept for `bitmap`: its fill, then the copy when `bitmap`
// is the copy's target or source.
void SettleKeptDrawing(HBITMAP bitmap);

// Hands over the kept copy into `target` without drawing it.
std::optional<ScaledCopy> TakeScaledCopy(HBITMAP target);

// Hands over the kept fill of `target`, its pel value, without drawing it.
std::optional<std::uint32_t> TakeFill(HBITMAP target);

}  // namespace pm
