// SPDX-License-Identifier: MIT
// The pen end to end on the offscreen platform: D and a drag of button 1
// draw red strokes at their points on the audience's view and on the
// console's current sheet, without a step; the ink stays with its sheet
// across steps and jumps; the eraser takes a stroke away and Delete all of
// the sheet's ink.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <QImage>

#include "console/console.h"
#include "presentation/model.h"
#include "render/ink.h"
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
    points.push_back(
        {(pagePels[i - 1].x + pagePels[i].x) / 2, (pagePels[i - 1].y + pagePels[i].y) / 2});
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
        red = red && ViewPel(view, {placed.x + p.x * placed.scale + dx,
                                    placed.y + p.y * placed.scale + dy}) == 0xFF0000;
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

// The console's pel over a page pel of its current sheet, wherever the
// layout puts it and at whatever scale.
POINTL OnConsole(POINTL pagePel) {
  SWP size{};
  WinQueryWindowPos(ConsoleClient(), &size);
  const ConsoleLayout layout = LayOutConsole(size.cx, size.cy, {320, 240});
  const LONG width = layout.current.xRight - layout.current.xLeft;
  const LONG height = layout.current.yTop - layout.current.yBottom;
  return {layout.current.xLeft + (pagePel.x * width + width / 2) / 320,
          layout.current.yBottom + (pagePel.y * height + height / 2) / 240};
}

// A drag of button 1 over the console's current sheet, through the page
// pels, and one that starts beside the sheet.
void DragOnConsole(RunningProgram& app, const std::vector<POINTL>& pagePels) {
  const HWND console = ConsoleClient();
  WinPostMsg(console, WM_BUTTON1DOWN, At(OnConsole(pagePels.front())), 0);
  app.Settle();
  for (std::size_t i = 1; i < pagePels.size(); ++i)
    WinSendMsg(console, WM_MOUSEMOVE, At(OnConsole(pagePels[i])), 0);
  WinPostMsg(console, WM_BUTTON1UP, At(OnConsole(pagePels.back())), 0);
  app.Settle();
}

// With the pen on, a drag over the console's current sheet draws on the
// audience's sheet at the same page pels, shown on both views, without a
// step; beside the current sheet the console draws nothing.
TEST(Pen, ADragOverTheConsolesCurrentSheetDrawsOnTheAudiencesSheet) {
  const std::string path = WriteTestFile("ink.tvx", kTalk);
  RunTavoluxWithArguments({"--present", "--console", path}, [&](RunningProgram& app) {
    app.PressKey(Qt::Key_D, Qt::NoModifier, "d");
    DragOnConsole(app, kStroke);
    EXPECT_EQ(app.CurrentSheetNumber(), 1) << "the pen's button stepped";
    EXPECT_EQ(InkMissing(app, kStroke), 0);
    EXPECT_NE(app.CanvasPel(40, 100), CLR_RED);
    // Beside the sheet (the console's notes, below it) nothing is drawn.
    const int red = RedOnCanvas(app);
    SWP size{};
    WinQueryWindowPos(ConsoleClient(), &size);
    const ConsoleLayout layout = LayOutConsole(size.cx, size.cy, {320, 240});
    const POINTL beside{(layout.notes.xLeft + layout.notes.xRight) / 2,
                        (layout.notes.yBottom + layout.notes.yTop) / 2};
    WinPostMsg(ConsoleClient(), WM_BUTTON1DOWN, At(beside), 0);
    app.Settle();
    WinSendMsg(ConsoleClient(), WM_MOUSEMOVE, At({beside.x + 30, beside.y + 10}), 0);
    WinPostMsg(ConsoleClient(), WM_BUTTON1UP, At({beside.x + 30, beside.y + 10}), 0);
    app.Settle();
    EXPECT_EQ(RedOnCanvas(app), red) << "a drag beside the current sheet drew";
    EXPECT_EQ(app.CurrentSheetNumber(), 1);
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
    // clang-format off
    const MoveCase cases[] = {
        {"back a step", {{Qt::Key_Left, ""}}, 1, &kStroke},
        {"on a step", {{Qt::Key_Right, ""}}, 2, &kOther},
        {"End", {{Qt::Key_End, ""}}, 3, nullptr},
        {"Home", {{Qt::Key_Home, ""}}, 1, &kStroke},
        {"typed 2", {{Qt::Key_2, "2"}, {Qt::Key_Return, ""}}, 2, &kOther},
        {"the overview's first", {{Qt::Key_Tab, ""}, {Qt::Key_Home, ""}, {Qt::Key_Return, ""}}, 1, &kStroke},
    };
    // clang-format on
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

std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// --ink: the strokes, the eraser's work and Delete go to the file as they
// happen, and a talk started again with it shows each sheet's ink.
TEST(InkFile, TheTalksInkComesBackWhenItStartsAgain) {
  const std::string path = WriteTestFile("ink.tvx", kTalk);
  const std::string ink = TestDirectory() + "/talk.ink";
  std::filesystem::remove(ink);
  RunTavoluxWithArguments({"--present", "--ink", ink, path}, [&](RunningProgram& app) {
    app.PressKey(Qt::Key_D, Qt::NoModifier, "d");
    Drag(app, kStroke);
    Drag(app, {{10, 200}, {30, 220}});
    app.PressKey(Qt::Key_E, Qt::NoModifier, "e");
    Drag(app, {{20, 210}});
    app.PressKey(Qt::Key_E, Qt::NoModifier, "e");
    app.PressKey(Qt::Key_Right);
    Drag(app, kOther);
    app.PressKey(Qt::Key_End);
    Drag(app, {{100, 100}, {110, 100}});
    app.PressKey(Qt::Key_Delete);
  });
  const std::string text = ReadAll(ink);
  EXPECT_EQ(text.substr(0, 14), "tavolux ink 1\n");
  EXPECT_NE(text.find("stroke 1 red 1 40,40 80,60 120,60 160,100\n"), std::string::npos) << text;
  EXPECT_NE(text.find("erase 1 1\n"), std::string::npos) << text;
  EXPECT_NE(text.find("clear 3\n"), std::string::npos) << text;
  std::string errors;
  RunTavoluxWithArguments(
      {"--present", "--ink", ink, path},
      [&](RunningProgram& app) {
        EXPECT_EQ(InkMissing(app, kStroke), 0) << "sheet 1's stroke did not come back";
        EXPECT_NE(app.CanvasPel(20, 210), CLR_RED) << "the erased stroke came back";
        app.PressKey(Qt::Key_Right);
        EXPECT_EQ(InkMissing(app, kOther), 0) << "sheet 2's stroke did not come back";
        app.PressKey(Qt::Key_End);
        EXPECT_EQ(RedOnCanvas(app), 0) << "cleared ink came back";
      },
      &errors);
  EXPECT_EQ(errors, "");
}

// A broken ink file is refused with its line and what is wrong, on the
// error stream; the talk goes on without ink, and the file is left as it
// was. A last line cut short (a kill while writing) is no fault: the lines
// before it count, and it is cut off before the next change.
TEST(InkFile, ABrokenFileIsRefusedWithItsLineAndLeftAlone) {
  struct FileCase {
    const char* name;
    std::string text;
    std::string message;  // empty: read
  };
  const std::string head = "tavolux ink 1\n";
  const FileCase cases[] = {
      {"no first line", "stroke 1 red 1 4,4\n", "line 1: the first line is not \"tavolux ink 1\""},
      {"an unknown entry", head + "paint 1 red\n",
       "line 2: 'paint' is none of stroke, erase and clear"},
      {"a point of letters", head + "stroke 1 red 1 4,4 x,5\n",
       "line 2: the point 'x,5' is no X,Y of numbers from 0 to 32767"},
      {"a radius too large", head + "stroke 1 red 99 4,4\n",
       "line 2: the radius '99' is no number from 1 to 32"},
      {"an unknown colour", head + "stroke 2 mauve 1 4,4\n",
       "line 2: 'mauve' is none of the ink's colours"},
      {"an erase of no stroke", head + "stroke 1 red 1 4,4\nerase 1 1\n",
       "line 3: sheet 1 has no stroke 1"},
      {"a sheet beyond", head + "clear 40000\n",
       "line 2: the sheet number '40000' is no number from -32768 to 32767"},
      {"a binary file", std::string("\x89PNG\r\n\x1a\n\0\0", 10),
       "line 1: the first line is not \"tavolux ink 1\""},
      {"a last line cut short",
       head + "stroke 1 red 1 40,40 80,60 120,60 160,100\nstroke 1 red 1 2", ""},
  };
  const std::string path = WriteTestFile("ink.tvx", kTalk);
  for (const FileCase& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string ink = WriteTestFile("broken.ink", c.text);
    std::string errors;
    RunTavoluxWithArguments(
        {"--present", "--ink", ink, path},
        [&](RunningProgram& app) {
          EXPECT_EQ(app.CurrentSheetNumber(), 1) << "the presentation is not shown";
          app.PressKey(Qt::Key_D, Qt::NoModifier, "d");
          Drag(app, kOther);
          EXPECT_EQ(InkMissing(app, kOther), 0) << "the pen does not draw";
          if (c.message.empty()) {
            EXPECT_EQ(InkMissing(app, kStroke), 0) << "the whole lines' ink is gone";
          }
        },
        &errors);
    if (c.message.empty()) {
      EXPECT_EQ(errors, "");
      EXPECT_EQ(ReadAll(ink), head + "stroke 1 red 1 40,40 80,60 120,60 160,100\n" +
                                  "stroke 1 red 1 200,200 260,180\n");
    } else {
      EXPECT_EQ(errors,
                "tavolux: ink file " + ink + " " + c.message + "; the pen's ink is not kept\n");
      EXPECT_EQ(ReadAll(ink), c.text) << "the broken file was written";
    }
  }
}

}  // namespace
