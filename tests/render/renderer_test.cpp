// SPDX-License-Identifier: MIT
// The sheet renderer on the real canvas: every case renders a sheet built
// by hand and compares the canvas, pel for pel, with the same glyphs and
// discs drawn at the places the layout arithmetic gives.
#include <gtest/gtest.h>

#include <deque>
#include <limits>
#include <string>
#include <vector>

#include "fonts/fonts.h"
#include "presentation/model.h"
#include "canvas/canvas.h"
#include "canvas/page_background.h"
#include "render/renderer.h"
#include "tests/support/canvas_pels.h"

namespace render_test {
namespace {

struct LineRecipe {
  char align;
  LONG ascent;  // y of the top left point of the text box
  LONG width;   // x of the bottom right point
  LONG colour;
  std::uint16_t shadow = 0;
  std::uint16_t depth = 0;
};

// One drawing the renderer is expected to make, in order.
struct Op {
  enum Kind { kText, kDisc } kind;
  int line;  // whose text and font
  LONG x;
  LONG y;
  LONG colour;
  LONG radius = 0;  // discs only
};

Op Text(int line, LONG x, LONG y, LONG colour) { return {Op::kText, line, x, y, colour}; }
Op Disc(int line, LONG x, LONG y, LONG radius, LONG colour) {
  return {Op::kDisc, line, x, y, colour, radius};
}

struct RenderCase {
  const char* name;
  LONG pageWidth;
  LONG pageHeight;
  std::uint16_t mode;
  std::vector<LineRecipe> lines;
  std::vector<Op> expected;
};

void PrintTo(const RenderCase& c, std::ostream* os) { *os << c.name; }

constexpr LONG R = CLR_RED, B = CLR_BLUE, K = CLR_BLACK, G = CLR_DARKGREEN;
constexpr LONG kLowest = std::numeric_limits<LONG>::min();

// clang-format off
const RenderCase kCases[] = {
    {"CentredTakesHalfTheRoomLeft", 640, 480, 0, {{'C', 20, 100, R}}, {Text(0, 270, 445, R)}},
    {"LeftWithBulletPutsTheDiscInTheMargin", 640, 480, 'B', {{'L', 20, 100, B}},
     {Disc(0, 16, 450, 3, B), Text(0, 28, 445, B)}},
    // An ascent of 15 gives r = 5: the disc's radius r / 2 rounds down to 2.
    {"OddBulletRadiusRoundsDown", 640, 480, 'B', {{'L', 15, 100, R}},
     {Disc(0, 15, 455, 2, R), Text(0, 25, 452, R)}},
    {"LeftWithoutBulletSheet", 640, 480, 'b', {{'L', 20, 100, B}}, {Text(0, 10, 445, B)}},
    {"Right", 640, 480, 0, {{'R', 20, 100, R}}, {Text(0, 530, 445, R)}},
    {"RightOnANarrowPage", 300, 480, 0, {{'R', 20, 100, R}}, {Text(0, 190, 445, R)}},
    {"WiderThanThePageTruncatesTowardZero", 640, 480, 0, {{'C', 20, 643, R}, {'C', 20, 645, B}},
     {Text(0, -1, 445, R), Text(1, -2, 415, B)}},
    {"AscentOf13StepsBy16AndThen3", 640, 480, 0, {{'C', 13, 100, R}, {'C', 20, 100, B}},
     {Text(0, 270, 454, R), Text(1, 270, 426, B)}},
    {"LowerCaseAlignKeepsThePreviousX", 640, 480, 0, {{'R', 20, 100, R}, {'l', 13, 50, B}},
     {Text(0, 530, 445, R), Text(1, 530, 424, B)}},
    {"UnknownAlignKeepsXOverSeveralLines", 640, 480, 'B',
     {{'L', 20, 100, R}, {'c', 20, 300, B}, {'?', 20, 10, G}},
     {Disc(0, 16, 450, 3, R), Text(0, 28, 445, R), Text(1, 28, 415, B), Text(2, 28, 385, G)}},
    {"FirstLineOfUnknownAlignStartsAtTheMargin", 640, 480, 0, {{'x', 20, 100, R}},
     {Text(0, 10, 445, R)}},
    {"BulletSheetCentreAndRightGetNoBullet", 640, 480, 'B',
     {{'C', 20, 100, R}, {'R', 20, 100, B}}, {Text(0, 270, 445, R), Text(1, 530, 415, B)}},
    {"TinyAscentGivesARadiusZeroBullet", 640, 480, 'B', {{'L', 2, 10, R}},
     {Disc(0, 10, 468, 0, R), Text(0, 10, 468, R)}},
    {"BulletOfALaterLineUsesItsTop", 640, 480, 'B', {{'C', 20, 100, R}, {'L', 30, 100, B}},
     {Text(0, 270, 445, R), Disc(1, 20, 410, 5, B), Text(1, 40, 403, B)}},
    {"ShadowThenDepthFarToNearThenText", 640, 480, 0, {{'C', 20, 100, R, 2, 3}},
     {Text(0, 272, 443, K), Text(0, 273, 442, K), Text(0, 272, 443, K), Text(0, 271, 444, K),
      Text(0, 270, 445, R)}},
    {"ShadowOnly", 640, 480, 0, {{'L', 20, 100, B, 1, 0}},
     {Text(0, 11, 444, K), Text(0, 10, 445, B)}},
    {"PageOfZeroByZeroShowsOnlyTheBackground", 0, 0, 'B', {{'C', 20, 100, R}, {'L', 20, 100, B}},
     {}},
    // The first line's baseline lies at 565, above the canvas: no trace of it.
    {"TallPageClipsAboveTheCanvas", 640, 600, 0, {{'C', 20, 100, R}, {'C', 100, 100, B}},
     {Text(1, 270, 435, B)}},
    {"SheetWithoutLines", 640, 480, 'B', {}, {}},
    // The layout arithmetic is 32-bit: a page width near the bottom of the
    // range less a huge text width wraps around onto the canvas.
    {"CentringWrapsAt32Bits", kLowest + 50, 480, 0, {{'C', 20, 2147483158, R}},
     {Text(0, 270, 445, R)}},
    {"RightAlignmentWrapsAt32Bits", kLowest + 50, 480, 0, {{'R', 20, 2147483158, B}},
     {Text(0, 530, 445, B)}},
    // The first top wraps from the bottom of the range to the top of it.
    {"TopWrapsAt32Bits", kLowest + 5, kLowest + 5, 'B', {{'L', 20, 100, R}, {'C', 20, 100, B}},
     {}},
    {"EffectsPastTheLastPelWrapAt32Bits", 2147483647, 480, 0,
     {{'R', 20, 0, R, 60000, 3000}}, {}},
    {"BulletOfTheLowestTopWrapsAt32Bits", 640, 480, 'B', {{'L', kLowest, 100, R}}, {}},
};
// clang-format on

// The fonts the lines use, by line: bitmap and scaled, upright and italic.
struct FakeFont {
  const char* face;
  std::uint16_t point;
  std::uint16_t typeBits;
};
constexpr FakeFont kLineFonts[] = {
    {"Helv", 18, FATTR_SEL_BOLD}, {"Tms Rmn", 20, FATTR_SEL_ITALIC}, {"Courier", 12, 0}};

class RendererTest : public ::testing::TestWithParam<RenderCase> {
 protected:
  static void SetUpTestSuite() { EnsureCanvas(); }
  // No page bitmap: the background is the plain erase.
  void SetUp() override { PageBackground.loaded = 0; }
  void TearDown() override {
    presentation.width = 0;
    presentation.height = 0;
  }

  // Builds the case's sheet out of lines owned by the fixture.
  const Sheet& BuildSheet(const RenderCase& c) {
    sheet.mode = c.mode;
    Line** tail = &sheet.lines;
    for (std::size_t i = 0; i < c.lines.size(); ++i) {
      const LineRecipe& wanted = c.lines[i];
      const FakeFont& font = kLineFonts[i % std::size(kLineFonts)];
      Line& line = lines.emplace_back();
      line.text = texts.emplace_back("Tavolux" + std::to_string(i));
      line.colour = wanted.colour;
      line.font = ObtainFont(SheetCanvas.ps, font.face, font.point, font.typeBits);
      line.align = static_cast<std::uint8_t>(wanted.align);
      line.textBox = TextBox(wanted.width, wanted.ascent, -wanted.ascent / 4);
      line.measured = true;
      line.shadow = wanted.shadow;
      line.depth = wanted.depth;
      EXPECT_NE(line.font, nullptr);
      *tail = &line;
      tail = &line.next;
    }
    return sheet;
  }

  // Leaves something on the canvas that the renderer has to erase.
  static void Scribble() {
    GpiSetColor(SheetCanvas.ps, CLR_PINK);
    const POINTL centre{320, 240};
    GpiMove(SheetCanvas.ps, &centre);
    GpiFullArc(SheetCanvas.ps, DRO_FILL, MAKEFIXED(400, 0));
  }

  void DrawExpected(const RenderCase& c) {
    const HPS ps = SheetCanvas.ps;
    GpiErase(ps);
    for (const Op& op : c.expected) {
      GpiSetColor(ps, op.colour);
      const POINTL at{op.x, op.y};
      if (op.kind == Op::kDisc) {
        GpiMove(ps, &at);
        GpiFullArc(ps, DRO_FILL, MAKEFIXED(op.radius, 0));
      } else {
        const Line& line = lines[static_cast<std::size_t>(op.line)];
        SelectFont(ps, line.font);
        GpiCharStringAt(ps, &at, static_cast<LONG>(line.text.size()), line.text.data());
      }
    }
  }

  Sheet sheet;
  std::deque<Line> lines;
  std::deque<std::string> texts;  // the lines' texts
};

TEST_P(RendererTest, DrawsWhereTheLayoutPutsIt) {
  const RenderCase& c = GetParam();
  presentation.width = c.pageWidth;
  presentation.height = c.pageHeight;
  const Sheet& built = BuildSheet(c);

  Scribble();
  RenderSheet(SheetCanvas.ps, &built);
  const std::vector<LONG> rendered = CanvasPels(SheetCanvas.ps);

  DrawExpected(c);
  const std::vector<LONG> expected = CanvasPels(SheetCanvas.ps);

  EXPECT_EQ(CountPels(rendered, CLR_PINK), 0) << "the canvas was not erased";
  // Every colour that an expected drawing uses shows up (in the tall-page
  // case the visible second line proves that the first left no trace).
  for (const Op& op : c.expected) {
    if (op.y > 0 && op.y < kCanvasHeight && op.x < kCanvasWidth) {
      EXPECT_GT(CountPels(rendered, op.colour == CLR_BLACK ? 7 : op.colour), 0) << op.colour;
    }
  }
  if (c.expected.empty()) {
    EXPECT_EQ(CountPels(rendered, CLR_BACKGROUND), kCanvasWidth * kCanvasHeight);
  }

  std::size_t differing = 0;
  for (std::size_t i = 0; i < rendered.size(); ++i)
    if (rendered[i] != expected[i]) ++differing;
  EXPECT_EQ(differing, 0u);
}

INSTANTIATE_TEST_SUITE_P(Sheets, RendererTest, ::testing::ValuesIn(kCases),
                         [](const auto& test) { return std::string(test.param.name); });

// The bullet of a left-aligned line of ascent 20, read pel by pel: a disc of radius 3
// around (16, 450) in the line's colour, clear of the text at x = 28.
TEST(RendererBulletTest, DiscLiesAtTheMarginInTheLinesColour) {
  EnsureCanvas();
  PageBackground.loaded = 0;
  presentation.width = 640;
  presentation.height = 480;
  Line line;
  line.text = "Bullet";
  line.colour = CLR_DARKRED;
  line.font = ObtainFont(SheetCanvas.ps, "Helv", 12, 0);
  line.align = 'L';
  line.textBox = TextBox(100, 20, -4);
  line.measured = true;
  Sheet sheet;
  sheet.mode = 'B';
  sheet.lines = &line;

  RenderSheet(SheetCanvas.ps, &sheet);
  EXPECT_EQ(PelAt(SheetCanvas.ps, 16, 450), CLR_DARKRED);
  for (const POINTL off : {POINTL{16, 450}, POINTL{15, 449}, POINTL{17, 451}})
    EXPECT_EQ(PelAt(SheetCanvas.ps, off.x, off.y), CLR_DARKRED);
  for (const POINTL away : {POINTL{11, 450}, POINTL{21, 450}, POINTL{16, 455}, POINTL{16, 445}})
    EXPECT_EQ(PelAt(SheetCanvas.ps, away.x, away.y), CLR_BACKGROUND) << away.x << "," << away.y;
  // Nothing of the line lies left of the text start but the disc.
  int inkLeftOfText = 0;
  for (LONG x = 0; x < 28; ++x)
    for (LONG y = 400; y < 480; ++y)
      if (PelAt(SheetCanvas.ps, x, y) != CLR_BACKGROUND) ++inkLeftOfText;
  EXPECT_GT(inkLeftOfText, 0);
  EXPECT_LE(inkLeftOfText, 7 * 7);
  presentation.width = 0;
  presentation.height = 0;
}

}  // namespace
}  // namespace render_test
