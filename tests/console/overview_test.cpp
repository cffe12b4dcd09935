// SPDX-License-Identifier: MIT
// The overview's grid and pictures, and the key table's picture, on the
// graphics half alone.
#include "canvas/scaling.h"
#include "platform/helpers/codepage.h"
#include "tests/console/picture_fixture.h"

namespace {

// count sheets numbered from first, each with a line in a colour of its own
// (red, blue, green, ... in turn).
std::string NumberedSheets(int count, int first = 1) {
  static const char* const colours[] = {"red", "blue", "green", "pink", "cyan", "brown"};
  std::string text = "size 600,400\n";
  for (int i = 0; i < count; ++i)
    text += "sheet " + std::to_string(first + i) + "\npoint 24\ncolour " + colours[i % 6] +
            "\nline Sheet " + std::to_string(first + i) + "\n";
  return text;
}

TEST(OverviewLayout, ColumnsShareTheWidthAndRowsFitTheHeight) {
  struct Case {
    LONG width, height;
    SIZEL page;
    LONG columns, rows;
    SIZEL picture;
  };
  const Case cases[] = {
      {1920, 1080, {640, 480}, 7, 4, {256, 192}},
      {1366, 768, {640, 480}, 5, 2, {254, 190}},
      {3840, 2160, {640, 480}, 7, 4, {512, 384}},
      {800, 600, {600, 400}, 3, 2, {245, 163}},
      // A page far taller than wide is narrowed to fit one row.
      {800, 300, {100, 600}, 3, 1, {31, 188}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
    const OverviewLayout layout = LayOutOverview(c.width, c.height, c.page);
    EXPECT_EQ(layout.columns, c.columns);
    EXPECT_EQ(layout.rows, c.rows);
    EXPECT_EQ(layout.picture.cx, c.picture.cx);
    EXPECT_EQ(layout.picture.cy, c.picture.cy);
    // Every picture that shows lies inside the surface, below the title.
    for (LONG index = 0; index < layout.columns * layout.rows; ++index) {
      const RECTL at = OverviewPictureRect(layout, 0, index);
      EXPECT_GE(at.xLeft, 0);
      EXPECT_LE(at.xRight, c.width);
      EXPECT_GE(at.yBottom, 0);
      EXPECT_LE(at.yTop, layout.title.yBottom);
      EXPECT_EQ(OverviewSheetAt(layout, 0, 1000, {(at.xLeft + at.xRight) / 2, at.yBottom}), index);
    }
  }
}

TEST(OverviewLayout, TheGridScrollsJustEnoughToShowTheFramedSheet) {
  const OverviewLayout layout = LayOutOverview(1920, 1080, {640, 480});  // 7 by 4
  struct Case {
    LONG index, firstRow, shown;
  };
  // clang-format off
  const Case cases[] = {
      {0, 0, 0},   {27, 0, 0},  {28, 0, 1},  {34, 0, 1}, {35, 0, 2},
      {6, 3, 0},   {13, 3, 1},  {21, 3, 3},  {48, 3, 3}, {999, 0, 139}, {0, 139, 0},
  };
  // clang-format on
  for (const Case& c : cases)
    EXPECT_EQ(OverviewFirstRow(layout, c.index, c.firstRow), c.shown)
        << c.index << " from row " << c.firstRow;
}

TEST(OverviewLayout, AClickFindsTheSheetOfItsCell) {
  const OverviewLayout layout = LayOutOverview(1920, 1080, {640, 480});
  const RECTL first = OverviewPictureRect(layout, 0, 0);
  const RECTL second = OverviewPictureRect(layout, 0, 1);
  const RECTL below = OverviewPictureRect(layout, 0, 7);
  struct Case {
    POINTL at;
    LONG firstRow, count, index;
  };
  const Case cases[] = {
      {{first.xLeft, first.yTop - 1}, 0, 40, 0},
      {{second.xLeft + 3, second.yBottom - 20}, 0, 40, 1},  // on its number
      {{below.xRight - 1, below.yBottom}, 0, 40, 7},
      {{below.xLeft, below.yTop - 1}, 2, 40, 21},            // scrolled by two rows
      {{below.xLeft, below.yTop - 1}, 0, 5, -1},             // no sheet there
      {{first.xLeft, layout.title.yBottom + 2}, 0, 40, -1},  // the title
      {{2, first.yTop - 1}, 0, 40, -1},                      // the left margin
      {{first.xRight + 4, first.yTop - 1}, 0, 40, 0},        // the room right of a picture
  };
  for (const Case& c : cases)
    EXPECT_EQ(OverviewSheetAt(layout, c.firstRow, c.count, c.at), c.index)
        << "(" << c.at.x << ", " << c.at.y << ") from row " << c.firstRow;
}

class OverviewPictureTest : public ConsolePictureTest {
 protected:
  // The picture of sheet as the overview should show it: the sheet drawn as
  // the canvas shows it, shrunk by area.
  std::vector<LONG> Expected(const Sheet* sheet, SIZEL size) {
    RenderSheet(SheetCanvas.ps, sheet);
    ConsoleSurface expected;
    SizeConsoleSurface(expected, size.cx, size.cy);
    CopySmoothed(expected.ps, SheetCanvas.ps, kPage, RECTL{0, 0, size.cx, size.cy});
    std::vector<LONG> pels;
    for (LONG y = 0; y < size.cy; ++y)
      for (LONG x = 0; x < size.cx; ++x) {
        const POINTL at{x, y};
        pels.push_back(GpiQueryPelRGB(expected.ps, &at));
      }
    return pels;
  }

  OverviewPictures pictures_;
};

TEST_F(OverviewPictureTest, EverySheetShowsSmoothedInFileOrderWithItsNumberAndOneFrame) {
  Load(NumberedSheets(10, 21));
  SizeConsoleSurface(surface_, 1366, 768);  // 5 by 3
  OverviewState state{6, 0, SheetAt(2), kPage};
  DrawOverview(surface_, pictures_, state);
  const OverviewLayout layout = LayOutOverview(1366, 768, kPage);
  for (LONG index = 0; index < 10; ++index) {
    SCOPED_TRACE(index);
    const RECTL at = OverviewPictureRect(layout, 0, index);
    EXPECT_EQ(PelsIn(at), Expected(SheetAt(index), layout.picture));
    // The frame: yellow around the framed sheet, gray around the others.
    const std::vector<LONG> edge = PelsIn(RECTL{at.xLeft - 1, at.yTop, at.xRight + 1, at.yTop + 1});
    EXPECT_EQ(Count(edge, index == 6 ? kYellow : kDarkGray), static_cast<int>(edge.size()));
    // The number under it: in yellow for the sheet the audience sees.
    const std::vector<LONG> number =
        PelsIn(RECTL{at.xLeft, at.yBottom - 32, at.xRight, at.yBottom - 4});
    EXPECT_GT(Count(number, index == 2 ? kYellow : kWhite), 0);
    EXPECT_EQ(Count(number, index == 2 ? kWhite : kYellow), 0);
  }
  // Numbers 21 and 30 differ: each cell names its own sheet.
  const auto numberOf = [&](LONG index) {
    const RECTL at = OverviewPictureRect(layout, 0, index);
    return PelsIn(RECTL{at.xLeft, at.yBottom - 32, at.xRight, at.yBottom - 4});
  };
  EXPECT_NE(numberOf(0), numberOf(9));
  // The cells after the last sheet stay black.
  const std::vector<LONG> empty = PelsIn(OverviewPictureRect(layout, 0, 12));
  EXPECT_EQ(Count(empty, kBlack), static_cast<int>(empty.size()));
}

// The heading's place text is drawn in the code page it is made in: a UTF-8
// presentation's heading shows the same pels as an 850 one's, on a surface
// new to each (nothing drawn on it before set its code page).
TEST_F(OverviewPictureTest, HeadingOfAUtf8PresentationDrawsAsIts850Twin) {
  const auto headingShown = [&](std::uint16_t codePage) {
    Load(NumberedSheets(10, 1));
    presentation.codePage = codePage;
    ConsoleSurface surface;
    SizeConsoleSurface(surface, 1366, 768);
    OverviewPictures pictures;
    DrawOverview(surface, pictures, OverviewState{0, 0, SheetAt(0), kPage});
    const OverviewLayout layout = LayOutOverview(1366, 768, kPage);
    std::vector<LONG> pels;
    for (LONG y = layout.title.yBottom; y < layout.title.yTop; ++y)
      for (LONG x = layout.title.xLeft; x < layout.title.xRight; ++x) {
        const POINTL at{x, y};
        pels.push_back(GpiQueryPelRGB(surface.ps, &at));
      }
    return pels;
  };
  const std::vector<LONG> in850 = headingShown(pm::kCodePage850);
  const std::vector<LONG> inUtf8 = headingShown(pm::kCodePageUtf8);
  EXPECT_GT(Count(in850, kWhite), 100);
  EXPECT_TRUE(in850 == inUtf8) << "the heading's middle dot is drawn in another code page";
}

// A part of the overview drawn straight into a presentation space shows, in
// that part, the pels of the whole overview: the heading, a frame's ring, a
// band through a row of pictures, one picture, and the bands a paint of the
// whole view is cut into.
TEST_F(OverviewPictureTest, APartDrawnAloneShowsThePelsOfTheWhole) {
  Load(NumberedSheets(14, 3));
  const SIZEL area{1366, 768};
  OverviewState state{6, 0, SheetAt(2), kPage};
  SizeConsoleSurface(surface_, area.cx, area.cy);
  DrawOverview(surface_, pictures_, state);
  const OverviewLayout layout = LayOutOverview(area.cx, area.cy, kPage);
  const RECTL picture = OverviewPictureRect(layout, 0, 6);
  std::vector<RECTL> parts = {
      layout.title,
      {picture.xLeft - 6, picture.yBottom - 6, picture.xRight + 6, picture.yBottom},
      {0, picture.yBottom + 20, area.cx, picture.yBottom + 60},
      picture};
  const std::vector<RECTL> bands = OverviewBands(area, kPage);
  parts.insert(parts.end(), bands.begin(), bands.end());
  for (const RECTL& part : parts) {
    SCOPED_TRACE("part from (" + std::to_string(part.xLeft) + ", " + std::to_string(part.yBottom) +
                 ")");
    ConsoleSurface alone;
    SizeConsoleSurface(alone, area.cx, area.cy);
    DrawOverviewPart(alone.ps, area, part, alone, state);
    int differing = 0;
    for (LONG y = part.yBottom; y < part.yTop; ++y)
      for (LONG x = part.xLeft; x < part.xRight; ++x) {
        const POINTL at{x, y};
        differing += GpiQueryPelRGB(alone.ps, &at) != GpiQueryPelRGB(surface_.ps, &at);
      }
    EXPECT_EQ(differing, 0);
  }
  // The bands cover the view from the top down, one after the other.
  ASSERT_FALSE(bands.empty());
  EXPECT_EQ(bands.front().yTop, area.cy);
  EXPECT_EQ(bands.back().yBottom, 0);
  for (std::size_t i = 1; i < bands.size(); ++i) EXPECT_EQ(bands[i].yTop, bands[i - 1].yBottom);
  for (const RECTL& band : bands) {
    EXPECT_EQ(band.xLeft, 0);
    EXPECT_EQ(band.xRight, area.cx);
    EXPECT_LE(band.yTop - band.yBottom, layout.cellHeight);
  }
}

TEST_F(OverviewPictureTest, PicturesAreDrawnAsTheyComeIntoViewAndKept) {
  Load(NumberedSheets(1000));
  SizeConsoleSurface(surface_, 1920, 1080);  // 7 by 4: 28 show at once
  OverviewState state{0, 0, SheetAt(0), kPage};
  DrawOverview(surface_, pictures_, state);
  EXPECT_EQ(pictures_.draws(), 28u);
  DrawOverview(surface_, pictures_, state);
  EXPECT_EQ(pictures_.draws(), 28u) << "the pictures were drawn again";
  // One row further: seven new pictures; and back: none.
  state.selected = 28;
  state.firstRow = 1;
  DrawOverview(surface_, pictures_, state);
  EXPECT_EQ(pictures_.draws(), 35u);
  state.firstRow = 0;
  state.selected = 0;
  DrawOverview(surface_, pictures_, state);
  EXPECT_EQ(pictures_.draws(), 35u);
  // The far end: its pictures, kept within the bound.
  state.selected = 999;
  state.firstRow = OverviewFirstRow(LayOutOverview(1920, 1080, kPage), 999, 0);
  DrawOverview(surface_, pictures_, state);
  const OverviewLayout layout = LayOutOverview(1920, 1080, kPage);
  EXPECT_EQ(PelsIn(OverviewPictureRect(layout, state.firstRow, 999)),
            Expected(SheetAt(999), layout.picture));
  for (int row = 0; row < 70; ++row) {
    state.firstRow = row * 2;
    DrawOverview(surface_, pictures_, state);
  }
  EXPECT_LE(pictures_.kept(), pictures_.limit());
  EXPECT_GE(pictures_.kept(), 28u);
  // Forgotten pictures are drawn afresh.
  pictures_.Forget();
  EXPECT_EQ(pictures_.kept(), 0u);
  const std::size_t before = pictures_.draws();
  state.firstRow = 0;
  DrawOverview(surface_, pictures_, state);
  EXPECT_EQ(pictures_.draws(), before + 28);
}

TEST_F(ConsolePictureTest, KeyTableShowsEveryRowAndFitsSmallSurfaces) {
  std::vector<KeyHelpRow> rows;
  for (int i = 0; i < 18; ++i) {
    if (i == 9) rows.push_back({"", "A heading"});  // white, at the left
    rows.push_back({"Key " + std::to_string(i), "does thing number " + std::to_string(i)});
  }
  for (const SIZEL size : {SIZEL{1920, 1080}, SIZEL{800, 600}, SIZEL{640, 360}}) {
    SCOPED_TRACE(std::to_string(size.cx) + "x" + std::to_string(size.cy));
    SizeConsoleSurface(surface_, size.cx, size.cy);
    DrawKeyHelp(surface_, rows);
    const std::vector<LONG> all = PelsIn(RECTL{0, 0, size.cx, size.cy});
    // Keys in yellow, what they do in white; nothing else but black and
    // the gray closing line.
    EXPECT_GT(Count(all, kYellow), 0);
    EXPECT_GT(Count(all, kWhite), 0);
    EXPECT_EQ(Count(all, kYellow) + Count(all, kWhite) + Count(all, kBlack) + Count(all, 0xCCCCCC),
              static_cast<int>(all.size()));
    // Eighteen rows of yellow keys, the last above the bottom margin: count
    // the runs of rows with yellow in them.
    int runs = 0;
    bool above = false;
    LONG lowest = size.cy;
    for (LONG y = size.cy - 1; y >= 0; --y) {
      const std::vector<LONG> row = PelsIn(RECTL{0, y, size.cx, y + 1});
      const bool yellow = Count(row, kYellow) > 0;
      if (yellow && !above) ++runs;
      if (yellow) lowest = y;
      above = yellow;
    }
    EXPECT_EQ(runs, 18);
    EXPECT_GE(lowest, 8);
  }
  // A row's text changes its pels.
  SizeConsoleSurface(surface_, 1920, 1080);
  DrawKeyHelp(surface_, rows);
  const std::vector<LONG> before = PelsIn(RECTL{0, 0, 1920, 1080});
  rows[17].does = "something else";
  DrawKeyHelp(surface_, rows);
  EXPECT_NE(PelsIn(RECTL{0, 0, 1920, 1080}), before);
}

}  // namespace
