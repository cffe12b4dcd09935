// SPDX-License-Identifier: MIT
// The four-point GpiBitBlt with BBO_AVERAGE: the source resampled by area,
// against a reference that integrates the source over each target pel in
// floating point, and the cases a reader of a shrunk sheet sees.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

#include "tests/platform/gpi_test_util.h"

namespace {

using gpitest::MakeBlankPS;
using gpitest::PelRGB;

LONG Average(HPS target, HPS source, POINTL t0, POINTL t1, POINTL s0, POINTL s1) {
  const POINTL points[4] = {t0, t1, s0, s1};
  return GpiBitBlt(target, source, 4, points, ROP_SRCCOPY, BBO_AVERAGE);
}

// A 24-bit source of distinct, uneven colours.
HPS ColouredPS(std::int32_t width, std::int32_t height) {
  const HPS ps = MakeBlankPS(static_cast<USHORT>(width), static_cast<USHORT>(height), 24);
  pm::Bitmap* bitmap = pm::SelectedBitmap(ps);
  for (std::int32_t y = 0; y < height; ++y)
    for (std::int32_t x = 0; x < width; ++x) {
      const std::uint32_t r = static_cast<std::uint32_t>(x * 37 + y * 11) % 256;
      const std::uint32_t g = static_cast<std::uint32_t>(x * x + 3 * y) % 256;
      const std::uint32_t b = static_cast<std::uint32_t>(200 - 13 * y + x) % 256;
      pm::PutPel(*bitmap, x, y, r << 16 | g << 8 | b);
    }
  return ps;
}

// The mean colour channel over target pel (x, y) of the target rectangle
// t0..t1 (inclusive, in order) showing the source rectangle s0..s1, by
// integrating the covered source area; NaN where it covers no source pel.
struct Reference {
  HPS source;
  SIZEL sourceSize;
  POINTL t0, t1, s0, s1;

  double Channel(LONG x, LONG y, int shift) const {
    const double scaleX = double(s1.x - s0.x + 1) / double(t1.x - t0.x + 1);
    const double scaleY = double(s1.y - s0.y + 1) / double(t1.y - t0.y + 1);
    const double left = s0.x + (x - t0.x) * scaleX;
    const double bottom = s0.y + (y - t0.y) * scaleY;
    double sum = 0;
    double area = 0;
    for (LONG sy = LONG(std::floor(bottom)); sy < bottom + scaleY; ++sy)
      for (LONG sx = LONG(std::floor(left)); sx < left + scaleX; ++sx) {
        if (sx < 0 || sy < 0 || sx >= sourceSize.cx || sy >= sourceSize.cy) continue;
        const double w = std::min<double>(sx + 1, left + scaleX) - std::max<double>(sx, left);
        const double h = std::min<double>(sy + 1, bottom + scaleY) - std::max<double>(sy, bottom);
        if (w <= 0 || h <= 0) continue;
        sum += w * h * double(PelRGB(source, sx, sy) >> shift & 0xFF);
        area += w * h;
      }
    return area > 0 ? sum / area : NAN;
  }
};

struct AverageCase {
  const char* name;
  SIZEL source;
  POINTL t0, t1, s0, s1;
};

const AverageCase kCases[] = {
    {"shrunk to a half", {16, 12}, {0, 0}, {7, 5}, {0, 0}, {15, 11}},
    {"shrunk by an uneven ratio", {17, 13}, {1, 2}, {7, 7}, {0, 0}, {16, 12}},
    {"shrunk to one pel", {5, 3}, {4, 4}, {4, 4}, {0, 0}, {4, 2}},
    {"stretched by one and a half", {6, 4}, {0, 0}, {8, 5}, {0, 0}, {5, 3}},
    {"stretched by whole numbers", {4, 3}, {2, 1}, {13, 9}, {0, 0}, {3, 2}},
    {"a part of the source", {16, 16}, {0, 0}, {4, 4}, {3, 5}, {12, 14}},
    {"clipped to the target", {12, 12}, {-3, -2}, {21, 17}, {0, 0}, {11, 11}},
    {"clipped to the source", {8, 8}, {0, 0}, {11, 11}, {4, 4}, {15, 15}},
};

// Averages the source onto a 16 by 16 target first filled with 0x123456 and
// counts the pels that differ from the reference by more than rounding
// (or, outside what the source covers, were not left alone).
int WrongPels(HPS source, const AverageCase& c) {
  const HPS target = MakeBlankPS(16, 16, 24);
  pm::Bitmap* targetBitmap = pm::SelectedBitmap(target);
  for (std::int32_t y = 0; y < 16; ++y) pm::FillSpan(*targetBitmap, y, 0, 16, 0x123456);
  EXPECT_EQ(Average(target, source, c.t0, c.t1, c.s0, c.s1), GPI_OK);
  const Reference reference{source, c.source, c.t0, c.t1, c.s0, c.s1};
  int wrong = 0;
  for (LONG y = 0; y < 16; ++y)
    for (LONG x = 0; x < 16; ++x) {
      const LONG got = PelRGB(target, x, y);
      const bool inside = x >= c.t0.x && x <= c.t1.x && y >= c.t0.y && y <= c.t1.y;
      const double red = inside ? reference.Channel(x, y, 16) : NAN;
      if (std::isnan(red)) {
        if (got != 0x123456) ++wrong;  // left alone
        continue;
      }
      for (int shift : {16, 8, 0}) {
        const double want = reference.Channel(x, y, shift);
        if (std::abs(double(got >> shift & 0xFF) - want) > 0.5 + 1e-9) {
          ++wrong;
          ADD_FAILURE() << "pel (" << x << ", " << y << ") channel " << shift << ": "
                        << (got >> shift & 0xFF) << ", want " << want;
          break;
        }
      }
    }
  return wrong;
}

TEST(GpiBitBltAverage, EveryPelIsTheMeanOfTheSourceItCovers) {
  for (const AverageCase& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(WrongPels(ColouredPS(c.source.cx, c.source.cy), c), 0);
  }
}

// A source of bands of rows each of one colour, between rows of mixed
// colours, as a sheet's plain background between its lines of text: the
// target rows over one band, over two bands of different colours, and over
// a band and a mixed row each get their own mean.
TEST(GpiBitBltAverage, RowsOfOneColourAverageLikeAnyOther) {
  for (USHORT bits : {USHORT(24), USHORT(4)}) {
    for (const AverageCase& c : kCases) {
      SCOPED_TRACE(::testing::Message() << c.name << " at " << bits << " bits");
      const HPS source =
          MakeBlankPS(static_cast<USHORT>(c.source.cx), static_cast<USHORT>(c.source.cy), bits);
      pm::Bitmap* bitmap = pm::SelectedBitmap(source);
      const std::uint32_t bands[] = {0xFFFFFF, 0x000080, 0x800000, 0x008000};
      for (std::int32_t y = 0; y < c.source.cy; ++y)
        for (std::int32_t x = 0; x < c.source.cx; ++x) {
          const bool mixed = y % 5 == 4;
          const std::uint32_t colour = bands[static_cast<std::size_t>(mixed ? x : y / 2) % 4];
          pm::PutPel(*bitmap, x, y,
                     bitmap->Indexed() ? pm::NearestIndex(bitmap->palette, colour) : colour);
        }
      EXPECT_EQ(WrongPels(source, c), 0);
    }
  }
}

TEST(GpiBitBltAverage, ThinLinesBecomeLighterLinesNotGaps) {
  // A white 4-bit page with a black line one pel wide at every odd column,
  // shrunk to half its width: nearest-pel dropping would leave all white or
  // all black; averaging gives the gray of half black, half white.
  const HPS page = MakeBlankPS(16, 4, 4);
  GpiErase(page);
  pm::Bitmap* bitmap = pm::SelectedBitmap(page);
  for (std::int32_t x = 1; x < 16; x += 2)
    for (std::int32_t y = 0; y < 4; ++y) pm::PutPel(*bitmap, x, y, 7);  // black
  const HPS target = MakeBlankPS(8, 4, 24);
  ASSERT_EQ(Average(target, page, {0, 0}, {7, 3}, {0, 0}, {15, 3}), GPI_OK);
  for (LONG x = 0; x < 8; ++x) EXPECT_EQ(PelRGB(target, x, 1), 0x808080) << x;

  // Into an indexed target each mean becomes the nearest colour it holds:
  // a quarter black over white is pale gray (0xBFBFBF is nearest 0xCCCCCC).
  const HPS indexed = MakeBlankPS(4, 2, 4);
  GpiErase(indexed);
  ASSERT_EQ(Average(indexed, page, {0, 0}, {3, 1}, {0, 0}, {15, 3}), GPI_OK);
  EXPECT_EQ(gpitest::Pel(indexed, 0, 0), 8);  // half black: dark gray 0x808080
  const HPS quarter = MakeBlankPS(2, 2, 4);
  GpiErase(quarter);
  const HPS sparse = MakeBlankPS(4, 4, 4);
  GpiErase(sparse);
  pm::PutPel(*pm::SelectedBitmap(sparse), 0, 0, 7);
  ASSERT_EQ(Average(quarter, sparse, {0, 0}, {1, 1}, {0, 0}, {3, 3}), GPI_OK);
  EXPECT_EQ(gpitest::Pel(quarter, 0, 0), CLR_PALEGRAY);
  EXPECT_EQ(gpitest::Pel(quarter, 1, 1), CLR_BACKGROUND);
}

TEST(GpiBitBltAverage, WholeStretchesEqualTheBlockCopy) {
  const HPS source = ColouredPS(7, 5);
  const HPS averaged = MakeBlankPS(21, 15, 24);
  const HPS blocks = MakeBlankPS(21, 15, 24);
  ASSERT_EQ(Average(averaged, source, {0, 0}, {20, 14}, {0, 0}, {6, 4}), GPI_OK);
  const POINTL points[4] = {{0, 0}, {20, 14}, {0, 0}, {6, 4}};
  ASSERT_EQ(GpiBitBlt(blocks, source, 4, points, ROP_SRCCOPY, BBO_IGNORE), GPI_OK);
  EXPECT_EQ(gpitest::AllPels(averaged), gpitest::AllPels(blocks));
}

TEST(GpiBitBltAverage, RefusesThreePointsAndHugeSpans) {
  const HPS source = ColouredPS(4, 4);
  const HPS target = MakeBlankPS(4, 4, 24);
  const std::vector<LONG> before = gpitest::AllPels(target);
  const POINTL three[3] = {{0, 0}, {3, 3}, {0, 0}};
  EXPECT_EQ(GpiBitBlt(target, source, 3, three, ROP_SRCCOPY, BBO_AVERAGE), GPI_ERROR);
  EXPECT_EQ(Average(target, source, {0, 0}, {3, 3}, {0, 0}, {70000, 3}), GPI_ERROR);
  EXPECT_EQ(Average(target, source, {0, 0}, {70000, 3}, {0, 0}, {3, 3}), GPI_ERROR);
  EXPECT_EQ(gpitest::AllPels(target), before);
}

}  // namespace
