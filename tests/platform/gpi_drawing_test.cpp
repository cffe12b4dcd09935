// SPDX-License-Identifier: MIT
// Colours, erasing and full arcs.
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "tests/platform/gpi_test_util.h"

namespace {

using gpitest::MakeBlankPS;
using gpitest::Pel;

// Three answers are checked for a colour: its RGB, its pel value in a 4-bit bitmap, which is an
// index, and its pel value in a 24-bit bitmap, which is the RGB itself. The mapping does not run
// backwards: CLR_WHITE and CLR_BACKGROUND share index 0, CLR_BLACK and CLR_NEUTRAL share index 7.
TEST(GpiColours, ColourIndicesNameTheDefaultTable) {
  struct Case {
    LONG colour;
    std::uint32_t rgb;
    LONG canvasIndex;
  };
  const Case cases[] = {
      {CLR_WHITE, 0xFFFFFF, 0},     {CLR_BLACK, 0x000000, 7},     {CLR_BACKGROUND, 0xFFFFFF, 0},
      {CLR_BLUE, 0x0000FF, 1},      {CLR_RED, 0xFF0000, 2},       {CLR_PINK, 0xFF00FF, 3},
      {CLR_GREEN, 0x00FF00, 4},     {CLR_CYAN, 0x00FFFF, 5},      {CLR_YELLOW, 0xFFFF00, 6},
      {CLR_NEUTRAL, 0x000000, 7},   {CLR_DARKGRAY, 0x808080, 8},  {CLR_DARKBLUE, 0x000080, 9},
      {CLR_DARKRED, 0x800000, 10},  {CLR_DARKPINK, 0x800080, 11}, {CLR_DARKGREEN, 0x008000, 12},
      {CLR_DARKCYAN, 0x008080, 13}, {CLR_BROWN, 0x808000, 14},    {CLR_PALEGRAY, 0xCCCCCC, 15},
  };
  // Only the bitmap formats matter here, so one pel is enough. The first pointer is used after the
  // second bitmap is made, which relies on records not moving when more are added.
  const pm::Bitmap* canvas = pm::SelectedBitmap(MakeBlankPS(1, 1, 4));
  const pm::Bitmap* deep = pm::SelectedBitmap(MakeBlankPS(1, 1, 24));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.colour);
    EXPECT_EQ(pm::ColourToRGB(c.colour), c.rgb);
    EXPECT_EQ(pm::PelValueFor(*canvas, c.colour), static_cast<std::uint32_t>(c.canvasIndex));
    EXPECT_EQ(pm::PelValueFor(*deep, c.colour), c.rgb);
  }
}

// The expected values follow from the channel differences. Red differs from black in one channel
// and from white in two, so index 0 wins; yellow is the reverse. An empty palette also gives 0, so
// the result alone does not tell a match at index 0 from no choice at all.
TEST(GpiColours, NearestIndexTakesTheClosestAndTheFirstOfEqualOnes) {
  struct Case {
    std::vector<std::uint32_t> palette;
    std::uint32_t rgb;
    std::uint8_t expected;
  };
  // clang-format off
  const Case cases[] = {
      {{0x000000, 0xFFFFFF}, 0xFF0000, 0},            // red is nearer black than white
      {{0x000000, 0xFFFFFF}, 0xFFFF00, 1},            // yellow is nearer white
      {{0x000000, 0x000002}, 0x000001, 0},            // a tie goes to the first
      {{0x808080, 0x000000, 0x808080}, 0x7F7F7F, 0},  // duplicate entries
      {{0x102030, 0x405060, 0x708090}, 0x405061, 1},
      {{}, 0x123456, 0},                              // nothing to choose from
  };
  // clang-format on
  for (const Case& c : cases) EXPECT_EQ(pm::NearestIndex(c.palette, c.rgb), c.expected) << c.rgb;
}

TEST(GpiColours, SetColorTakesColourIndicesOnly) {
  const HPS ps = gpitest::MakePS();
  EXPECT_TRUE(GpiSetColor(ps, CLR_DARKRED));
  EXPECT_EQ(GpiQueryColor(ps), CLR_DARKRED);
  EXPECT_TRUE(GpiSetColor(ps, CLR_WHITE));
  EXPECT_EQ(GpiQueryColor(ps), CLR_WHITE);
  // The colour set before the loop is CLR_WHITE, not the CLR_NEUTRAL a new space starts with, so a
  // refused call that reset the colour would show up as well as one that stored the bad value.
  for (LONG bad : {-3, 16, 1000}) {
    EXPECT_FALSE(GpiSetColor(ps, bad)) << bad;
    EXPECT_EQ(GpiQueryColor(ps), CLR_WHITE);
  }
}

// Erasing sets every pel to the colour nearest white that the bitmap holds.
TEST(GpiErase, EveryPelBecomesTheBackgroundColour) {
  struct Case {
    const char* name;
    USHORT bitCount;
    std::vector<std::uint32_t> colours;  // empty: default table
    // An index where the bitmap has a colour table, an RGB value at 24 bits. In the table without
    // white, 0xE0E0E0 is the lightest entry and sits at index 2, hence the 2.
    LONG expectedPel;
  };
  // clang-format off
  const Case cases[] = {
      {"canvas", 4, {}, 0},
      {"1 bit default", 1, {}, 1},
      {"8 bit, white late in the table", 8, [] {
         // White stands alone at index 200 among blacks, so an erase that assumed a fixed index
         // such as 0 or 255 would leave black pels.
         std::vector<std::uint32_t> c(256, 0x000000);
         c[200] = 0xFFFFFF;
         return c;
       }(), 200},
      {"4 bit without white", 4, {0x000000, 0x202020, 0xE0E0E0, 0x808080}, 2},
      {"24 bit", 24, {}, 0xFFFFFF},
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    HPS ps = 0;
    if (c.colours.empty()) {
      ps = MakeBlankPS(7, 3, c.bitCount);
    } else {
      // A row of 7 pels takes 7 bytes at 8 bits, padded to 8 for the four-byte row boundary. At 4
      // bits a padded row needs just 4 bytes, so the same buffer is long enough for both depths.
      const std::vector<BYTE> pels(3 * 8, 0x00);
      ps = gpitest::LoadPS(gpitest::HeaderBlock(gpitest::Form::kLong, 7, 3, c.bitCount, c.colours,
                                                static_cast<std::uint32_t>(c.colours.size())),
                           pels);
    }
    ASSERT_NE(ps, 0u);
    // The bitmap is first covered in red, so an erase that did nothing would be noticed. Radius 5
    // around (3, 1) reaches the farthest corner of the 7 x 3 bitmap: 3*3 + 1*1 = 10, well below
    // 25.
    GpiSetColor(ps, CLR_RED);
    const POINTL centre{3, 1};
    GpiMove(ps, &centre);
    GpiFullArc(ps, DRO_FILL, MAKEFIXED(5, 0));
    ASSERT_TRUE(GpiErase(ps));
    for (LONG value : gpitest::AllPels(ps)) EXPECT_EQ(value, c.expectedPel);
  }
}

// The pels a full arc should cover, from the plain definition.
std::set<std::pair<LONG, LONG>> ExpectedDisc(LONG cx, LONG cy, double r, LONG width, LONG height,
                                             bool outlineOnly) {
  // The subtraction is done in double, so centres as far out as INT32_MIN or INT32_MAX do not
  // overflow. A pel exactly on the circle counts as inside.
  auto inside = [&](LONG x, LONG y) {
    const double dx = static_cast<double>(x) - cx, dy = static_cast<double>(y) - cy;
    return dx * dx + dy * dy <= r * r;
  };
  std::set<std::pair<LONG, LONG>> pels;
  // Without this a radius of 0 would still give the centre, since 0 <= 0 holds, while a zero
  // multiplier is expected to draw nothing.
  if (r <= 0) return pels;
  for (LONG y = 0; y < height; ++y)
    for (LONG x = 0; x < width; ++x) {
      if (!inside(x, y)) continue;
      // An edge pel has at least one of its four direct neighbours outside the circle; diagonal
      // ones do not count. Neighbours are tested against the circle and not the bitmap, so a disc
      // cut off by the border gains no outline along the cut.
      const bool edge =
          !inside(x - 1, y) || !inside(x + 1, y) || !inside(x, y - 1) || !inside(x, y + 1);
      if (!outlineOnly || edge) pels.insert({x, y});
    }
  return pels;
}

// Compares raw pel values, so the caller passes a colour constant that equals its index, as
// CLR_BLUE does with 1. CLR_WHITE would find nothing in a 4-bit bitmap, where white is stored as
// 0. The scan starts at (0, 0) and therefore needs a space whose origin has not been moved.
std::set<std::pair<LONG, LONG>> PelsOfColour(HPS ps, LONG index) {
  SIZEL size{};
  GpiQueryBitmapSize(ps, &size);
  std::set<std::pair<LONG, LONG>> pels;
  for (LONG y = 0; y < size.cy; ++y)
    for (LONG x = 0; x < size.cx; ++x)
      if (Pel(ps, x, y) == index) pels.insert({x, y});
  return pels;
}

TEST(GpiFullArc, FilledDiscHasTheRadiusOfTheMultiplier) {
  struct Case {
    // A 16.16 fixed-point radius: MAKEFIXED(2, 0x8000) is 2.5. Its square is 6.25, so the 13 pels
    // of radius 2 are joined by the 8 whose squares sum to 5, such as (1, 2), which makes 21.
    FIXED multiplier;
    std::size_t pels;  // counted by hand: pels with dx*dx + dy*dy <= r*r
  };
  const Case cases[] = {
      {MAKEFIXED(0, 0), 0},  {MAKEFIXED(0, 0x8000), 1},  {MAKEFIXED(1, 0), 5},
      {MAKEFIXED(2, 0), 13}, {MAKEFIXED(2, 0x8000), 21}, {MAKEFIXED(3, 0), 29},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.multiplier);
    const HPS ps = gpitest::MakeCanvas();
    GpiSetColor(ps, CLR_BLUE);
    const POINTL centre{20, 30};
    GpiMove(ps, &centre);
    EXPECT_EQ(GpiFullArc(ps, DRO_FILL, c.multiplier), GPI_OK);
    const auto drawn = PelsOfColour(ps, CLR_BLUE);
    // The hand count does not depend on ExpectedDisc, so it also guards that helper, on which the
    // later tests rest.
    EXPECT_EQ(drawn.size(), c.pels);
    EXPECT_EQ(drawn, ExpectedDisc(20, 30, c.multiplier / 65536.0, 640, 480, false));
  }
}

TEST(GpiFullArc, DiscsOfManySizesMatchTheirCircle) {
  // Radii run from 1 to 40.75. Around (50, 44) the largest disc spans x 10 to 90 and y 4 to 84, so
  // it stays within the 100 x 90 bitmap and clipping plays no part here.
  for (LONG whole = 1; whole <= 40; whole += 3)
    for (std::uint16_t fraction :
         {std::uint16_t{0}, std::uint16_t{0x4000}, std::uint16_t{0xC000}}) {
      const FIXED multiplier = MAKEFIXED(whole, fraction);
      SCOPED_TRACE(multiplier);
      const HPS ps = MakeBlankPS(100, 90, 4);
      GpiErase(ps);
      GpiSetColor(ps, CLR_DARKGREEN);
      const POINTL centre{50, 44};
      GpiMove(ps, &centre);
      GpiFullArc(ps, DRO_FILL, multiplier);
      EXPECT_EQ(PelsOfColour(ps, CLR_DARKGREEN),
                ExpectedDisc(50, 44, multiplier / 65536.0, 100, 90, false));
    }
}

TEST(GpiFullArc, OutlineIsTheEdgeRingAndOutlineFillIsTheDisc) {
  for (LONG whole : {1, 2, 5, 9, 17}) {
    SCOPED_TRACE(whole);
    const HPS ring = MakeBlankPS(60, 60, 4);
    GpiErase(ring);
    GpiSetColor(ring, CLR_RED);
    const POINTL centre{30, 29};
    GpiMove(ring, &centre);
    EXPECT_EQ(GpiFullArc(ring, DRO_OUTLINE, MAKEFIXED(whole, 0)), GPI_OK);
    const auto drawn = PelsOfColour(ring, CLR_RED);
    // At radius 1 the ring is the four pels beside the centre: their outer neighbours lie outside
    // the circle, while the centre has all four neighbours inside and so is no edge pel.
    EXPECT_EQ(drawn, ExpectedDisc(30, 29, whole, 60, 60, true));
    if (whole > 1) {
      EXPECT_EQ(drawn.count({30, 29}), 0u) << "the centre stays empty";
    }

    // A fresh space is used because the red ring already drawn in the first one would hide edge
    // pels that the outline and fill together failed to set.
    const HPS both = MakeBlankPS(60, 60, 4);
    GpiErase(both);
    GpiSetColor(both, CLR_RED);
    GpiMove(both, &centre);
    EXPECT_EQ(GpiFullArc(both, DRO_OUTLINEFILL, MAKEFIXED(whole, 0)), GPI_OK);
    EXPECT_EQ(PelsOfColour(both, CLR_RED), ExpectedDisc(30, 29, whole, 60, 60, false));
  }
}

// Discs that stick out of the bitmap on any side, or lie wholly outside,
// leave every pel they do not cover alone (no wrap into other rows).
TEST(GpiFullArc, DiscIsClippedToTheBitmap) {
  // The extreme centres would overflow 32-bit arithmetic as soon as the radius is added or
  // subtracted. A disc at (19, 5) loses its right half; pels written past column 19 would reappear
  // at the left of a neighbouring row.
  const POINTL centres[] = {{0, 0},     {19, 5},   {-3, 7},        {10, 14},       {25, -2},
                            {-40, -40}, {10, 200}, {INT32_MAX, 5}, {INT32_MIN, 5}, {5, INT32_MIN}};
  for (POINTL centre : centres) {
    SCOPED_TRACE(std::to_string(centre.x) + "," + std::to_string(centre.y));
    const HPS ps = MakeBlankPS(20, 15, 4);
    GpiErase(ps);
    GpiSetColor(ps, CLR_YELLOW);
    GpiMove(ps, &centre);
    EXPECT_EQ(GpiFullArc(ps, DRO_FILL, MAKEFIXED(6, 0)), GPI_OK);
    EXPECT_EQ(PelsOfColour(ps, CLR_YELLOW), ExpectedDisc(centre.x, centre.y, 6, 20, 15, false));
    // 300 is 20 * 15. Yellow and background together must account for the whole bitmap, so no
    // third value may have been written.
    EXPECT_EQ(PelsOfColour(ps, CLR_BACKGROUND).size() + PelsOfColour(ps, CLR_YELLOW).size(), 300u);
  }
}

TEST(GpiFullArc, HugeRadiusFillsTheBitmapAndBadArgumentsFail) {
  const HPS ps = MakeBlankPS(9, 5, 24);
  GpiErase(ps);
  GpiSetColor(ps, CLR_PINK);
  const POINTL centre{4, 2};
  GpiMove(ps, &centre);
  // The largest positive FIXED, just under 32768.0. Squaring it takes far more than 32 bits, so an
  // overflow would leave pels unfilled.
  EXPECT_EQ(GpiFullArc(ps, DRO_FILL, 0x7FFFFFFF), GPI_OK);
  for (LONG value : gpitest::AllPels(ps)) EXPECT_EQ(value, 0xFF00FF);

  // Wiping the pink first lets the final loop show that the refused calls drew nothing. The
  // controls 0 and 4 lie on either side of the valid ones.
  GpiErase(ps);
  EXPECT_EQ(GpiFullArc(ps, DRO_FILL, -MAKEFIXED(2, 0)), GPI_ERROR);
  EXPECT_EQ(GpiFullArc(ps, 0, MAKEFIXED(2, 0)), GPI_ERROR);
  EXPECT_EQ(GpiFullArc(ps, 4, MAKEFIXED(2, 0)), GPI_ERROR);
  for (LONG value : gpitest::AllPels(ps)) EXPECT_EQ(value, 0xFFFFFF);
}

// A presentation space whose origin lies at (100, 50) draws at (x, y) into
// bitmap pel (x - 100, y - 50), and reads pels back the same way.
TEST(GpiFullArc, OriginOfThePresentationSpaceMovesTheDisc) {
  const HPS ps = MakeBlankPS(12, 12, 4);
  GpiErase(ps);
  pm::LookUpPS(ps)->origin = POINTL{100, 50};
  GpiSetColor(ps, CLR_RED);
  const POINTL centre{104, 55};
  GpiMove(ps, &centre);
  GpiFullArc(ps, DRO_FILL, MAKEFIXED(1, 0));
  const pm::Bitmap* bitmap = pm::SelectedBitmap(ps);
  std::set<std::pair<LONG, LONG>> drawn;
  // Reads the stored indices directly instead of through Pel, so an origin shift that was wrong in
  // the same way for drawing and reading could not cancel out. Rows are 12 entries long without
  // padding.
  for (LONG y = 0; y < 12; ++y)
    for (LONG x = 0; x < 12; ++x)
      if (bitmap->indices[static_cast<std::size_t>(y * 12 + x)] == CLR_RED) drawn.insert({x, y});
  const std::set<std::pair<LONG, LONG>> plus{{4, 5}, {3, 5}, {5, 5}, {4, 4}, {4, 6}};
  EXPECT_EQ(drawn, plus);
  EXPECT_EQ(Pel(ps, 104, 55), CLR_RED);
  // (4, 5) is where the disc lies in the bitmap, but in the moved space it means pel (-96, -45).
  // Then 99 and 112 map to columns -1 and 12, just outside, while (111, 61) maps to the last pel,
  // (11, 11).
  EXPECT_EQ(Pel(ps, 4, 5), GPI_ALTERROR);
  EXPECT_EQ(Pel(ps, 99, 55), GPI_ALTERROR);
  EXPECT_EQ(Pel(ps, 112, 55), GPI_ALTERROR);
  EXPECT_EQ(Pel(ps, 111, 61), CLR_BACKGROUND);
}

TEST(GpiQueryPel, OutsideTheBitmapIsAnError) {
  const HPS ps = MakeBlankPS(5, 4, 4);
  GpiErase(ps);
  // The first four points lie one step beyond one edge each. The RGB query can use -1 for failure
  // because colours stay within 0 to 0xFFFFFF.
  const POINTL outside[] = {{-1, 0}, {0, -1}, {5, 0}, {0, 4}, {INT32_MIN, INT32_MAX}};
  for (POINTL p : outside) {
    EXPECT_EQ(GpiQueryPel(ps, &p), GPI_ALTERROR);
    EXPECT_EQ(GpiQueryPelRGB(ps, &p), -1);
  }
  EXPECT_EQ(Pel(ps, 4, 3), 0);
  EXPECT_EQ(gpitest::PelRGB(ps, 4, 3), 0xFFFFFF);
}

}  // namespace

namespace {

// Which pels of a small 4-bit bitmap hold colour, as rows top first.
std::vector<std::string> Picture(HPS ps, LONG width, LONG height, LONG colour) {
  std::vector<std::string> rows;
  // Pel rows count upwards, so with height 4 the first string comes from y = 3, and a picture
  // reads in the source as it would look on screen.
  for (LONG y = height - 1; y >= 0; --y) {
    std::string row;
    for (LONG x = 0; x < width; ++x) {
      const POINTL at{x, y};
      // Goes through the bitmap's own pel value, so colours whose constant differs from their
      // index can be asked for as well.
      const auto value = static_cast<LONG>(pm::PelValueFor(*pm::SelectedBitmap(ps), colour));
      row += GpiQueryPel(ps, &at) == value ? '#' : '.';
    }
    rows.push_back(row);
  }
  return rows;
}

// Both corners belong to the box: (1, 1) to (3, 2) covers 3 x 2 pels. In the clipped outline from
// (2, 1) to (9, 9) the top and right sides fall outside and vanish; no line takes their place
// along the border.
TEST(GpiBox, FillsOrOutlinesFromTheCurrentPositionClippedToTheBitmap) {
  struct Case {
    const char* name;
    LONG control;
    POINTL from;
    POINTL corner;
    std::vector<std::string> picture;
  };
  const Case cases[] = {
      {"filled", DRO_FILL, {1, 1}, {3, 2}, {".....", ".###.", ".###.", "....."}},
      {"corners in either order", DRO_FILL, {3, 2}, {1, 1}, {".....", ".###.", ".###.", "....."}},
      {"one pel", DRO_FILL, {4, 0}, {4, 0}, {".....", ".....", ".....", "....#"}},
      {"outline", DRO_OUTLINE, {0, 0}, {4, 3}, {"#####", "#...#", "#...#", "#####"}},
      {"clipped", DRO_FILL, {-5, -5}, {1, 9}, {"##...", "##...", "##...", "##..."}},
      {"outline clipped", DRO_OUTLINE, {2, 1}, {9, 9}, {"..#..", "..#..", "..###", "....."}},
      {"outside", DRO_FILL, {6, 0}, {9, 3}, {".....", ".....", ".....", "....."}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const HPS ps = MakeBlankPS(5, 4, 4);
    GpiErase(ps);
    GpiSetColor(ps, CLR_RED);
    GpiMove(ps, &c.from);
    EXPECT_EQ(GpiBox(ps, c.control, &c.corner, 0, 0), GPI_OK);
    EXPECT_EQ(Picture(ps, 5, 4, CLR_RED), c.picture);
    // The position ends at the corner as given, not as clipped: the box to (1, 9) leaves y at 9
    // although the bitmap has just 4 rows.
    POINTL position{};
    GpiQueryCurrentPosition(ps, &position);
    EXPECT_EQ(position.x, c.corner.x);
    EXPECT_EQ(position.y, c.corner.y);
  }
}

TEST(GpiBox, RefusesRoundingUnknownControlsAndHandles) {
  const HPS ps = MakeBlankPS(5, 4, 4);
  GpiErase(ps);
  const POINTL corner{2, 2};
  EXPECT_EQ(GpiBox(ps, DRO_FILL, &corner, 1, 0), GPI_ERROR);
  EXPECT_EQ(GpiBox(ps, 7, &corner, 0, 0), GPI_ERROR);
  EXPECT_EQ(GpiBox(ps, DRO_FILL, nullptr, 0, 0), GPI_ERROR);
  EXPECT_EQ(GpiBox(0x7777, DRO_FILL, &corner, 0, 0), GPI_ERROR);
  // One look after the four refusals is enough, since a pel drawn by any of the three calls on
  // this space would still be there.
  EXPECT_EQ(Picture(ps, 5, 4, CLR_BACKGROUND), std::vector<std::string>(4, "#####"));
}

}  // namespace
