// SPDX-License-Identifier: MIT
// The laser pointer end to end on the offscreen platform: L turns it on,
// the mouse over the audience's view or over the console's current sheet
// puts a red dot with a soft edge there, and every other pel stays as the
// audience saw it; it goes with L, or when the mouse rests two seconds.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include <QImage>
#include <QWidget>

#include "console/console.h"
#include "presentation/model.h"
#include "shell/console_window.h"
#include "shell/pointing.h"
#include "shell/presenting.h"
#include "tests/shell/running_program.h"
#include "tests/support/window/window_hooks.h"

namespace {

// A 320 by 240 page of two sheets, blue and green lines.
const std::string kTalk = "title Points\nsize 320,240\n" + SheetEntries(1, 2, "blue", "Note one.") +
                          SheetEntries(2, 0, "green", nullptr);

HWND ConsoleClient() { return ClientOfFrameForTesting(ConsoleFrame()); }

void MoveMouse(HWND client, POINTL at) {
  WinSendMsg(client, WM_MOUSEMOVE,
             MPFROM2SHORT(static_cast<USHORT>(at.x), static_cast<USHORT>(at.y)), 0);
}

QRgb Pel(const QImage& image, LONG x, LONG y) {
  return image.pixel(static_cast<int>(x), image.height() - 1 - static_cast<int>(y)) & 0xFFFFFF;
}

// Pels of `shown` that break the dot's rule around centre (client pels,
// lower-left origin) over `before`: pure red out to two thirds of the
// radius, the pels before from the radius on, and between them no less
// red and no more green and blue than before. The first few go to the log.
int BreakTheDot(const QImage& shown, const QImage& before, POINTL centre, LONG radius) {
  int broken = 0;
  for (LONG y = 0; y < shown.height(); ++y)
    for (LONG x = 0; x < shown.width(); ++x) {
      const double d = std::hypot(double(x - centre.x), double(y - centre.y));
      const QRgb now = Pel(shown, x, y);
      const QRgb was = Pel(before, x, y);
      bool ok = true;
      if (d <= radius * 2.0 / 3.0)
        ok = now == 0xFF0000;
      else if (d >= radius)
        ok = now == was;
      else
        ok = qRed(now) >= qRed(was) && qGreen(now) <= qGreen(was) && qBlue(now) <= qBlue(was);
      if (!ok && ++broken <= 5)
        ADD_FAILURE() << "pel " << x << "," << y << " at " << d << " is " << std::hex << now
                      << " over " << was;
    }
  return broken;
}

// The dot's radius on a view: 1.5 % of its height across, rounded.
LONG DotRadius(const QImage& view) { return std::lround(view.height() * 0.015 / 2); }

TEST(LaserPointer, TheDotFollowsTheMouseOverTheAudiencesView) {
  struct PointCase {
    const char* name;
    POINTL at;
  };
  const PointCase cases[] = {
      {"on the page", {400, 300}},
      {"on a line of the page", {140, 400}},
      {"on the black beside the page", {40, 250}},
      {"cut by the view's corner", {2, 597}},
  };
  const std::string path = WriteTestFile("points.tvx", kTalk);
  RunTavoluxWithArguments({"--present", path}, [&](RunningProgram& app) {
    const QImage before = app.Screen();
    ASSERT_FALSE(before.isNull());
    const LONG kRadius = DotRadius(before);
    ASSERT_GE(kRadius, 4);
    MoveMouse(app.client(), {400, 300});
    EXPECT_EQ(app.Screen(), before) << "a dot before L";
    app.PressKey(Qt::Key_L, Qt::NoModifier, "l");
    for (const PointCase& c : cases) {
      SCOPED_TRACE(c.name);
      MoveMouse(app.client(), c.at);
      EXPECT_EQ(BreakTheDot(app.Screen(), before, c.at, kRadius), 0);
    }
    // L again: gone, and the mouse moves no dot.
    app.PressKey(Qt::Key_L, Qt::NoModifier, "L");
    EXPECT_EQ(app.Screen(), before) << "the dot stayed after L";
    MoveMouse(app.client(), {300, 300});
    EXPECT_EQ(app.Screen(), before);
  });
}

// Two seconds without motion: the dot goes; the next motion brings it back.
// A step keeps it where the mouse is, over the next sheet.
TEST(LaserPointer, TheDotGoesWhenTheMouseRestsAndStaysOverTheNextSheet) {
  const std::string path = WriteTestFile("points.tvx", kTalk);
  RunTavoluxWithArguments({"--present", path}, [&](RunningProgram& app) {
    FreezeClockForTesting();
    const QImage first = app.Screen();
    const LONG kRadius = DotRadius(first);
    app.PressKey(Qt::Key_L, Qt::NoModifier, "l");
    MoveMouse(app.client(), {400, 300});
    EXPECT_EQ(BreakTheDot(app.Screen(), first, {400, 300}, kRadius), 0);
    AdvanceClockForTesting(1500);
    app.Settle();
    EXPECT_EQ(BreakTheDot(app.Screen(), first, {400, 300}, kRadius), 0) << "gone too soon";
    AdvanceClockForTesting(600);
    app.Settle();
    EXPECT_EQ(app.Screen(), first) << "the dot stayed on a resting mouse";
    MoveMouse(app.client(), {500, 200});
    EXPECT_EQ(BreakTheDot(app.Screen(), first, {500, 200}, kRadius), 0);
    app.PressKey(Qt::Key_L, Qt::NoModifier, "l");
    app.PressKey(Qt::Key_Right);
    ASSERT_EQ(app.CurrentSheetNumber(), 2);
    const QImage second = app.Screen();
    app.PressKey(Qt::Key_L, Qt::NoModifier, "l");
    MoveMouse(app.client(), {500, 201});
    app.PressKey(Qt::Key_Left);
    app.PressKey(Qt::Key_Right);
    EXPECT_EQ(BreakTheDot(app.Screen(), second, {500, 201}, kRadius), 0);
  });
}

// Over the console's current sheet the dot goes to the same pel of the
// audience's page (the middle of that pel's block); off it, the
// dot goes.
TEST(LaserPointer, TheConsolesCurrentSheetPointsAtTheSamePlaceOfTheAudiencesPage) {
  const std::string path = WriteTestFile("points.tvx", kTalk);
  RunTavoluxWithArguments({"--present", "--console", path}, [&](RunningProgram& app) {
    const QImage before = app.Screen();
    const LONG kRadius = DotRadius(before);
    const PagePlacement placed = PlacePage({320, 240}, {before.width(), before.height()});
    app.PressKey(Qt::Key_L, Qt::NoModifier, "l");
    SWP size{};
    WinQueryWindowPos(ConsoleClient(), &size);
    const SIZEL page{320, 240};
    const ConsoleLayout layout = LayOutConsole(size.cx, size.cy, page);
    const LONG width = layout.current.xRight - layout.current.xLeft;
    const LONG height = layout.current.yTop - layout.current.yBottom;
    ASSERT_GT(width, 0);
    struct PagePel {
      LONG x, y;
    };
    for (const PagePel p : {PagePel{100, 80}, PagePel{0, 0}, PagePel{319, 239}, PagePel{200, 20}}) {
      SCOPED_TRACE(std::to_string(p.x) + "," + std::to_string(p.y));
      // The console pel in the middle of the page pel's part of the console.
      const POINTL onConsole{layout.current.xLeft + (2 * p.x + 1) * width / (2 * page.cx),
                             layout.current.yBottom + (2 * p.y + 1) * height / (2 * page.cy)};
      MoveMouse(ConsoleClient(), onConsole);
      const POINTL onAudience{placed.x + p.x * placed.scale + placed.scale / 2,
                              placed.y + p.y * placed.scale + placed.scale / 2};
      EXPECT_EQ(BreakTheDot(app.Screen(), before, onAudience, kRadius), 0);
    }
    MoveMouse(ConsoleClient(), {layout.current.xRight + 5, layout.current.yBottom + 5});
    EXPECT_EQ(app.Screen(), before) << "the dot stayed when the mouse left the current sheet";
  });
}

// A repaint of part of the audience's view that Qt asks for (as an
// exposure does) shows the tool as the screen showed it before: the
// spotlight's dark and bright pels and the lens's enlargement stay, also
// where the part cuts through the circle.
TEST(PointingTools, AQtRepaintOfPartOfTheViewKeepsTheTool) {
  const std::string path = WriteTestFile("points.tvx", kTalk);
  RunTavoluxWithArguments({"--present", path}, [&](RunningProgram& app) {
    struct ToolCase {
      const char* name;
      Qt::Key key;
      const char* letter;
      POINTL at;  // the lens over the sheet's line, whose pels differ
    };
    for (const ToolCase& tool : {ToolCase{"spotlight", Qt::Key_H, "h", {400, 300}},
                                 ToolCase{"magnifier", Qt::Key_M, "m", {400, 575}}}) {
      SCOPED_TRACE(tool.name);
      app.PressKey(tool.key, Qt::NoModifier, tool.letter);
      MoveMouse(app.client(), tool.at);
      app.Settle();
      const QImage shown = ShownImageForTesting(app.client());
      ASSERT_FALSE(shown.isNull());
      QWidget* client = ClientWidgetForTesting(app.client());
      ASSERT_NE(client, nullptr);
      // Parts through the circle's middle, its edge, and off it.
      for (const QRect part : {QRect(380, 280, 50, 40), QRect(300, 200, 30, 300),
                               QRect(300, 180, 30, 100), QRect(10, 10, 60, 60)}) {
        client->update(part);
        app.Settle();
        const QImage after = ShownImageForTesting(app.client());
        int differ = 0;
        for (int y = 0; y < shown.height(); ++y)
          for (int x = 0; x < shown.width(); ++x) {
            if (shown.pixel(x, y) != after.pixel(x, y) && differ < 3)
              ADD_FAILURE() << x << "," << y << " " << std::hex << shown.pixel(x, y) << " now "
                            << after.pixel(x, y) << std::dec;
            differ += shown.pixel(x, y) != after.pixel(x, y);
          }
        EXPECT_EQ(differ, 0) << "after a repaint of " << part.x() << "," << part.y() << " "
                             << part.width() << "x" << part.height();
      }
      app.PressKey(tool.key, Qt::NoModifier, tool.letter);
    }
  });
}

}  // namespace
