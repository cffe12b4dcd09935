// SPDX-License-Identifier: MIT
// Helpers for the tests that draw page bitmaps: the canvas's 16 colours,
// colours a little off them, and a check of every pel of the canvas.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <vector>

#include "platform/pm.h"
#include "canvas/canvas.h"
#include "tests/support/canvas_pels.h"

namespace page_pictures {

// The default colour table as 0xRRGGBB, by index.
inline constexpr std::uint32_t kDefaultColours[16] = {
    0xFFFFFF, 0x0000FF, 0xFF0000, 0xFF00FF, 0x00FF00, 0x00FFFF, 0xFFFF00, 0x000000,
    0x808080, 0x000080, 0x800000, 0x800080, 0x008000, 0x008080, 0x808000, 0xCCCCCC};

// A colour a little off a default one, nearer to it than to any other, so
// the copy has to find the nearest.
inline std::uint32_t Near(int index) {
  const std::uint32_t rgb = kDefaultColours[index];
  std::uint32_t out = 0;
  for (int shift = 0; shift < 24; shift += 8) {
    const std::uint32_t channel = rgb >> shift & 0xFF;
    out |= (channel >= 0x80 ? channel - 6 : channel + 6) << shift;
  }
  return out;
}

// Compares every pel of the canvas with expected(x, y), naming the first few
// that differ.
inline void ExpectCanvas(const std::function<LONG(LONG x, LONG y)>& expected) {
  const std::vector<LONG> pels = render_test::CanvasPels(SheetCanvas.ps);
  int wrong = 0;
  for (LONG y = 0; y < kCanvasHeight; ++y)
    for (LONG x = 0; x < kCanvasWidth; ++x) {
      const LONG want = expected(x, y);
      const LONG got = pels[static_cast<std::size_t>(y) * kCanvasWidth + x];
      if (got != want && ++wrong <= 5)
        ADD_FAILURE() << "pel (" << x << ", " << y << ") is " << got << ", not " << want;
    }
  EXPECT_EQ(wrong, 0);
}

}  // namespace page_pictures
