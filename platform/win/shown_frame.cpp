// SPDX-License-Identifier: MIT
#include "platform/win/shown_frame.h"

#include <algorithm>

namespace pm::win {

StretchFrame FrameOf(const Bitmap& bitmap, std::uint32_t fill, const ColourTable16& colours,
                     const ScaledCopy* stretch) {
  StretchFrame frame;
  frame.width = bitmap.width;
  frame.height = bitmap.height;
  frame.fill = fill;
  frame.colours = colours;
  if (stretch) {
    frame.stretched = true;
    frame.span = *stretch;
  }
  return frame;
}

namespace {

// The source's row of the span, `row` counting from the span's bottom.
const std::uint8_t* SpanRow(const Bitmap& source, const StretchFrame& frame, std::int32_t row) {
  // Rows lie bottom first, one byte a pel and without padding; widening before the multiplication
  // keeps large bitmaps from overflowing 32 bits.
  return source.indices.data() +
         static_cast<std::size_t>(frame.span.sourceY + row) *
             static_cast<std::size_t>(source.width) +
         static_cast<std::size_t>(frame.span.sourceX);
}

}  // namespace

void KeepSpan(const Bitmap& source, const StretchFrame& frame, std::vector<std::uint8_t>& span) {
  span.clear();
  // The clear comes first, so a paint without a stretch leaves no pels of an earlier one.
  if (!frame.stretched) return;
  const std::size_t width = static_cast<std::size_t>(frame.span.width);
  span.resize(width * static_cast<std::size_t>(frame.span.height));
  for (std::int32_t row = 0; row < frame.span.height; ++row)
    std::memcpy(span.data() + static_cast<std::size_t>(row) * width, SpanRow(source, frame, row),
                width);
}

std::vector<ImageRect> ChangedByStretch(ShownFrame& shown, const Bitmap& source) {
  std::vector<ImageRect> changed;
  const StretchFrame& frame = shown.frame;
  if (!frame.stretched) return changed;
  const std::size_t width = static_cast<std::size_t>(frame.span.width);
  // A run of changed source rows [runBottom, row) with the columns
  // [runLeft, runRight) that changed in any of them, as a rectangle of
  // the bitmap cut to it. All in 64 bits: the scaled span may reach far.
  std::int32_t runBottom = -1;
  std::size_t runLeft = width;
  std::size_t runRight = 0;
  const auto closeRun = [&](std::int32_t row) {
    if (runBottom < 0) return;
    const std::int64_t scale = frame.span.scale;
    const std::int64_t left =
        std::max<std::int64_t>(0, frame.span.targetX + std::int64_t(runLeft) * scale);
    const std::int64_t right =
        std::min<std::int64_t>(frame.width, frame.span.targetX + std::int64_t(runRight) * scale);
    const std::int64_t bottom = std::max<std::int64_t>(0, frame.span.targetY + runBottom * scale);
    const std::int64_t top = std::min<std::int64_t>(frame.height, frame.span.targetY + row * scale);
    if (left < right && bottom < top)
      changed.push_back(ImageRect{
          static_cast<std::int32_t>(left), static_cast<std::int32_t>(frame.height - top),
          static_cast<std::int32_t>(right - left), static_cast<std::int32_t>(top - bottom)});
    runBottom = -1;
    runLeft = width;
    runRight = 0;
  };
  for (std::int32_t row = 0; row < frame.span.height; ++row) {
    const std::uint8_t* now = SpanRow(source, frame, row);
    std::uint8_t* before = shown.span.data() + static_cast<std::size_t>(row) * width;
    const auto differing = DifferingSpan(now, before, width);
    if (!differing) {
      closeRun(row);
      continue;
    }
    std::memcpy(before + differing->first, now + differing->first,
                differing->second - differing->first);
    if (runBottom < 0) runBottom = row;
    runLeft = std::min(runLeft, differing->first);
    runRight = std::max(runRight, differing->second);
  }
  closeRun(frame.span.height);
  // Runs were found bottom up; the screen's rows go top down.
  std::reverse(changed.begin(), changed.end());
  return changed;
}

}  // namespace pm::win
