// SPDX-License-Identifier: MIT
// The four-point GpiBitBlt: a source rectangle stretched onto a target
// rectangle without smoothing, clipped to both bitmaps, across depths.
#include <gtest/gtest.h>

#include "tests/platform/gpi_test_util.h"

namespace {

using gpitest::MakeBlankPS;
using gpitest::Pel;

// Distinct values of a 4-bit bitmap, never 0 (the erased value).
std::uint32_t Pattern(std::int32_t x, std::int32_t y) {
  return static_cast<std::uint32_t>((x + 3 * y) % 15 + 1);
}

HPS PatternedPS(USHORT width, USHORT height) {
  const HPS ps = MakeBlankPS(width, height, 4);
  pm::Bitmap* bitmap = pm::SelectedBitmap(ps);
  for (std::int32_t y = 0; y < height; ++y)
    for (std::int32_t x = 0; x < width; ++x) pm::PutPel(*bitmap, x, y, Pattern(x, y));
  return ps;
}

LONG Stretch(HPS target, HPS source, POINTL t0, POINTL t1, POINTL s0, POINTL s1) {
  const POINTL points[4] = {t0, t1, s0, s1};
  return GpiBitBlt(target, source, 4, points, ROP_SRCCOPY, BBO_IGNORE);
}

struct StretchCase {
  const char* name;
  POINTL t0, t1, s0, s1;
  // The source pel that target pel (x, y) shows, or none (-1) for a target
  // pel that keeps the erase.
  std::int32_t (*sourceX)(std::int32_t x);
  std::int32_t (*sourceY)(std::int32_t y);
};

constexpr std::int32_t kNone = -1;

// clang-format off
const StretchCase kCases[] = {
    // 4 by 3 source onto 8 by 6 at (2, 1): blocks of 2 by 2.
    {"whole number scale with an offset", {2, 1}, {9, 6}, {0, 0}, {3, 2},
     [](std::int32_t x) { return x >= 2 && x <= 9 ? (x - 2) / 2 : kNone; },
     [](std::int32_t y) { return y >= 1 && y <= 6 ? (y - 1) / 2 : kNone; }},
    // The same with the corners the other way round.
    {"corners in either order", {9, 6}, {2, 1}, {3, 2}, {0, 0},
     [](std::int32_t x) { return x >= 2 && x <= 9 ? (x - 2) / 2 : kNone; },
     [](std::int32_t y) { return y >= 1 && y <= 6 ? (y - 1) / 2 : kNone; }},
    // Scale 3 from (-2, -2): the part left of and below the target is cut.
    {"clipped at the target's lower left", {-2, -2}, {9, 8}, {0, 0}, {3, 3},
     [](std::int32_t x) { return x <= 9 ? (x + 2) / 3 : kNone; },
     [](std::int32_t y) { return y <= 8 ? (y + 2) / 3 : kNone; }},
    // Scale 4 past the target's upper right.
    {"clipped at the target's upper right", {8, 6}, {23, 21}, {0, 0}, {3, 3},
     [](std::int32_t x) { return x >= 8 ? (x - 8) / 4 : kNone; },
     [](std::int32_t y) { return y >= 6 ? (y - 6) / 4 : kNone; }},
    // A source rectangle reaching past the source: only its pels show.
    {"clipped to the source", {0, 0}, {7, 7}, {2, 3}, {5, 6},
     [](std::int32_t x) { return x <= 7 && x / 2 + 2 < 4 ? x / 2 + 2 : kNone; },
     [](std::int32_t y) { return y <= 7 && y / 2 + 3 < 4 ? y / 2 + 3 : kNone; }},
    // Shrinking by 2 takes every other pel.
    {"shrinking drops whole pels", {0, 0}, {1, 1}, {0, 0}, {3, 3},
     [](std::int32_t x) { return x <= 1 ? 2 * x : kNone; },
     [](std::int32_t y) { return y <= 1 ? 2 * y : kNone; }},
    // The same size is a plain copy.
    {"equal sizes copy pel for pel", {1, 1}, {4, 4}, {0, 0}, {3, 3},
     [](std::int32_t x) { return x >= 1 && x <= 4 ? x - 1 : kNone; },
     [](std::int32_t y) { return y >= 1 && y <= 4 ? y - 1 : kNone; }},
};
// clang-format on

TEST(GpiStretchBlt, EveryTargetPelShowsTheSourcePelItFallsOn) {
  for (const StretchCase& c : kCases) {
    SCOPED_TRACE(c.name);
    const HPS source = PatternedPS(4, 4);
    const HPS target = MakeBlankPS(12, 10, 4);
    GpiErase(target);
    ASSERT_EQ(Stretch(target, source, c.t0, c.t1, c.s0, c.s1), GPI_OK);
    int wrong = 0;
    for (std::int32_t y = 0; y < 10; ++y)
      for (std::int32_t x = 0; x < 12; ++x) {
        const std::int32_t sx = c.sourceX(x);
        const std::int32_t sy = c.sourceY(y);
        const LONG expected =
            sx == kNone || sy == kNone ? CLR_BACKGROUND : static_cast<LONG>(Pattern(sx, sy));
        if (Pel(target, x, y) != expected && ++wrong <= 3)
          ADD_FAILURE() << "pel (" << x << ", " << y << ") is " << Pel(target, x, y) << ", not "
                        << expected;
      }
  }
}

// From the 4-bit canvas into a 24-bit paint bitmap: exact colours, every pel
// a block, and a presentation space origin that places the target.
TEST(GpiStretchBlt, IndexedIntoTwentyFourBitsKeepsTheColours) {
  const HPS source = PatternedPS(3, 2);
  const HPS target = MakeBlankPS(10, 8, 24);
  GpiErase(target);
  ASSERT_EQ(Stretch(target, source, {1, 1}, {9, 6}, {0, 0}, {2, 1}), GPI_OK);
  for (std::int32_t y = 1; y <= 6; ++y)
    for (std::int32_t x = 1; x <= 9; ++x) {
      const POINTL sourceAt{(x - 1) / 3, (y - 1) / 3};
      const POINTL targetAt{x, y};
      EXPECT_EQ(GpiQueryPelRGB(target, &targetAt), GpiQueryPelRGB(source, &sourceAt))
          << x << ", " << y;
    }
  const POINTL outside{0, 0};
  EXPECT_EQ(GpiQueryPelRGB(target, &outside), 0xFFFFFF);
}

// Rectangles anywhere in the range of a LONG: the arithmetic stays exact,
// and only pels inside both bitmaps are read or written.
TEST(GpiStretchBlt, RectanglesFarOutsideTheBitmaps) {
  const HPS source = PatternedPS(4, 4);
  const LONG far = 0x7FFFFFF0;
  const HPS covered = MakeBlankPS(4, 4, 4);
  GpiErase(covered);
  EXPECT_EQ(Stretch(covered, source, {far, far}, {-far, -far}, {-far, -far}, {far, far}), GPI_OK);
  for (LONG value : gpitest::AllPels(covered)) EXPECT_NE(value, CLR_BACKGROUND);

  struct Miss {
    POINTL t0, t1, s0, s1;
  };
  const Miss misses[] = {
      {{10, 10}, {20, 20}, {0, 0}, {3, 3}},
      {{0, 0}, {3, 3}, {far, far}, {far, far}},
      {{-far, -far}, {-5, -5}, {0, 0}, {3, 3}},
      {{0, 0}, {3, 3}, {-far, -far}, {-far + 3, -far + 3}},
  };
  for (const Miss& miss : misses) {
    const HPS target = MakeBlankPS(4, 4, 4);
    GpiErase(target);
    EXPECT_EQ(Stretch(target, source, miss.t0, miss.t1, miss.s0, miss.s1), GPI_OK);
    for (LONG value : gpitest::AllPels(target)) EXPECT_EQ(value, CLR_BACKGROUND);
  }
}

}  // namespace
