// The pen end to end on the offscreen platform: D and a drag of button 1
// draw red strokes at their points on the audience's view and on the
// console's current sheet, without a step; the ink stays with its sheet
// across steps and jumps; the eraser takes a stroke away and Delete all of
// the sheet's ink.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <QImage>

#include "console/console.h"
#include "presentation/model.h"
#include "shell/console_window.h"
#include "shell/presenting.h"
#include "tests/shell/running_program.h"
#include "tests/support/window/window_hooks.h"

namespace {

// Three sheets in blue, green and blue lines on white: no red but the ink.
const std::string kTalk = "title Ink\nsize 320,240\n" + SheetEntries(1, 2, "blue", "One.") +
                          SheetEntries(2, 3, "green", "Two.") + SheetEntries(3, 0, "blue", nullptr);

HWND ConsoleClient() { return ClientOfFrameForTesting(ConsoleFrame()); }

MPARAM At(POINTL at) { return MPFROM2SHORT(static_cast<USHORT>(at.x), static_cast<USHORT>(at.y)); }

// The audience view's pel in the middle of a page pel's block.
POINTL OnView(const RunningProgram& app, POINTL pagePel) {
  const QImage view = app.Screen();
  const PagePlacement placed = PlacePage({320, 240}, {view.width(), view.height()});
  return {placed.x + pagePel.x * placed.scale + placed.scale / 2,
          placed.y + pagePel.y * placed.scale + placed.scale / 2};
}

// A drag of button 1 through the page pels, as the window gets it.
void Drag(RunningProgram& app, const std::vector<POINTL>& pagePels) {
  const HWND client = app.client();
  WinPostMsg(client, WM_BUTTON1DOWN, At(OnView(app, pagePels.front())), 0);
  app.Settle();
  for (std::size_t i = 1; i < pagePels.size(); ++i)
    WinSendMsg(client, WM_MOUSEMOVE, At(OnView(app, pagePels[i])), 0);
  WinPostMsg(client, WM_BUTTON1UP, At(OnView(app, pagePels.back())), 0);
  app.Settle();
}

QRgb ViewPel(const QImage& view, POINTL at) {
  return view.pixel(static_cast<int>(at.x), view.height() - 1 - static_cast<int>(at.y)) & 0xFFFFFF;
}

// The page pels of a stroke's points and those halfway between them that
// show red on the canvas, on the audience's view (the whole pel's block)
// and on the console's current sheet (where it shows the page at a whole
// scale); the count of points that do not.
int InkMissing(RunningProgram& app, const std::vector<POINTL>& pagePels) {
  std::vector<POINTL> points = pagePels;
  for (std::size_t i = 1; i < pagePels.size(); ++i)
    points.push_back({(pagePels[i - 1].x + pagePels[i].x) / 2, (pagePels[i - 1].y + pagePels[i].y) / 2});
  const QImage view = app.Screen();
  const PagePlacement placed = PlacePage({320, 240}, {view.width(), view.height()});
  QImage console;
  ConsoleLayout layout;
  if (ConsoleOpen()) {
    console = ClientImageForTesting(ConsoleClient());
    layout = LayOutConsole(console.width(), console.height(), {320, 240});
  }
  int missing = 0;
  for (const POINTL p : points) {
    bool red = app.CanvasPel(p.x, p.y) == CLR_RED;
    for (LONG dy = 0; dy < placed.scale; ++dy)
      for (LONG dx = 0; dx < placed.scale; ++dx)
        red = red && ViewPel(view, {placed.x + p.x * placed.scale + dx, placed.y + p.y * placed.scale + dy}) == 0xFF0000;
    if (!console.isNull() && layout.scale >= 1)
      red = red && ViewPel(console, {layout.current.xLeft + p.x * layout.scale,
                                     layout.current.yBottom + p.y * layout.scale}) == 0xFF0000;
    missing += !red;
  }
  return missing;
}

int RedOnCanvas(const RunningProgram& app) { return app.CountCanvasPels(CLR_RED); }

const std::vector<POINTL> kStroke = {{40, 40}, {80, 60}, {120, 60}, {160, 100}};
const std::vector<POINTL> kOther = {{200, 200}, {260, 180}};

TEST(Pen, ADragDrawsAtItsPointsOnBothViewsWithoutAStep) {
  const std::string path = WriteTestFile("ink.tvx", kTalk);
  RunTavoluxWithArguments({"--present", "--console", path}, [&](RunningProgram& app) {
    ASSERT_EQ(RedOnCanvas(app), 0);
    // Without the pen a drag steps, and draws nothing.
    Drag(app, kOther);
    EXPECT_EQ(app.CurrentSheetNumber(), 2);
    EXPECT_EQ(RedOnCanvas(app), 0);
    app.PressKey(Qt::Key_Left);
    app.PressKey(Qt::Key_D, Qt::NoModifier, "d");
    Drag(app, kStroke);
    EXPECT_EQ(app.CurrentSheetNumber(), 1) << "the pen's button stepped";
    EXPECT_EQ(InkMissing(app, kStroke), 0);
    // Nothing red far from the stroke.
    EXPECT_NE(app.CanvasPel(40, 100), CLR_RED);
    EXPECT_NE(app.CanvasPel(300, 20), CLR_RED);
  });
}

// The ink of each sheet comes back with it, by steps, by Home and End, by
// the typed number and by the overview; other sheets show none of it.
TEST(Pen, InkStaysWithItsSheetAcrossStepsAndJumps) {
  const std::string path = WriteTestFile("ink.tvx", kTalk);
  RunTavoluxWithArguments({"--present", "--console", path}, [&](RunningProgram& app) {
    app.PressKey(Qt::Key_D, Qt::NoModifier, "d");
    Drag(app, kStroke);
    app.PressKey(Qt::Key_Right);
    ASSERT_EQ(app.CurrentSheetNumber(), 2);
    EXPECT_EQ(RedOnCanvas(app), 0) << "sheet 1's ink on sheet 2";
    Drag(app, kOther);
    EXPECT_EQ(InkMissing(app, kOther), 0);
    struct MoveCase {
      const char* name;
      std::vector<std::pair<int, const char*>> keys;
      int sheet;
      const std::vector<POINTL>* ink;  // none: no ink
    };
    const MoveCase cases[] = {
        {"back a step", {{Qt::Key_Left, ""}}, 1, &kStroke},
        {"on a step", {{Qt::Key_Right, ""}}, 2, &kOther},
        {"End", {{Qt::Key_End, ""}}, 3, nullptr},
        {"Home", {{Qt::Key_Home, ""}}, 1, &kStroke},
        {"typed 2", {{Qt::Key_2, "2"}, {Qt::Key_Return, ""}}, 2, &kOther},
        {"the overview's first", {{Qt::Key_Tab, ""}, {Qt::Key_Home, ""}, {Qt::Key_Return, ""}}, 1, &kStroke},
    };
    for (const MoveCase& c : cases) {
      SCOPED_TRACE(c.name);
      for (const auto& [key, text] : c.keys) app.PressKey(key, Qt::NoModifier, text);
      ASSERT_EQ(app.CurrentSheetNumber(), c.sheet);
      if (c.ink)
        EXPECT_EQ(InkMissing(app, *c.ink), 0);
      else
        EXPECT_EQ(RedOnCanvas(app), 0);
      if (c.ink == &kStroke) {
        EXPECT_NE(app.CanvasPel(kOther[0].x, kOther[0].y), CLR_RED);
      }
    }
  });
}

// E and a click on a stroke take it away and leave the other; Delete takes
// the rest; the sheet is as it was without ink.
TEST(Pen, TheEraserTakesAStrokeAwayAndDeleteAllOfTheSheetsInk) {
  const std::string path = WriteTestFile("ink.tvx", kTalk);
  RunTavoluxWithArguments({"--present", path}, [&](RunningProgram& app) {
    const std::vector<LONG> clean = app.Canvas();
    app.PressKey(Qt::Key_D, Qt::NoModifier, "d");
    Drag(app, kStroke);
    Drag(app, kOther);
    app.PressKey(Qt::Key_E, Qt::NoModifier, "e");
    Drag(app, {{120, 61}});
    EXPECT_EQ(app.CurrentSheetNumber(), 1);
    EXPECT_NE(app.CanvasPel(80, 60), CLR_RED) << "the stroke under the eraser stayed";
    EXPECT_EQ(InkMissing(app, kOther), 0) << "the eraser took the other stroke";
    app.PressKey(Qt::Key_Delete);
    EXPECT_EQ(app.Canvas(), clean);
    app.PressKey(Qt::Key_Right);
    app.PressKey(Qt::Key_Left);
    EXPECT_EQ(app.Canvas(), clean) << "cleared ink came back";
  });
}

}  // namespace
