// SPDX-License-Identifier: MIT
// The placement of lines: from the top of the page down, each line's
// ascender and a quarter of it above its baseline, a quarter below; aligned
// centred, at the left margin (after the bullet in bullet mode) or at the
// right margin, and a line of another alignment where the line before it
// started.
#include "render/layout.h"

#include <algorithm>

#include "presentation/format.h"
#include "presentation/model.h"

namespace {

constexpr std::int32_t kTopGap = 10;
constexpr std::int32_t kMargin = 10;

// Layout arithmetic is 32-bit and wraps like the machine's registers: each
// step is formed in 64 bits and cut back to its low 32 bits, so neither
// huge page sizes nor huge text boxes overflow.
constexpr std::int32_t Wrap32(std::int64_t value) {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(value));
}
constexpr std::int32_t Add(std::int32_t a, std::int32_t b) { return Wrap32(std::int64_t{a} + b); }
constexpr std::int32_t Subtract(std::int32_t a, std::int32_t b) {
  return Wrap32(std::int64_t{a} - b);
}
constexpr std::int32_t Multiply(std::int32_t a, std::int32_t b) {
  return Wrap32(std::int64_t{a} * b);
}

}  // namespace

std::vector<PlacedLine> PlaceLines(const Sheet& sheet, std::int32_t pageWidth,
                                   std::int32_t pageHeight) {
  std::vector<PlacedLine> placed;
  std::int32_t y = Subtract(pageHeight, kTopGap);
  // A first line aligned by none of the align letters starts at the left
  // margin.
  std::int32_t x = kMargin;

  for (const Line* line = sheet.lines; line != nullptr; line = line->next) {
    PlacedLine at;
    at.line = line;
    const TextBox& box = TextBoxOf(*line);
    const std::int32_t ascent = box[TXTBOX_TOPLEFT].y;
    const std::int32_t textWidth = box[TXTBOX_BOTTOMRIGHT].x;

    switch (line->align) {
      case kAlignCentre: x = Subtract(pageWidth, textWidth) / 2; break;
      case kAlignLeft:
        x = kMargin;
        if (sheet.mode == kModeBullets) {
          const std::int32_t r = ascent / 3;
          at.bullet = true;
          at.bulletRadius = r;
          at.bulletX = Add(kMargin, r);
          at.bulletY = Subtract(y, ascent);
          x = Add(kMargin, Multiply(3, r));
        }
        break;
      case kAlignRight: x = Subtract(Subtract(pageWidth, textWidth), kMargin); break;
      default: break;  // keeps the previous line's x
    }

    y = Subtract(y, Multiply(5, ascent) / 4);
    at.x = x;
    at.y = y;
    placed.push_back(at);
    y = Subtract(y, ascent / 4);
  }
  return placed;
}

LineOverhang OverhangOf(const PlacedLine& placed, std::int32_t shownWidth,
                        std::int32_t shownHeight) {
  (void)shownHeight;  // lines above the top are not asked about
  const TextBox& box = TextBoxOf(*placed.line);
  const std::int64_t left = std::int64_t{placed.x} + box[TXTBOX_BOTTOMLEFT].x;
  const std::int64_t right = std::int64_t{placed.x} + box[TXTBOX_BOTTOMRIGHT].x;
  const std::int64_t bottom = std::int64_t{placed.y} + box[TXTBOX_BOTTOMLEFT].y;
  const auto clamp = [](std::int64_t value) {
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(value, 0, INT32_MAX));
  };
  LineOverhang overhang;
  overhang.left = clamp(-left);
  overhang.right = clamp(right - shownWidth);
  overhang.below = clamp(-bottom);
  return overhang;
}
