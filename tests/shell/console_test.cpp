// SPDX-License-Identifier: MIT
// The presenter console end to end on the offscreen platform: a window of
// its own (the platform has one screen), the current and next sheet at the
// console's scales, the notes and place, both views moved by keys and
// buttons of either window, blanking of the audience view alone, and the
// talk clock on the layer's timer.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <QImage>
#include <QWidget>

#include "console/console.h"
#include "platform/gpi/internal.h"
#include "presentation/model.h"
#include "canvas/canvas.h"
#include "canvas/scaling.h"
#include "render/renderer.h"
#include "shell/console_window.h"
#include "shell/presenting.h"
#include "shell/tavolux.h"
#include "tests/shell/console_pels.h"
#include "tests/shell/running_program.h"
#include "tests/support/window/window_hooks.h"

namespace {

// A 320 by 240 page: the console window of the 800 by 600 offscreen screen
// shows it at scale 1, the next sheet at half that.
const std::string kTalk =
    "title Talk\nsize 320,240\n" + SheetEntries(1, 2, "red", "Say hello and who you are.") +
    SheetEntries(2, 3, "blue", "Bees fly three kilometres.") + SheetEntries(3, 0, "green", nullptr);

HWND ConsoleClient() { return ClientOfFrameForTesting(ConsoleFrame()); }

// Holds the layer's clock and draws the console at that time, so that what
// it shows is known to the second.
void HoldClock() {
  FreezeClockForTesting();
  RefreshConsole();
}

// What the console shows now, pel for pel, against the picture function for
// the state the console should be in.
bool ConsoleShows(const ConsoleState& expected) {
  // The picture draws the current sheet from the canvas: the canvas holds it.
  return ImageShows(
      ClientImageForTesting(ConsoleClient()),
      [&expected](ConsoleSurface& surface) { DrawConsole(surface, expected); }, "console");
}

ConsoleState StateNow(bool started, bool running, std::uint32_t seconds) {
  ConsoleState state;
  state.current = programState.currentSheet;
  state.page = ShownPageSize(presentation.width, presentation.height, true);
  DosGetDateTime(&state.now);
  state.started = started;
  state.running = running;
  state.elapsedSeconds = seconds;
  return state;
}

// The console client's pels of a rectangle of the console (lower-left
// origin) against the canvas resampled onto it by area (at a whole scale,
// each canvas pel a block).
bool ShowsCanvasIn(const QImage& shown, const RECTL& rect, SIZEL page) {
  const LONG width = rect.xRight - rect.xLeft;
  const LONG height = rect.yTop - rect.yBottom;
  ConsoleSurface resampled;
  SizeConsoleSurface(resampled, rect.xRight, rect.yTop);
  CopySmoothed(resampled.ps, SheetCanvas.ps, page, rect);
  for (LONG y = 0; y < height; ++y)
    for (LONG x = 0; x < width; ++x) {
      const POINTL at{rect.xLeft + x, rect.yBottom + y};
      const auto want = static_cast<QRgb>(GpiQueryPelRGB(resampled.ps, &at)) & 0xFFFFFF;
      const QRgb got =
          shown.pixel(rect.xLeft + x, shown.height() - 1 - (rect.yBottom + y)) & 0xFFFFFF;
      if (got != want) {
        ADD_FAILURE() << "pel (" << x << ", " << y << ") of the view shows " << std::hex << got
                      << ", not " << want;
        return false;
      }
    }
  return true;
}

TEST(Console, OnOneScreenIsAWindowBesideThePresentingFrame) {
  const std::string path = WriteTestFile("talk.tvx", kTalk);
  bool seen = false;
  RunTavoluxWithArguments({"--present", "--console", path}, [&](RunningProgram& app) {
    seen = true;
    ASSERT_TRUE(ConsoleOpen());
    QWidget* console = FrameWidgetForTesting(ConsoleFrame());
    ASSERT_NE(console, nullptr);
    EXPECT_TRUE(console->isVisible());
    EXPECT_FALSE(console->windowFlags() & Qt::FramelessWindowHint) << "the console took a screen";
    SWP size{};
    WinQueryWindowPos(ConsoleFrame(), &size);
    EXPECT_EQ(size.cx, std::min<LONG>(1344, WinQuerySysValue(HWND_DESKTOP, SV_CXSCREEN)));
    EXPECT_EQ(size.cy, std::min<LONG>(800, WinQuerySysValue(HWND_DESKTOP, SV_CYSCREEN)));
    EXPECT_EQ(app.CurrentSheetNumber(), 1);
    EXPECT_EQ(RunningTimerCountForTesting(), 2) << "the console's clock timer and the pointer's";
  });
  EXPECT_TRUE(seen);
}

TEST(Console, WithoutTheOptionThereIsNoConsoleAndNoTimer) {
  const std::string path = WriteTestFile("talk.tvx", kTalk);
  RunTavoluxWithArguments({"--present", path}, [&](RunningProgram&) {
    EXPECT_FALSE(ConsoleOpen());
    EXPECT_EQ(ConsoleFrame(), 0u);
    EXPECT_EQ(RunningTimerCountForTesting(), 1) << "the pointer's timer alone";
    EXPECT_EQ(FrameWindowsForTesting().size(), 1u);
  });
}

TEST(Console, ShowsTheCurrentAndNextSheetTheNotesAndThePlace) {
  const std::string path = WriteTestFile("talk.tvx", kTalk);
  RunTavoluxWithArguments({"--present", "--console", path}, [&](RunningProgram& app) {
    HoldClock();
    ASSERT_EQ(app.CurrentSheetNumber(), 1);
    const QImage shown = ClientImageForTesting(ConsoleClient());
    const SIZEL page{320, 240};
    const ConsoleLayout layout = LayOutConsole(shown.width(), shown.height(), page);
    EXPECT_TRUE(ShowsCanvasIn(shown, layout.current, page)) << "the current sheet";
    EXPECT_TRUE(ConsoleShows(StateNow(false, false, 0)));
    // The next sheet as the renderer draws it, at half the size.
    RenderSheet(SheetCanvas.ps, programState.currentSheet->forward);
    EXPECT_TRUE(ShowsCanvasIn(shown, layout.next, page)) << "the next sheet";
    RenderSheet(SheetCanvas.ps, programState.currentSheet);
    // Notes and the place text: white pels in the notes and bar areas.
    int white = 0;
    for (LONG y = layout.notes.yBottom; y < layout.notes.yTop; ++y)
      for (LONG x = layout.notes.xLeft; x < layout.notes.xRight; ++x)
        if ((shown.pixel(x, shown.height() - 1 - y) & 0xFFFFFF) == 0xFFFFFF) ++white;
    EXPECT_GT(white, 50) << "no notes";
    EXPECT_EQ(PlaceText(programState.currentSheet), "sheet 1 \xFA 1 of 3");
  });
}

struct StepCase {
  const char* name;
  bool inConsole;
  int key;  // 0: the first mouse button
};

TEST(Console, KeysAndButtonsOfEitherWindowMoveBothViews) {
  const StepCase cases[] = {
      {"Right in the console", true, Qt::Key_Right},
      {"Page Down in the main window", false, Qt::Key_PageDown},
      {"first button in the console", true, 0},
  };
  for (const StepCase& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = WriteTestFile("talk.tvx", kTalk);
    RunTavoluxWithArguments({"--present", "--console", path}, [&](RunningProgram& app) {
      HoldClock();
      const HWND target = c.inConsole ? ConsoleClient() : app.client();
      if (c.key != 0)
        app.PressKeyIn(target, c.key);
      else
        app.ClickIn(target, Qt::LeftButton);
      EXPECT_EQ(app.CurrentSheetNumber(), 2);
      EXPECT_GT(app.CountCanvasPels(CLR_BLUE), 20) << "the audience's canvas shows no sheet 2";
      // The first step forward started the talk clock.
      EXPECT_TRUE(ConsoleShows(StateNow(true, true, 0)));
      // Left in the console goes back in both.
      app.PressKeyIn(ConsoleClient(), Qt::Key_Left);
      EXPECT_EQ(app.CurrentSheetNumber(), 1);
      EXPECT_TRUE(ConsoleShows(StateNow(true, true, 0)));
    });
  }
}

// The console shows its speaker that the audience sees black, and keeps
// the notes and the next sheet.
TEST(Console, BlankingBlanksTheAudienceViewAndTheConsoleSaysSo) {
  const std::string path = WriteTestFile("talk.tvx", kTalk);
  RunTavoluxWithArguments({"--present", "--console", path}, [&](RunningProgram& app) {
    HoldClock();
    app.PressKeyIn(ConsoleClient(), Qt::Key_B, Qt::NoModifier, "b");
    EXPECT_TRUE(programState.presenting.blanked);
    const QImage audience = app.Screen();
    bool black = !audience.isNull();
    for (int y = 0; y < audience.height() && black; ++y)
      for (int x = 0; x < audience.width() && black; ++x)
        black = (audience.pixel(x, y) & 0xFFFFFF) == 0;
    EXPECT_TRUE(black) << "the audience still sees the sheet";
    ConsoleState blanked = StateNow(false, false, 0);
    blanked.blanked = true;
    EXPECT_TRUE(ConsoleShows(blanked));
    // A step brings the same sheet back on both.
    app.PressKeyIn(ConsoleClient(), Qt::Key_Right);
    EXPECT_FALSE(programState.presenting.blanked);
    EXPECT_EQ(app.CurrentSheetNumber(), 1);
    EXPECT_TRUE(ConsoleShows(StateNow(false, false, 0)));
  });
}

TEST(Console, TalkClockAdvancesWithTheLayersTimerAndPausesWithT) {
  const std::string path = WriteTestFile("talk.tvx", kTalk);
  RunTavoluxWithArguments({"--present", "--console", path}, [&](RunningProgram& app) {
    HoldClock();
    app.Settle();
    EXPECT_TRUE(ConsoleShows(StateNow(false, false, 0)));
    app.PressKeyIn(ConsoleClient(), Qt::Key_T, Qt::NoModifier, "t");
    EXPECT_TRUE(ConsoleShows(StateNow(true, true, 0)));

    // Seven seconds on the layer's clock: the timer redraws the console.
    const int paintsBefore = PaintCountForTesting(ConsoleClient());
    AdvanceClockForTesting(7000);
    app.Settle();
    EXPECT_TRUE(ConsoleShows(StateNow(true, true, 7)));
    EXPECT_GT(PaintCountForTesting(ConsoleClient()), paintsBefore);

    // T in the main window pauses it; time passes, the clock stays.
    app.PressKeyIn(app.client(), Qt::Key_T, Qt::NoModifier, "T");
    AdvanceClockForTesting(5000);
    app.Settle();
    EXPECT_TRUE(ConsoleShows(StateNow(true, false, 7)));
    // And goes on from there.
    app.PressKeyIn(ConsoleClient(), Qt::Key_T, Qt::NoModifier, "t");
    AdvanceClockForTesting(2500);
    app.Settle();
    EXPECT_TRUE(ConsoleShows(StateNow(true, true, 9)));
  });
}

// The talk begins with its first step: the clock starts then whether the
// console shows or not, and a console opened later with C shows it running.
TEST(Console, TheTalkClockStartsWithTheFirstStepWhetherOrNotTheConsoleIsOpen) {
  struct ClockCase {
    const char* name;
    std::vector<std::string> options;
    bool closeAtOnce;  // the console is closed before the first step
  };
  const ClockCase cases[] = {
      {"the console open", {"--present", "--console"}, false},
      {"the console closed at once", {"--present", "--console"}, true},
      {"no console until C", {"--present"}, false},
  };
  for (const ClockCase& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> arguments = c.options;
    arguments.push_back(WriteTestFile("talk.tvx", kTalk));
    RunTavoluxWithArguments(arguments, [&](RunningProgram& app) {
      HoldClock();
      if (c.closeAtOnce) {
        WinSendMsg(ConsoleClient(), WM_CLOSE, 0, 0);
        app.Settle();
        ASSERT_FALSE(ConsoleOpen());
      }
      app.PressKey(Qt::Key_Right);
      ASSERT_EQ(app.CurrentSheetNumber(), 2);
      AdvanceClockForTesting(3000);
      app.PressKey(Qt::Key_C, Qt::NoModifier, "c");
      ASSERT_TRUE(ConsoleOpen());
      app.Settle();
      EXPECT_TRUE(ConsoleShows(StateNow(true, true, 3)));
    });
  }
}

TEST(Console, ClosingTheConsoleLeavesThePresentationRunning) {
  const std::string path = WriteTestFile("talk.tvx", kTalk);
  RunTavoluxWithArguments({"--present", "--console", path}, [&](RunningProgram& app) {
    WinSendMsg(ConsoleClient(), WM_CLOSE, 0, 0);
    app.Settle();
    EXPECT_FALSE(ConsoleOpen());
    EXPECT_EQ(RunningTimerCountForTesting(), 1) << "the pointer's timer alone";
    app.PressKey(Qt::Key_Right);
    EXPECT_EQ(app.CurrentSheetNumber(), 2);
  });
}

// The blanking keys: black or white for the audience, the console naming
// which; the key of the colour shown brings the sheet back, the other key
// changes the colour, and a step shows the same sheet again.
TEST(Console, BlankingKeysMakeTheAudienceBlackOrWhiteAndTheConsoleSaysWhich) {
  struct Press {
    Qt::Key key;
    const char* text;
  };
  struct BlankCase {
    const char* name;
    std::vector<Press> presses;
    bool blanked;
    bool white;
  };
  const Press w{Qt::Key_W, "w"};
  const Press b{Qt::Key_B, "b"};
  const BlankCase cases[] = {
      {"W", {w}, true, true},
      {"comma", {{Qt::Key_Comma, ","}}, true, true},
      {"capital W", {{Qt::Key_W, "W"}}, true, true},
      {"B then W", {b, w}, true, true},
      {"W then B", {w, b}, true, false},
      {"W twice", {w, w}, false, false},
      {"W then a step", {w, {Qt::Key_Right, ""}}, false, false},
  };
  const std::string path = WriteTestFile("talk.tvx", kTalk);
  for (const BlankCase& c : cases) {
    SCOPED_TRACE(c.name);
    RunTavoluxWithArguments({"--present", "--console", path}, [&](RunningProgram& app) {
      HoldClock();
      for (const Press& press : c.presses)
        app.PressKeyIn(ConsoleClient(), press.key, Qt::NoModifier, press.text);
      EXPECT_EQ(app.CurrentSheetNumber(), 1) << "a blanking key or the step after it moved";
      EXPECT_EQ(programState.presenting.blanked, c.blanked);
      const QImage audience = app.Screen();
      ASSERT_FALSE(audience.isNull());
      if (c.blanked) {
        const QRgb expected = c.white ? 0xFFFFFF : 0x000000;
        int other = 0;
        for (int y = 0; y < audience.height(); ++y)
          for (int x = 0; x < audience.width(); ++x)
            if ((audience.pixel(x, y) & 0xFFFFFF) != expected) ++other;
        EXPECT_EQ(other, 0) << "pels of the audience's view not " << (c.white ? "white" : "black");
      } else {
        EXPECT_GT(app.CountCanvasPels(CLR_RED), 20) << "the sheet is not back";
      }
      ConsoleState state = StateNow(false, false, 0);
      state.blanked = c.blanked;
      state.white = c.white;
      EXPECT_TRUE(ConsoleShows(state));
    });
  }
}

// Z asks on the console; a second Z within two seconds starts the talk
// clock again from zero (running, whatever it was), a later one only asks
// again. The question goes when its two seconds are over.
TEST(Console, ZTwiceWithinTwoSecondsStartsTheTalkClockFromZero) {
  struct ResetCase {
    const char* name;
    bool pausedBefore;
    ULONG gap;  // milliseconds between the two presses
    bool reset;
  };
  const ResetCase cases[] = {
      {"at once", false, 0, true},
      {"just within", false, 1999, true},
      {"paused before", true, 1000, true},
      {"too late", false, 2000, false},
  };
  const std::string path = WriteTestFile("talk.tvx", kTalk);
  for (const ResetCase& c : cases) {
    SCOPED_TRACE(c.name);
    RunTavoluxWithArguments({"--present", "--console", path}, [&](RunningProgram& app) {
      HoldClock();
      app.PressKeyIn(ConsoleClient(), Qt::Key_T, Qt::NoModifier, "t");
      AdvanceClockForTesting(7000);
      if (c.pausedBefore) app.PressKeyIn(ConsoleClient(), Qt::Key_T, Qt::NoModifier, "t");
      app.PressKeyIn(ConsoleClient(), Qt::Key_Z, Qt::NoModifier, "z");
      ConsoleState asked = StateNow(true, !c.pausedBefore, 7);
      asked.resetAsked = true;
      EXPECT_TRUE(ConsoleShows(asked)) << "the first Z does not ask";
      AdvanceClockForTesting(c.gap);
      app.PressKeyIn(app.client(), Qt::Key_Z, Qt::NoModifier, "Z");
      if (c.reset) {
        EXPECT_TRUE(ConsoleShows(StateNow(true, true, 0)));
        AdvanceClockForTesting(3000);
        app.Settle();
        EXPECT_TRUE(ConsoleShows(StateNow(true, true, 3)));
      } else {
        ConsoleState again = StateNow(true, true, 9);
        again.resetAsked = true;
        EXPECT_TRUE(ConsoleShows(again)) << "a late Z does not ask again";
        AdvanceClockForTesting(2000);
        app.Settle();
        EXPECT_TRUE(ConsoleShows(StateNow(true, true, 11))) << "the question stays";
      }
    });
  }
}

// Closing the console and opening it again with C, over and over, keeps the
// layer's count of live device contexts, presentation spaces, bitmaps and
// windows: each closed console's pictures are released.
TEST(Console, ClosingAndOpeningAgainHoldsNoMoreHandles) {
  const std::string path = WriteTestFile("talk.tvx", kTalk);
  RunTavoluxWithArguments({"--present", "--console", path}, [&](RunningProgram& app) {
    const auto cycle = [&] {
      WinSendMsg(ConsoleClient(), WM_CLOSE, 0, 0);
      app.Settle();
      ASSERT_FALSE(ConsoleOpen());
      app.PressKey(Qt::Key_C, Qt::NoModifier, "c");
      app.Settle();
      ASSERT_TRUE(ConsoleOpen());
    };
    for (int i = 0; i < 20; ++i) cycle();
    const pm::LiveHandles early = pm::CountLiveHandles();
    const std::size_t earlyWindows = FrameWindowsForTesting().size();
    for (int i = 0; i < 180; ++i) cycle();
    const pm::LiveHandles late = pm::CountLiveHandles();
    EXPECT_EQ(late.dcs, early.dcs);
    EXPECT_EQ(late.presentationSpaces, early.presentationSpaces);
    EXPECT_EQ(late.bitmaps, early.bitmaps);
    EXPECT_EQ(FrameWindowsForTesting().size(), earlyWindows);
  });
}

}  // namespace
