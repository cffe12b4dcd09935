// SPDX-License-Identifier: MIT
// The font catalogue on synthetic registries: which fonts it records, and
// when the scan stops.
#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "fonts/fonts.h"
#include "tests/fonts/fake_registry.h"
#include "tests/fonts/font_test_util.h"

namespace fonts_test {
namespace {

using Row = std::array<std::int32_t, kStandardSizeCount>;
constexpr Row kEmptyRow{};

Row RowOf(int face) {
  Row row{};
  for (int size = 0; size < kStandardSizeCount; ++size) row[size] = FontMatchOf(face, size);
  return row;
}

class CatalogueTest : public FontsTest {
 protected:
  int Scan(const std::vector<FakeFont>& fakeFonts) {
    pm::ReplacePublicFonts(std::make_unique<FakeRegistry>(fakeFonts));
    MemoryCanvas canvas;
    return ScanFonts(canvas.ps);
  }
};

TEST_F(CatalogueTest, RecordsOnlyDisplayBitmapFontsOfStandardSizes) {
  const std::vector<FakeFont> fakeFonts = {
      // Helv: every standard size at 100 by 100, plus fonts that must not enter.
      DisplayBitmap("Helv", 80, 11),
      DisplayBitmap("Helv", 100, 12),
      {"Helv", 120, 75, 75, false, 901},  // another resolution
      DisplayBitmap("Helv", 120, 13),
      {"Helv", 140, 100, 75, false, 902},  // y resolution differs
      {"Helv", 140, 75, 100, false, 903},  // x resolution differs
      DisplayBitmap("Helv", 140, 14),
      DisplayBitmap("Helv", 110, 904),  // not a standard size
      DisplayBitmap("Helv", 180, 15),
      DisplayBitmap("Helv", 240, 16),
      {"Helv", 240, 100, 100, true, 905},  // outline, standard size, display resolution
      // Tms Rmn: two fonts of one size; the one listed later wins.
      DisplayBitmap("Tms Rmn", 100, 21),
      DisplayBitmap("Tms Rmn", 100, 22),
      Outline("Tms Rmn", 906),
      // Courier has no fonts at all; System Monospaced, after it, is still scanned.
      DisplayBitmap("System Monospaced", 240, 41),
  };
  ASSERT_EQ(Scan(fakeFonts), 1);

  EXPECT_EQ(RowOf(0), kEmptyRow);                      // System Proportional
  EXPECT_EQ(RowOf(1), kEmptyRow);                      // Courier
  EXPECT_EQ(RowOf(2), (Row{11, 12, 13, 14, 15, 16}));  // Helv
  EXPECT_EQ(RowOf(3), (Row{0, 22, 0, 0, 0, 0}));       // Tms Rmn
  EXPECT_EQ(RowOf(4), (Row{0, 0, 0, 0, 0, 41}));       // System Monospaced
}

TEST_F(CatalogueTest, OnlyOutlineAndForeignFontsLeaveTheTableEmpty) {
  ASSERT_EQ(Scan({Outline("Helv", 1),
                  {"Helv", 120, 75, 75, false, 2},
                  {"Courier", 100, 100, 100, true, 3}}),
            1);
  for (int face = 0; face < kFaceCount; ++face) EXPECT_EQ(RowOf(face), kEmptyRow) << face;
}

// A count query that fails (here: no presentation space) ends the scan.
TEST_F(CatalogueTest, AFailedCountQueryStopsTheScan) {
  pm::ReplacePublicFonts(std::make_unique<FakeRegistry>(
      std::vector<FakeFont>{DisplayBitmap("System Proportional", 120, 7)}));
  EXPECT_EQ(ScanFonts(0), 0);
  EXPECT_EQ(RowOf(0), kEmptyRow);
}

// 297 records of 220 bytes fit below 64 KiB; 298 do not, and the scan stops
// at that face, leaving its row and the later rows empty.
struct CountCase {
  int fontsOfCourier;
  int result;
  bool laterRowsFilled;
};

void PrintTo(const CountCase& c, std::ostream* out) {
  *out << c.fontsOfCourier << " fonts of Courier";
}

class CatalogueLimitTest : public CatalogueTest, public ::testing::WithParamInterface<CountCase> {};

TEST_P(CatalogueLimitTest, StopsAtAFaceWithTooManyFonts) {
  const CountCase c = GetParam();
  std::vector<FakeFont> fakeFonts = {DisplayBitmap("System Proportional", 120, 7)};
  fakeFonts.push_back(DisplayBitmap("Courier", 80, 100));
  for (int i = 1; i < c.fontsOfCourier; ++i)
    fakeFonts.push_back({"Courier", 120, 75, 75, false, 100 + i});
  fakeFonts.push_back(DisplayBitmap("Helv", 140, 9000));
  fakeFonts.push_back(DisplayBitmap("System Monospaced", 180, 9001));

  EXPECT_EQ(Scan(fakeFonts), c.result);
  EXPECT_EQ(RowOf(0), (Row{0, 0, 7, 0, 0, 0}));
  if (c.laterRowsFilled) {
    EXPECT_EQ(RowOf(1), (Row{100, 0, 0, 0, 0, 0}));
    EXPECT_EQ(RowOf(2), (Row{0, 0, 0, 9000, 0, 0}));
    EXPECT_EQ(RowOf(4), (Row{0, 0, 0, 0, 9001, 0}));
  } else {
    for (int face = 1; face < kFaceCount; ++face) EXPECT_EQ(RowOf(face), kEmptyRow) << face;
  }
}

INSTANTIATE_TEST_SUITE_P(FontCounts, CatalogueLimitTest,
                         ::testing::Values(CountCase{297, 1, true}, CountCase{298, 0, false},
                                           CountCase{400, 0, false}));

}  // namespace
}  // namespace fonts_test
