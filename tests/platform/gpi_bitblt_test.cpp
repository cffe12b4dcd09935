// SPDX-License-Identifier: MIT
// Copies between bitmaps: colour mapping between depths, clipping to both
// bitmaps, the presentation space origin, and the two ways the program
// calls GpiBitBlt (page background into the canvas, canvas into the paint).
#include <gtest/gtest.h>

#include "tests/platform/gpi_test_util.h"

namespace {

using gpitest::Blit;
using gpitest::Form;
using gpitest::HeaderBlock;
using gpitest::LoadPS;
using gpitest::MakeBlankPS;
using gpitest::Pel;
using gpitest::PelRGB;

// A 24-bit bitmap from RGB values, bottom row first.
HPS Make24(std::int32_t width, const std::vector<std::uint32_t>& pels) {
  const auto height = static_cast<std::uint32_t>(pels.size() / static_cast<std::size_t>(width));
  return LoadPS(HeaderBlock(Form::kShort, static_cast<std::uint32_t>(width), height, 24, {}),
                gpitest::PelBlock24(width, pels));
}

// Fills the bitmap of ps with pattern(x, y) (pel values), through the
// record as drawing code does.
template <typename Pattern>
void Paint(HPS ps, Pattern pattern) {
  pm::Bitmap* bitmap = pm::SelectedBitmap(ps);
  for (std::int32_t y = 0; y < bitmap->height; ++y)
    for (std::int32_t x = 0; x < bitmap->width; ++x) pm::PutPel(*bitmap, x, y, pattern(x, y));
}

std::uint32_t Pattern(std::int32_t x, std::int32_t y) {
  return static_cast<std::uint32_t>((x + 2 * y) % 15 + 1);  // never 0, the erased value
}

TEST(GpiBitBlt, DeepColoursMapToTheNearestCanvasColour) {
  struct Case {
    std::uint32_t rgb;
    LONG canvasIndex;
  };
  const Case cases[] = {
      {0xFE0101, CLR_RED},       {0x7F7F7F, CLR_DARKGRAY},   {0xCDCDCD, CLR_PALEGRAY},
      {0x101010, CLR_NEUTRAL},   {0xF0F0F0, CLR_BACKGROUND}, {0x0000F0, CLR_BLUE},
      {0x00A000, CLR_DARKGREEN}, {0x20F020, CLR_GREEN},      {0x8A8A10, CLR_BROWN},
      {0x000000, CLR_NEUTRAL},   {0xFFFFFF, CLR_BACKGROUND},
  };
  std::vector<std::uint32_t> row;
  for (const Case& c : cases) row.push_back(c.rgb);
  const auto width = static_cast<std::int32_t>(row.size());
  const HPS source = Make24(width, row);
  ASSERT_NE(source, 0u);
  const HPS canvas = gpitest::MakeCanvas();
  ASSERT_EQ(Blit(canvas, source, {0, 0}, {width - 1, 0}, {0, 0}), GPI_OK);
  for (LONG x = 0; x < width; ++x)
    EXPECT_EQ(Pel(canvas, x, 0), cases[x].canvasIndex) << std::hex << cases[x].rgb;
}

TEST(GpiBitBlt, IndexedPalettesMapOntoTheCanvas) {
  struct Case {
    const char* name;
    USHORT bitCount;
    std::vector<std::uint32_t> colours;
    std::vector<BYTE> pels;  // one row
    std::vector<LONG> canvasIndices;
  };
  std::vector<std::uint32_t> eight(256, 0x000000);
  eight[0] = 0x800000;
  eight[1] = 0x008080;
  eight[254] = 0xFFFF10;
  eight[255] = 0xCBCBCB;
  // clang-format off
  const Case cases[] = {
      {"1 bit", 1, {0x0000FF, 0xFFFF00}, {0x60, 0, 0, 0}, {CLR_BLUE, CLR_YELLOW, CLR_YELLOW, CLR_BLUE}},
      {"4 bit", 4, {0x00FFFE, 0x7F007F, 0x000081, 0x000000, 0xFFFFFF, 0x800001, 0x808001, 0xFF00FE,
                    0x10F010, 0xF01010, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF},
       {0x01, 0x23, 0x45, 0x67, 0x89, 0, 0, 0},
       {CLR_CYAN, CLR_DARKPINK, CLR_DARKBLUE, CLR_NEUTRAL, CLR_BACKGROUND, CLR_DARKRED, CLR_BROWN,
        CLR_PINK, CLR_GREEN, CLR_RED}},
      {"8 bit", 8, eight, {0, 1, 254, 255}, {CLR_DARKRED, CLR_DARKCYAN, CLR_YELLOW, CLR_PALEGRAY}},
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto width = static_cast<std::uint32_t>(c.canvasIndices.size());
    const HPS source = LoadPS(HeaderBlock(Form::kShort, width, 1, c.bitCount, c.colours), c.pels);
    ASSERT_NE(source, 0u);
    const HPS canvas = gpitest::MakeCanvas();
    Blit(canvas, source, {0, 0}, {static_cast<LONG>(width) - 1, 0}, {0, 0});
    for (LONG x = 0; x < static_cast<LONG>(width); ++x)
      EXPECT_EQ(Pel(canvas, x, 0), c.canvasIndices[static_cast<std::size_t>(x)]) << x;
  }
}

TEST(GpiBitBlt, CanvasColoursBecomeExactRGBInADeepTarget) {
  const HPS canvas = gpitest::MakeCanvas();
  Paint(canvas, [](std::int32_t x, std::int32_t) { return static_cast<std::uint32_t>(x % 16); });
  const HPS deep = MakeBlankPS(640, 480, 24);
  ASSERT_EQ(Blit(deep, canvas, {0, 0}, {639, 479}, {0, 0}), GPI_OK);
  for (LONG y : {0, 240, 479})
    for (LONG x = 0; x < 640; ++x)
      ASSERT_EQ(Pel(deep, x, y), static_cast<LONG>(pm::kDefaultPalette[x % 16])) << x << "," << y;
}

TEST(GpiBitBlt, SameDepthCopiesKeepEveryPel) {
  for (USHORT bitCount : {USHORT{4}, USHORT{24}}) {
    SCOPED_TRACE(bitCount);
    const HPS source = MakeBlankPS(33, 17, bitCount);
    Paint(source, [&](std::int32_t x, std::int32_t y) {
      return bitCount == 24 ? static_cast<std::uint32_t>(x * 0x010203 + y * 0x300000) & 0xFFFFFF
                            : Pattern(x, y);
    });
    const HPS target = MakeBlankPS(33, 17, bitCount);
    Blit(target, source, {0, 0}, {32, 16}, {0, 0});
    EXPECT_EQ(gpitest::AllPels(target), gpitest::AllPels(source));
  }
}

// A 24-bit source into a 1-bit target: each colour goes to black or white.
TEST(GpiBitBlt, DeepColoursMapToATwoColourTarget) {
  const HPS source = Make24(4, {0xFFFF00, 0x400000, 0x00FFFF, 0x303030});
  const HPS mono = MakeBlankPS(4, 1, 1);
  Blit(mono, source, {0, 0}, {3, 0}, {0, 0});
  EXPECT_EQ(gpitest::AllPels(mono), (std::vector<LONG>{1, 0, 1, 0}));
}

struct ClipCase {
  const char* name;
  POINTL lowerLeft, upperRight, sourceAt;
  // The target pels that change, as target rectangle [x0, x1) x [y0, y1),
  // and the source pel copied to (x0, y0).
  LONG x0, y0, x1, y1, sourceX0, sourceY0;
};

// Target 10 by 10, erased; source 8 by 8 holding Pattern. Whatever sticks
// out of either bitmap is cut away; every other target pel stays erased.
TEST(GpiBitBlt, CopyIsClippedToBothBitmaps) {
  // clang-format off
  const ClipCase cases[] = {
      {"inside", {1, 2}, {4, 6}, {3, 1}, 1, 2, 5, 7, 3, 1},
      {"past the target's top right", {6, 6}, {13, 13}, {0, 0}, 6, 6, 10, 10, 0, 0},
      {"past the source's top right", {0, 0}, {9, 9}, {4, 5}, 0, 0, 4, 3, 4, 5},
      {"below the target's lower left", {-3, -2}, {4, 4}, {0, 0}, 0, 0, 5, 5, 3, 2},
      {"below the source's lower left", {0, 0}, {9, 9}, {-2, -3}, 2, 3, 10, 10, 0, 0},
      {"wholly outside the target", {20, 0}, {25, 5}, {0, 0}, 0, 0, 0, 0, 0, 0},
      {"wholly outside the source", {0, 0}, {5, 5}, {8, 0}, 0, 0, 0, 0, 0, 0},
      {"far corners, source lined up", {INT32_MIN, INT32_MIN}, {INT32_MAX, INT32_MAX},
       {INT32_MIN, INT32_MIN}, 0, 0, 8, 8, 0, 0},
      {"far corners, source far off", {INT32_MIN, INT32_MIN}, {INT32_MAX, INT32_MAX},
       {INT32_MAX, INT32_MAX}, 0, 0, 0, 0, 0, 0},
      {"corners given the other way round", {4, 6}, {1, 2}, {3, 1}, 1, 2, 5, 7, 3, 1},
  };
  // clang-format on
  for (const ClipCase& c : cases) {
    SCOPED_TRACE(c.name);
    const HPS source = MakeBlankPS(8, 8, 4);
    Paint(source, Pattern);
    const HPS target = MakeBlankPS(10, 10, 4);
    GpiErase(target);
    ASSERT_EQ(Blit(target, source, c.lowerLeft, c.upperRight, c.sourceAt), GPI_OK);
    for (LONG y = 0; y < 10; ++y)
      for (LONG x = 0; x < 10; ++x) {
        const bool copied = x >= c.x0 && x < c.x1 && y >= c.y0 && y < c.y1;
        const LONG want =
            copied ? static_cast<LONG>(Pattern(c.sourceX0 + x - c.x0, c.sourceY0 + y - c.y0))
                   : CLR_BACKGROUND;
        ASSERT_EQ(Pel(target, x, y), want) << x << "," << y;
      }
  }
}

// Shifting a bitmap onto itself reads every row before it is overwritten.
TEST(GpiBitBlt, OverlappingCopyWithinOneBitmap) {
  struct Case {
    POINTL lowerLeft, upperRight, sourceAt;
    LONG dx, dy;
  };
  const Case cases[] = {
      {{0, 1}, {15, 11}, {0, 0}, 0, 1}, {{0, 0}, {15, 10}, {0, 1}, 0, -1},
      {{2, 0}, {15, 11}, {0, 0}, 2, 0}, {{0, 0}, {13, 11}, {2, 0}, -2, 0},
      {{1, 1}, {15, 11}, {0, 0}, 1, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.dx) + "," + std::to_string(c.dy));
    const HPS ps = MakeBlankPS(16, 12, 4);
    Paint(ps, Pattern);
    Blit(ps, ps, c.lowerLeft, c.upperRight, c.sourceAt);
    for (LONG y = c.lowerLeft.y; y <= c.upperRight.y; ++y)
      for (LONG x = c.lowerLeft.x; x <= c.upperRight.x; ++x)
        ASSERT_EQ(Pel(ps, x, y), static_cast<LONG>(Pattern(x - c.dx, y - c.dy))) << x << "," << y;
  }
}

// Both presentation spaces' origins place their bitmaps: here the source
// bitmap's pel (0, 0) lies at (5, 6) and the target's at (-2, 1).
TEST(GpiBitBlt, OriginsOfBothPresentationSpacesPlaceTheirBitmaps) {
  const HPS source = MakeBlankPS(8, 8, 4);
  Paint(source, Pattern);
  pm::LookUpPS(source)->origin = POINTL{5, 6};
  const HPS target = MakeBlankPS(10, 10, 4);
  GpiErase(target);
  pm::LookUpPS(target)->origin = POINTL{-2, 1};
  // Target points (0, 2)..(3, 4) are bitmap pels (2, 1)..(5, 3); source
  // point (6, 7) is bitmap pel (1, 1).
  Blit(target, source, {0, 2}, {3, 4}, {6, 7});
  const pm::Bitmap* bitmap = pm::SelectedBitmap(target);
  for (LONG y = 0; y < 10; ++y)
    for (LONG x = 0; x < 10; ++x) {
      const bool copied = x >= 2 && x <= 5 && y >= 1 && y <= 3;
      const LONG want = copied ? static_cast<LONG>(Pattern(x - 1, y)) : CLR_BACKGROUND;
      ASSERT_EQ(bitmap->indices[static_cast<std::size_t>(y * 10 + x)], want) << x << "," << y;
    }
}

// The page background: erase, then copy from (0, 0) to (maxX, maxY).
void DrawPage(HPS canvas, HPS page) {
  SIZEL size{};
  GpiQueryBitmapSize(page, &size);
  GpiErase(canvas);
  Blit(canvas, page, {0, 0}, {size.cx - 1, size.cy - 1}, {0, 0}, BBO_OR);
}

TEST(GpiBitBlt, PageBackgroundCallCopiesTheWholePageBitmap) {
  struct Case {
    std::int32_t width, height;
  };
  for (Case c : {Case{30, 20}, Case{1, 1}, Case{640, 480}, Case{700, 500}}) {
    SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
    std::vector<std::uint32_t> pels(static_cast<std::size_t>(c.width * c.height));
    for (std::size_t i = 0; i < pels.size(); ++i) pels[i] = i % 2 ? 0xFF0000 : 0x000080;
    const HPS page = Make24(c.width, pels);
    ASSERT_NE(page, 0u);
    const HPS canvas = gpitest::MakeCanvas();
    DrawPage(canvas, page);
    for (LONG y = 0; y < 480; ++y)
      for (LONG x = 0; x < 640; ++x) {
        const bool covered = x < c.width && y < c.height;
        const LONG want = !covered                ? CLR_BACKGROUND
                          : (y * c.width + x) % 2 ? CLR_RED
                                                  : CLR_DARKBLUE;
        ASSERT_EQ(Pel(canvas, x, y), want) << x << "," << y;
      }
  }
}

// The paint: a 24-bit bitmap that covers the update rectangle, with the
// presentation space's origin at the rectangle's lower left; the corners
// passed are the rectangle's inclusive lower left and exclusive upper right.
TEST(GpiBitBlt, PaintCallCopiesTheUpdateRectangle) {
  const RECTL updates[] = {
      {100, 50, 140, 80}, {0, 0, 640, 480}, {600, 470, 640, 480}, {5, 7, 6, 8}};
  const HPS canvas = gpitest::MakeCanvas();
  Paint(canvas, Pattern);
  for (const RECTL& u : updates) {
    SCOPED_TRACE(std::to_string(u.xLeft) + "," + std::to_string(u.yBottom));
    const LONG width = u.xRight - u.xLeft, height = u.yTop - u.yBottom;
    const HPS paint = MakeBlankPS(static_cast<USHORT>(width), static_cast<USHORT>(height), 24);
    GpiErase(paint);
    pm::LookUpPS(paint)->origin = POINTL{u.xLeft, u.yBottom};
    ASSERT_EQ(Blit(paint, canvas, {u.xLeft, u.yBottom}, {u.xRight, u.yTop}, {u.xLeft, u.yBottom},
                   BBO_AND),
              GPI_OK);
    const pm::Bitmap* bitmap = pm::SelectedBitmap(paint);
    for (LONG y = 0; y < height; ++y)
      for (LONG x = 0; x < width; ++x)
        ASSERT_EQ(bitmap->rgb[static_cast<std::size_t>(y * width + x)],
                  pm::kDefaultPalette[Pattern(u.xLeft + x, u.yBottom + y)])
            << x << "," << y;
  }
}

// Copying the same deep page twice gives the same picture; drawing into the
// page, or copying into a target with another palette, is not hidden by
// what an earlier copy mapped.
TEST(GpiBitBlt, RepeatedDeepCopiesFollowChangesOfSourceAndTarget) {
  std::vector<std::uint32_t> pels(64 * 48, 0xFFFF00);
  const HPS page = Make24(64, pels);
  const HPS canvas = gpitest::MakeCanvas();
  DrawPage(canvas, page);
  EXPECT_EQ(Pel(canvas, 32, 24), CLR_YELLOW);
  DrawPage(canvas, page);
  EXPECT_EQ(Pel(canvas, 32, 24), CLR_YELLOW);
  EXPECT_EQ(Pel(canvas, 63, 47), CLR_YELLOW);

  GpiSetColor(page, CLR_DARKBLUE);
  const POINTL centre{32, 24};
  GpiMove(page, &centre);
  GpiFullArc(page, DRO_FILL, MAKEFIXED(3, 0));
  DrawPage(canvas, page);
  EXPECT_EQ(Pel(canvas, 32, 24), CLR_DARKBLUE);
  EXPECT_EQ(Pel(canvas, 32, 28), CLR_YELLOW);

  pm::FillSpan(*pm::SelectedBitmap(page), 0, 0, 64, 0xFF0000);
  DrawPage(canvas, page);
  EXPECT_EQ(Pel(canvas, 10, 0), CLR_RED);

  const HPS mono = MakeBlankPS(64, 48, 1);
  Blit(mono, page, {0, 0}, {63, 47}, {0, 0});
  EXPECT_EQ(Pel(mono, 32, 24), 0);  // dark blue is black
  EXPECT_EQ(Pel(mono, 32, 30), 1);  // yellow is white
  DrawPage(canvas, page);
  EXPECT_EQ(Pel(canvas, 32, 30), CLR_YELLOW);
}

TEST(GpiBitBlt, RefusesWhatItDoesNotDo) {
  const HPS source = MakeBlankPS(4, 4, 4);
  Paint(source, Pattern);
  const HPS target = MakeBlankPS(4, 4, 4);
  GpiErase(target);
  const POINTL points[4] = {{0, 0}, {3, 3}, {0, 0}, {3, 3}};
  EXPECT_EQ(GpiBitBlt(target, source, 5, points, ROP_SRCCOPY, BBO_OR), GPI_ERROR);
  EXPECT_EQ(GpiBitBlt(target, source, 2, points, ROP_SRCCOPY, BBO_OR), GPI_ERROR);
  EXPECT_EQ(GpiBitBlt(target, source, 3, points, 0x0066, BBO_OR), GPI_ERROR);
  EXPECT_EQ(GpiBitBlt(target, source, 3, points, ROP_SRCCOPY, 7), GPI_ERROR);
  for (LONG value : gpitest::AllPels(target)) EXPECT_EQ(value, CLR_BACKGROUND);
  EXPECT_EQ(GpiBitBlt(target, source, 3, points, ROP_SRCCOPY, BBO_IGNORE), GPI_OK);
  EXPECT_EQ(gpitest::AllPels(target), gpitest::AllPels(source));
}

}  // namespace
