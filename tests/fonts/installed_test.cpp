// SPDX-License-Identifier: MIT
// The catalogue and the cache on the fonts installed on this machine.
#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <vector>

#include "fonts/fonts.h"
#include "tests/fonts/font_test_util.h"

namespace fonts_test {
namespace {

class InstalledFontsTest : public FontsTest {
 protected:
  // The base class empties the font globals first, then the scan fills the table. If the scan
  // fails, the fatal assertion keeps the test body from running.
  void SetUp() override {
    FontsTest::SetUp();
    ASSERT_EQ(ScanFonts(canvas.ps), 1);
  }

  struct Extent {
    LONG height;
    LONG width;
  };
  Extent Measure(const FontEntry* entry, const char* text) {
    EXPECT_EQ(SelectFont(canvas.ps, entry), 1);
    POINTL box[TXTBOX_COUNT] = {};
    EXPECT_TRUE(
        GpiQueryTextBox(canvas.ps, static_cast<LONG>(std::strlen(text)), text, TXTBOX_COUNT, box));
    return {box[TXTBOX_TOPLEFT].y - box[TXTBOX_BOTTOMLEFT].y, box[TXTBOX_BOTTOMRIGHT].x};
  }

  // In every face, the text is taller and wider at each of the sizes (in
  // points, growing) than at the one before, each size a font that is
  // scaled or not as said.
  void ExpectTextGrowsWithTheSize(const std::vector<std::uint16_t>& points, int scaled) {
    for (const char* face : kFaceNames) {
      Extent previous{0, 0};
      for (const std::uint16_t point : points) {
        const FontEntry* entry = ObtainFont(canvas.ps, face, point, 0);
        ASSERT_NE(entry, nullptr);
        EXPECT_EQ(entry->scaled, scaled) << face;
        const Extent extent = Measure(entry, "Tavolux 850");
        EXPECT_GT(extent.height, previous.height) << face << " " << point;
        EXPECT_GT(extent.width, previous.width) << face << " " << point;
        previous = extent;
      }
    }
  }

  MemoryCanvas canvas;
};

// The 100 dpi bitmap fonts cover all six sizes for Helvetica, Times and
// Courier, and for Lucida Sans and Lucida Typewriter behind the system faces.
TEST_F(InstalledFontsTest, CatalogueHasEveryFaceAtEveryStandardSize) {
  for (int face = 0; face < kFaceCount; ++face)
    for (int size = 0; size < kStandardSizeCount; ++size)
      EXPECT_NE(FontMatchOf(face, size), 0) << kFaceNames[face] << " " << kStandardSizes[size];
  // Every match number is a different font.
  std::set<std::int32_t> matches;
  for (int face = 0; face < kFaceCount; ++face)
    for (int size = 0; size < kStandardSizeCount; ++size) matches.insert(FontMatchOf(face, size));
  EXPECT_EQ(matches.size(), static_cast<std::size_t>(kFaceCount * kStandardSizeCount));
}

TEST_F(InstalledFontsTest, BitmapFontsGrowWithTheSize) {
  std::vector<std::uint16_t> points;
  for (const std::int16_t decipoints : kStandardSizes)
    points.push_back(static_cast<std::uint16_t>(decipoints / 10));
  ExpectTextGrowsWithTheSize(points, 0);
}

TEST_F(InstalledFontsTest, ScaledFontsGrowWithTheSize) {
  ExpectTextGrowsWithTheSize({9, 13, 20, 36, 60}, 1);
}

TEST_F(InstalledFontsTest, BoldIsAtLeastAsWideAsRegular) {
  for (const char* face : kFaceNames)
    for (const std::uint16_t point : {10, 12, 24, 13}) {
      const FontEntry* regular = ObtainFont(canvas.ps, face, point, 0);
      const FontEntry* bold = ObtainFont(canvas.ps, face, point, FATTR_SEL_BOLD);
      ASSERT_TRUE(regular && bold);
      // The type bits are part of the cache key, so bold must not be answered with the regular
      // entry.
      EXPECT_NE(regular, bold);
      EXPECT_GE(Measure(bold, "Bold and wide").width, Measure(regular, "Bold and wide").width)
          << face << " " << point;
    }
}

}  // namespace
}  // namespace fonts_test
