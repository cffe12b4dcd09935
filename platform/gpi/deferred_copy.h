// A whole-number stretch of an indexed bitmap into a window's paint bitmap,
// kept as a record instead of drawn, so the window services can put the
// scaled pels straight on the screen in one pass. The copy is drawn into
// the paint bitmap the moment either bitmap is looked up again, so every
// other user of the bitmaps sees the pels as if it had been drawn at once.
#pragma once

#include <cstdint>
#include <optional>

#include "platform/gpi/internal.h"

namespace pm {

struct ScaledCopy {
  HBITMAP target = 0;
  HBITMAP source = 0;
  POINTL points[4]{};  // as given to GpiBitBlt
  POINTL targetOrigin{0, 0};
  POINTL sourceOrigin{0, 0};
  // In pels of the bitmaps, rows counted from the bottom: the source span
  // (whole inside the source), and where its lower-left pel lands in the
  // target (the target may cut the copy).
  std::int32_t sourceX = 0;
  std::int32_t sourceY = 0;
  std::int32_t width = 0;
  std::int32_t height = 0;
  std::int32_t scale = 1;
  std::int32_t targetX = 0;
  std::int32_t targetY = 0;
};

// Keeps the four-point copy as a record when the target bitmap takes them
// (a window's paint bitmap being put on the screen at once), both are
// indexed with one palette of at most 16 colours, the source span lies
// inside the source and the stretch is by one whole number on both axes.
// False when the copy must be drawn now.
bool DeferScaledCopy(HBITMAP target, const Bitmap& targetBitmap, const PresentationSpace& targetPS,
                     HBITMAP source, const Bitmap& sourceBitmap,
                     const PresentationSpace& sourcePS, const POINTL* points);

// Draws the kept copy into its target when `bitmap` is its target or its
// source.
void SettleScaledCopy(HBITMAP bitmap);

// Hands over the kept copy into `target` without drawing it.
std::optional<ScaledCopy> TakeScaledCopy(HBITMAP target);

}  // namespace pm
