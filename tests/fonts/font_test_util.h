// SPDX-License-Identifier: MIT
// A memory presentation space in pels with a 640 by 480, 4-bit bitmap, and
// the fixture that puts the font globals and the registry back after a test.
#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "fonts/fonts.h"
#include "tests/support/records.h"
#include "platform/devfonts/registry.h"
#include "platform/pm.h"

namespace fonts_test {

struct MemoryCanvas {
  HDC dc = 0;
  HPS ps = 0;

  MemoryCanvas() {
    dc = DevOpenDC(0, OD_MEMORY, "*", 0, nullptr, 0);
    const SIZEL size{0, 0};
    ps = GpiCreatePS(0, dc, &size, PU_PELS | GPIT_MICRO | GPIA_ASSOC);
    const BITMAPINFOHEADER header{12, 640, 480, 1, 4};
    GpiSetBitmap(ps, GpiCreateBitmap(ps, reinterpret_cast<const BITMAPINFOHEADER2*>(&header), 0,
                                     nullptr, nullptr));
    GpiErase(ps);
  }

  // Pels of the canvas that are not background.
  int InkedPels() const {
    int inked = 0;
    for (LONG y = 0; y < 480; ++y)
      for (LONG x = 0; x < 640; ++x) {
        const POINTL at{x, y};
        if (GpiQueryPel(ps, &at) != CLR_BACKGROUND) ++inked;
      }
    return inked;
  }
};

class FontsTest : public ::testing::Test {
 protected:
  void SetUp() override { ResetFontsForTesting(); }
  void TearDown() override {
    ResetFontsForTesting();
    pm::ReplacePublicFonts(nullptr);
  }
};

}  // namespace fonts_test
