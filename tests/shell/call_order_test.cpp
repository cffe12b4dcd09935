// SPDX-License-Identifier: MIT
// The calls that the program makes, with their arguments, in their order,
// where that order is the program's documented behaviour: start-up and
// shutdown (the canvas before the window, WM_CREATE inside window creation,
// the pointer released inside WM_DESTROY), the splash step by step, every
// paint as fill, copy, end; Open as dialog, load, fit (title bar height before
// menu height, title, size) and one posted WM_USER that alone draws; button
// releases that only post; each message's reply and its own calls; the about
// box. What the frame does back while it resizes, and other system values the
// shell may ask for, are left free.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QWidget>
#include <QtTest/QTest>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>

#include "tests/support/window/window_hooks.h"
#include "shell/tavolux.h"
#include "tests/shell/running_program.h"
#include "tests/shell/call_trace.h"

namespace {

using Calls = std::vector<std::string>;

std::string Text(const char* text) { return std::string("\"") + text + "\""; }

const std::string kGarden =
    "title Garden plan\nsize 600,400\n"
    "sheet 1\nnext 2\ncolour red\nline One\n"
    "sheet 2\nnext 3\ncolour blue\nline Two\n"
    "sheet 3\nnext 99\ncolour green\nline Three\n";

// Sends Open to the client as the menu does, works the file dialog with
// dialogAction (and confirms a message box of the load), and returns the
// reply; the WM_USER that Open posts is still queued then.
MRESULT SendOpen(RunningProgram& app, std::function<void(QWidget*)> dialogAction) {
  OnNextModal([dialogAction](QWidget* dialog) {
    OnNextModal([](QWidget* box) {
      if (QAbstractButton* enter = FindButton(box, "Enter")) enter->click();
    });
    dialogAction(dialog);
  });
  const MRESULT reply = WinSendMsg(app.client(), WM_COMMAND, MPFROMSHORT(64), 0);
  OnNextModal({});
  return reply;
}

std::function<void(QWidget*)> Choose(const std::string& path) {
  return [path](QWidget* dialog) { ChooseFileInDialog(dialog, path); };
}

std::function<void(QWidget*)> Cancelling() {
  return [](QWidget* dialog) { CancelDialog(dialog); };
}

TEST(CallOrder, StartUpAndShutdownInTheirOrder) {
  ClearCallTrace();
  const RunOutcome outcome = RunTavoluxWith([](RunningProgram& app) { app.ChooseMenuItem(68); });
  EXPECT_EQ(outcome.exitCode, 0);
  const Calls expected = {
      "WinInitialize(0)",
      "WinCreateMsgQueue(hab, 0)",
      "CreateCanvas(hab)",
      "WinRegisterClass(hab, \"Tavolux!\", MainWindowProc, 0, 0)",
      // WS_VISIBLE | WS_SYNCPAINT, and the frame creation flags 19487.
      "WinCreateStdWindow(desktop, 0x82000000, 0x4C1F, \"Tavolux!\", \"Tavolux!\", 0, 0, 1)",
      "WinCreateStdWindow returned",
      "WinDestroyWindow(frame)",
      "WinDestroyPointer(pointer)",
      "WinDestroyWindow returned",
      "WinDestroyMsgQueue(hmq)",
      "WinTerminate(hab)",
  };
  EXPECT_EQ(CallTraceOf({"WinInitialize", "WinCreateMsgQueue", "CreateCanvas", "WinRegisterClass",
                         "WinCreateStdWindow", "WinDestroyWindow", "WinDestroyPointer",
                         "WinDestroyMsgQueue", "WinTerminate"}),
            expected);
}

// With a file on the command line, the window's first picture (the
// splash) is painted and on the screen before the file is read.
TEST(CallOrder, FirstPictureIsPaintedBeforeTheCommandLinesFileIsRead) {
  const std::string missing = ::testing::TempDir() + "/first-picture-missing.tvx";
  OnNextModal([](QWidget* box) {
    if (QAbstractButton* enter = FindButton(box, "Enter")) enter->click();
  });
  ClearCallTrace();
  RunTavoluxWithArguments({missing}, [](RunningProgram&) {});
  OnNextModal({});
  const Calls calls = CallTraceOf({"WinEndPaint", "LoadPresentation"});
  ASSERT_GE(calls.size(), 2u);
  EXPECT_EQ(calls[0], "WinEndPaint(paintps)");
  EXPECT_EQ(std::count(calls.begin(), calls.end(), "LoadPresentation(\"" + missing + "\")"), 1);
}

TEST(CallOrder, SplashIsDrawnStepByStepWhileTheWindowIsCreated) {
  ClearCallTrace();
  RunTavoluxWith([](RunningProgram&) {});
  const Calls all = CallTrace();
  const auto begin = std::find_if(all.begin(), all.end(), [](const std::string& call) {
    return call.starts_with("WinCreateStdWindow(");
  });
  const auto end = std::find(begin, all.end(), "WinCreateStdWindow returned");
  ASSERT_NE(end, all.end());
  Calls creation(begin + 1, end);
  // Whatever else the window system sends while it creates the window.
  std::erase_if(creation, [](const std::string& call) {
    return call.starts_with("WinInvalidateRect(") || call.starts_with("WinDefWindowProc(");
  });
  const Calls expected = {
      "WinLoadPointer(desktop, 0, 6)",
      "GpiErase(canvas)",
      "ObtainFont(canvas, \"Tms Rmn\", 120, 0x0001)",
      "SelectFont(canvas, \"Tms Rmn\" 120 0x0001)",
      "GpiSetColor(canvas, 2)",
      "GpiSetCharBox(canvas, 120:0 by 200:0)",
      "GpiCharStringAt(canvas, (20,80), 8, \"Tavolux!\")",
      "ObtainFont(canvas, \"System Proportional\", 10, 0x0001)",
      "SelectFont(canvas, \"System Proportional\" 10 0x0001)",
      "GpiSetColor(canvas, 10)",
      "GpiCharStringAt(canvas, (20,56), " + std::to_string(std::strlen(kSplashCredit)) + ", " +
          Text(kSplashCredit) + ")",
  };
  EXPECT_EQ(creation, expected) << "nothing else, and nothing painted, while the window is created";
}

// Every paint is the same four calls on the update rectangle.
void ExpectEveryPaintFillsThenCopies(const Calls& calls) {
  int paints = 0;
  for (std::size_t i = 0; i < calls.size(); ++i) {
    if (!calls[i].starts_with("WinBeginPaint(")) continue;
    ++paints;
    SCOPED_TRACE(calls[i]);
    EXPECT_TRUE(calls[i].starts_with("WinBeginPaint(client, 0) gave {"));
    RECTL r{};
    ASSERT_EQ(std::sscanf(calls[i].c_str(), "WinBeginPaint(client, 0) gave {%d,%d,%d,%d}", &r.xLeft,
                          &r.yBottom, &r.xRight, &r.yTop),
              4);
    const std::string rect = "{" + std::to_string(r.xLeft) + "," + std::to_string(r.yBottom) + "," +
                             std::to_string(r.xRight) + "," + std::to_string(r.yTop) + "}";
    const std::string lowerLeft =
        "(" + std::to_string(r.xLeft) + "," + std::to_string(r.yBottom) + ")";
    const std::string upperRight =
        "(" + std::to_string(r.xRight) + "," + std::to_string(r.yTop) + ")";
    const Calls expected = {
        "WinFillRect(paintps, " + rect + ", 0)",
        "GpiBitBlt(paintps, canvas, 3, " + lowerLeft + " " + upperRight + " " + lowerLeft +
            ", 0x00CC, 1)",
        "WinEndPaint(paintps)",
    };
    ASSERT_LE(i + 3, calls.size() - 1);
    EXPECT_EQ(
        Calls(calls.begin() + static_cast<long>(i) + 1, calls.begin() + static_cast<long>(i) + 4),
        expected);
  }
  EXPECT_GT(paints, 0);
}

TEST(CallOrder, PaintingFillsTheUpdateRectangleThenCopiesItFromTheCanvas) {
  RunTavoluxWith([](RunningProgram& app) {
    const SIZEL sizes[] = {{200, 150}, {760, 600}};
    for (const SIZEL& size : sizes) {
      SCOPED_TRACE(testing::Message() << size.cx << " x " << size.cy);
      WinSetWindowPos(app.frame(), HWND_TOP, 0, 0, size.cx, size.cy, SWP_SIZE);
      app.Settle();
      ClearCallTrace();
      app.Screen();
      ExpectEveryPaintFillsThenCopies(CallTrace());
      EXPECT_EQ(CallTraceOf({"GpiErase", "GpiCharStringAt", "RenderSheet", "ObtainFont"}), Calls{})
          << "painting draws nothing into the canvas";
    }
  });
}

TEST(CallOrder, OpenRunsTheDialogReadsFitsAndThenPostsWmUser) {
  const std::string garden = WriteTestFile("garden.tvx", kGarden);
  RunTavoluxWith([&](RunningProgram& app) {
    const LONG frameHeight = 400 + WinQuerySysValue(HWND_DESKTOP, SV_CYTITLEBAR) +
                             WinQuerySysValue(HWND_DESKTOP, SV_CYMENU);
    ClearCallTrace();
    EXPECT_EQ(SendOpen(app, Choose(garden)), 0u);
    const Calls whileOpening = {
        "WinFileDlg(desktop, client)",
        "LoadPresentation(" + Text(garden.c_str()) + ")",
        "WinQuerySysValue(desktop, 30)",  // SV_CYTITLEBAR first
        "WinQuerySysValue(desktop, 36)",  // then SV_CYMENU
        "WinSetWindowText(frame, \"Tavolux! : Garden plan\")",
        "WinSetWindowPos(frame, 3, 0, 0, 600, " + std::to_string(frameHeight) + ", 0x0001)",
        "WinPostMsg(client, 0x1000, 0, 0)",
    };
    // What the frame sends back while it resizes (WM_SIZE and its invalidation) and any other
    // system value the shell asks for are the window's business, not the order of Open.
    const auto names = {"WinFileDlg",       "LoadPresentation", "WinQuerySysValue",
                        "WinSetWindowText", "WinSetWindowPos",  "WinPostMsg",
                        "RenderSheet"};
    Calls opening = CallTraceOf(names);
    std::erase_if(opening, [](const std::string& call) {
      return call.starts_with("WinQuerySysValue(") && call != "WinQuerySysValue(desktop, 30)" &&
             call != "WinQuerySysValue(desktop, 36)";
    });
    EXPECT_EQ(opening, whileOpening) << "the command itself draws nothing";
    EXPECT_EQ(app.CurrentSheetNumber(), 1);
    ClearCallTrace();
    app.Settle();
    // A read drops what was drawn ahead: sheet 1 is drawn as it is shown,
    // then its next sheet ahead.
    const Calls onWmUser = {"RenderSheet(canvas, sheet 1)", "WinInvalidateRect(client, null, 0)",
                            "RenderSheet(canvas, sheet 2)"};
    EXPECT_EQ(CallTraceOf({"RenderSheet", "WinInvalidateRect", "WinPostMsg"}), onWmUser);
  });
}

TEST(CallOrder, FileDialogRecordIsZeroedAndHoldsOnlyItsFourFields) {
  RunTavoluxWith([&](RunningProgram& app) {
    for (int open = 0; open < 2; ++open) {
      SCOPED_TRACE(open);
      SendOpen(app, [](QWidget* dialog) {
        // What the user sees changes nothing of what the program passed.
        CancelDialog(dialog);
      });
      const FILEDLG& passed = LastFileDialogRecord();
      EXPECT_EQ(LastFileDialogTitle(), "Select presentation file");
      FILEDLG expected;
      std::memset(&expected, 0, sizeof expected);
      expected.cbSize = 328;
      expected.fl = FDS_OPEN_DIALOG | FDS_CENTER;
      expected.pszTitle = passed.pszTitle;
      std::strcpy(expected.szFullFile, "*.TVX");
      EXPECT_EQ(passed.cbSize, 328u);
      EXPECT_EQ(passed.fl, 0x0101u);
      EXPECT_STREQ(passed.szFullFile, "*.TVX");
      EXPECT_EQ(std::memcmp(&passed, &expected, sizeof expected), 0)
          << "a field other than cbSize, fl, pszTitle and szFullFile is not zero";
    }
  });
}

TEST(CallOrder, OpenWithoutALoadedFileLeavesTitleAndSizeAlone) {
  const std::string garden = WriteTestFile("garden.tvx", kGarden);
  const std::string faulty = WriteTestFile(
      "faulty.tvx", "title Other\nsize 300,200\nsheet 4\nline x\nsheet 5\nline y\nbogus\n");
  struct Case {
    const char* what;
    std::function<void(QWidget*)> dialogAction;
    Calls expected;
  };
  // clang-format off
  const Case cases[] = {
      // Sheet 1, the one before 2, is drawn as it is shown, then its next
      // sheet ahead.
      {"cancel", Cancelling(),
       {"WinFileDlg(desktop, client)", "WinPostMsg(client, 0x1000, 0, 0)",
        "RenderSheet(canvas, sheet 1)", "RenderSheet(canvas, sheet 2)"}},
      {"faulty keyword", Choose(faulty),
       {"WinFileDlg(desktop, client)", "LoadPresentation(" + Text(faulty.c_str()) + ")",
        "WinPostMsg(client, 0x1000, 0, 0)", "RenderSheet(canvas, sheet 4)"}},
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    RunTavoluxWith([&](RunningProgram& app) {
      SendOpen(app, Choose(garden));
      app.Click(Qt::LeftButton);
      app.Settle();
      ClearCallTrace();
      SendOpen(app, c.dialogAction);
      app.Settle();
      EXPECT_EQ(CallTraceOf({"WinFileDlg", "LoadPresentation", "WinQuerySysValue",
                             "WinSetWindowText", "WinSetWindowPos", "WinPostMsg", "RenderSheet"}),
                c.expected);
    });
  }
}

TEST(CallOrder, ButtonReleasesMoveTheSheetAndPostWithoutDrawing) {
  const std::string garden = WriteTestFile("garden.tvx", kGarden);
  RunTavoluxWith([&](RunningProgram& app) {
    SendOpen(app, Choose(garden));
    app.Settle();
    // A sheet stepped to was drawn ahead: it is shown without drawing, and
    // then the next sheet, else the one before, is drawn into the kept
    // bitmap (the other is only made ready, which draws no canvas).
    struct Step {
      ULONG msg;
      int sheet;  // current sheet afterwards
      bool moves;
      std::vector<int> drawnAhead;  // after the sheet is shown
    };
    const Step steps[] = {
        {WM_BUTTON2UP, 1, false, {}},  // no sheet leads to 1
        {WM_BUTTON1UP, 2, true, {3}},
        {WM_BUTTON1UP, 3, true, {2}},  // 3 names 99, which does not exist
        {WM_BUTTON1UP, 3, false, {}},
        {WM_BUTTON2UP, 2, true, {3}},
    };
    for (const Step& step : steps) {
      SCOPED_TRACE(testing::Message() << std::hex << step.msg << std::dec << " to " << step.sheet);
      ClearCallTrace();
      EXPECT_EQ(WinSendMsg(app.client(), step.msg, MPFROM2SHORT(50, 50), 0), 0u);
      EXPECT_EQ(app.CurrentSheetNumber(), step.sheet);
      const Calls posted = step.moves ? Calls{"WinPostMsg(client, 0x1000, 0, 0)"} : Calls{};
      EXPECT_EQ(CallTrace(), posted) << "a release only moves and posts";
      ClearCallTrace();
      app.Settle();
      Calls drawn = step.moves ? Calls{"WinInvalidateRect(client, null, 0)"} : Calls{};
      for (const int ahead : step.drawnAhead)
        drawn.push_back("RenderSheet(canvas, sheet " + std::to_string(ahead) + ")");
      EXPECT_EQ(CallTraceOf({"RenderSheet", "WinInvalidateRect"}), drawn);
    }
  });
}

TEST(CallOrder, EachMessageGetsItsReplyAndOnlyItsOwnCalls) {
  RunTavoluxWith([](RunningProgram& app) {
    struct Case {
      ULONG msg;
      MPARAM mp1;
      MRESULT reply;
      Calls calls;
    };
    // clang-format off
    const Case cases[] = {
        // The frame paints synchronously: the paint runs inside the invalidation.
        {WM_SIZE, MPFROM2SHORT(300, 200), 0,
         {"WinInvalidateRect(client, null, 0)", "WinBeginPaint(client, 0) gave {0,0,640,480}",
          "WinFillRect(paintps, {0,0,640,480}, 0)",
          "GpiBitBlt(paintps, canvas, 3, (0,0) (640,480) (0,0), 0x00CC, 1)",
          "WinEndPaint(paintps)"}},
        {WM_ERASEBACKGROUND, 0, TRUE, {}},
        {WM_MOUSEMOVE, MPFROM2SHORT(10, 10), TRUE, {"WinSetPointer(desktop, pointer)"}},
        // Without a current sheet these do nothing at all.
        {WM_USER, 0, 0, {}},
        {WM_BUTTON1UP, MPFROM2SHORT(10, 10), 0, {}},
        {WM_BUTTON2UP, MPFROM2SHORT(10, 10), 0, {}},
        // Commands without an action, with and without bits above the id.
        {WM_COMMAND, MPFROMSHORT(65), 0, {}},
        {WM_COMMAND, MPFROMSHORT(0), 0, {}},
        {WM_COMMAND, MPFROMSHORT(67), 0, {}},
        {WM_COMMAND, MPFROMSHORT(0xFFFF), 0, {}},
        {WM_COMMAND, MPFROM2SHORT(65, 68), 0, {}},
        {WM_COMMAND, MPFROM2SHORT(0, 64), 0, {}},
        // Everything else goes to the default procedure unchanged.
        {WM_BUTTON1DOWN, MPFROM2SHORT(10, 20), 0, {"WinDefWindowProc(client, 0x0071, 1310730, 7)"}},
        {WM_BUTTON2DOWN, MPFROM2SHORT(10, 20), 0, {"WinDefWindowProc(client, 0x0074, 1310730, 7)"}},
        {WM_CHAR, MPFROM2SHORT(0x20, 1), 0, {"WinDefWindowProc(client, 0x007A, 65568, 7)"}},
        {0x0999, 12345, 0, {"WinDefWindowProc(client, 0x0999, 12345, 7)"}},
    };
    // clang-format on
    for (const Case& c : cases) {
      SCOPED_TRACE(testing::Message() << std::hex << c.msg << " " << c.mp1);
      ClearCallTrace();
      EXPECT_EQ(WinSendMsg(app.client(), c.msg, c.mp1, 7), c.reply);
      EXPECT_EQ(CallTrace(), c.calls);
      EXPECT_EQ(ActiveModalForTesting(), nullptr);
      app.Settle();
    }
    // Exit, with bits above its id, ends the program.
    ClearCallTrace();
    EXPECT_EQ(WinSendMsg(app.client(), WM_COMMAND, MPFROM2SHORT(68, 0x1234), 7), 0u);
    EXPECT_EQ(CallTrace(), Calls{"WinPostMsg(client, 0x002A, 0, 0)"});
  });
}

TEST(CallOrder, AboutRunsDialogTwoThroughTheDefaultDialogProcedure) {
  RunTavoluxWith([](RunningProgram& app) {
    ClearCallTrace();
    OnNextModal([](QWidget* box) { QTest::keyClick(box, Qt::Key_Escape); });
    EXPECT_EQ(WinSendMsg(app.client(), WM_COMMAND, MPFROMSHORT(66), 0), 0u);
    EXPECT_EQ(
        CallTraceOf({"WinDlgBox", "WinPostMsg", "RenderSheet", "WinSetWindowText",
                     "WinSetWindowPos", "WinDefWindowProc"}),
        (Calls{"WinDlgBox(desktop, client, AboutDlgProc, 0, 2, null)", "WinDlgBox returned"}));
    EXPECT_FALSE(CallTraceOf({"WinDefDlgProc"}).empty())
        << "the box's messages reach the default dialog procedure";
  });
}

}  // namespace
