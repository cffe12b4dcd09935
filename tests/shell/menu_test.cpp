// SPDX-License-Identifier: MIT
// The menu bar, and the commands that end the program or do nothing.
#include <gtest/gtest.h>

#include <QAction>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QWidget>

#include "tests/support/window/window_hooks.h"
#include "shell/tavolux.h"
#include "tests/shell/running_program.h"

namespace {

// Compares the whole menu bar with a table, position by position, so an added, dropped or
// reordered item fails as surely as a changed text. The ASSERT lines return from the lambda alone;
// the program still runs on to its end.
TEST(Menu, BarAndSubmenusShowTextsMnemonicsAndStates) {
  RunTavoluxWith([](RunningProgram& app) {
    auto* window = qobject_cast<QMainWindow*>(FrameWidgetForTesting(app.frame()));
    ASSERT_NE(window, nullptr);
    const QList<QAction*> bar = window->menuBar()->actions();
    ASSERT_EQ(bar.size(), 2);
    EXPECT_EQ(bar[0]->text(), "&Presentation");
    EXPECT_EQ(bar[1]->text(), "E&xit");
    ASSERT_NE(bar[0]->menu(), nullptr);
    ASSERT_NE(bar[1]->menu(), nullptr);

    struct Item {
      const char* text;  // null for the separator
      bool enabled;
    };
    // The outer index is the place in the bar and the inner one the place in that submenu. Close
    // is expected disabled because no presentation is open in this run.
    const std::vector<std::vector<Item>> expected = {
        {{"&Open...", true}, {"&Close", false}, {nullptr, false}, {"&About Tavolux!...", true}},
        {{"Exit Tavolux!", true}, {"&Resume", true}},
    };
    for (int menu = 0; menu < 2; ++menu) {
      const QList<QAction*> items = bar[menu]->menu()->actions();
      // Has to stop on a mismatch: the loop below counts by the expected size and would index past
      // the end of a shorter submenu.
      ASSERT_EQ(items.size(), static_cast<qsizetype>(expected[menu].size())) << menu;
      for (std::size_t i = 0; i < expected[menu].size(); ++i) {
        SCOPED_TRACE(testing::Message() << "menu " << menu << " item " << i);
        if (expected[menu][i].text == nullptr) {
          EXPECT_TRUE(items[i]->isSeparator());
          // Skips the text and state checks, so the false in the separator's row is never
          // compared.
          continue;
        }
        EXPECT_EQ(items[i]->text(), expected[menu][i].text);
        EXPECT_EQ(items[i]->isEnabled(), expected[menu][i].enabled);
      }
    }
  });
}

TEST(Menu, ItemsGiveTheirCommandIds) {
  RunTavoluxWith([](RunningProgram& app) {
    const std::pair<SHORT, const char*> items[] = {{64, "&Open..."},
                                                   {65, "&Close"},
                                                   {66, "&About Tavolux!..."},
                                                   {68, "Exit Tavolux!"},
                                                   {0, "&Resume"}};
    for (const auto& [id, text] : items) {
      QAction* action = MenuActionForTesting(app.frame(), id);
      ASSERT_NE(action, nullptr) << id;
      EXPECT_EQ(action->text(), text) << id;
    }
    // The id between About (66) and Exit (68) must find no action, which keeps a gap in the
    // numbering from being answered with a neighbour.
    EXPECT_EQ(MenuActionForTesting(app.frame(), 67), nullptr);
  });
}

TEST(Menu, ExitEndsTheProgramAfterThePointerIsDestroyed) {
  const RunOutcome outcome = RunTavoluxWith([](RunningProgram& app) {
    // One pointer lives while the program runs. The count of 0 at the frame's destruction, read
    // from the outcome below, therefore shows that the pointer went first; in the other order it
    // would still be 1.
    EXPECT_EQ(LivePointerCountForTesting(), 1);
    app.ChooseMenuItem(68);
  });
  EXPECT_EQ(outcome.exitCode, 0);
  EXPECT_TRUE(outcome.programEndedLoop);
  EXPECT_EQ(outcome.livePointersAtFrameDestroy, 0);
  EXPECT_EQ(programState.pointerHandle, NULLHANDLE);
}

TEST(Menu, ClosingTheFrameEndsTheProgramTheSameWay) {
  const RunOutcome outcome = RunTavoluxWith([](RunningProgram& app) {
    QWidget* window = FrameWidgetForTesting(app.frame());
    ASSERT_NE(window, nullptr);
    // Takes the window's own close instead of command 68, and the outcome must match that of Exit.
    window->close();
    app.Settle();
  });
  EXPECT_EQ(outcome.exitCode, 0);
  EXPECT_TRUE(outcome.programEndedLoop);
  EXPECT_EQ(outcome.livePointersAtFrameDestroy, 0);
}

TEST(Menu, ResumeAndUnhandledCommandsChangeNothing) {
  RunTavoluxWith([](RunningProgram& app) {
    // Taken once before the first command, so the comparisons at the end cover the joint effect of
    // the whole list.
    const std::vector<LONG> canvas = app.Canvas();
    const QString title = app.Title();
    const SIZEL size = app.FrameSize();

    app.ChooseMenuItem(0);  // ~Resume
    // Close is disabled in the menu; its id, and any other, still arrives
    // only as a command that is answered with 0.
    for (USHORT id : {USHORT{65}, USHORT{0}, USHORT{1}, USHORT{2}, USHORT{63}, USHORT{67},
                      USHORT{69}, USHORT{0x7FFF}, USHORT{0xFFFF}}) {
      SCOPED_TRACE(id);
      // Sent as well as posted: a sent message returns the window procedure's answer, while a
      // posted one goes through the queue and has no answer to compare.
      EXPECT_EQ(WinSendMsg(app.client(), WM_COMMAND, MPFROMSHORT(id), 0), 0u);
      WinPostMsg(app.client(), WM_COMMAND, MPFROMSHORT(id), 0);
      app.Settle();
      EXPECT_EQ(ActiveModalForTesting(), nullptr);
    }
    const std::vector<QMSG> queue = QueuedMessagesForTesting();
    // The streamed text is evaluated on failure alone, so front() is not called on an empty queue.
    EXPECT_TRUE(queue.empty()) << "first queued message " << queue.front().msg;
    EXPECT_EQ(app.Canvas(), canvas);
    EXPECT_EQ(app.Title(), title);
    EXPECT_EQ(app.FrameSize().cx, size.cx);
    EXPECT_EQ(app.FrameSize().cy, size.cy);
    EXPECT_EQ(app.CurrentSheetNumber(), -1);
  });
}

TEST(MainWindow, PointerSixOverTheClientAndNoMaximizeButton) {
  RunTavoluxWith([](RunningProgram& app) {
    // Checked first, since two null handles would make the comparison with the current pointer
    // pass.
    ASSERT_NE(programState.pointerHandle, NULLHANDLE);
    EXPECT_EQ(WinSendMsg(app.client(), WM_MOUSEMOVE, MPFROM2SHORT(10, 10), 0), MRESULT{TRUE});
    EXPECT_EQ(CurrentPointerForTesting(), programState.pointerHandle);
    EXPECT_EQ(WinSendMsg(app.client(), WM_ERASEBACKGROUND, 0, 0), MRESULT{TRUE});
    QWidget* window = FrameWidgetForTesting(app.frame());
    ASSERT_NE(window, nullptr);
    EXPECT_FALSE(window->windowFlags() & Qt::WindowMaximizeButtonHint);
    EXPECT_TRUE(window->windowFlags() & Qt::WindowMinimizeButtonHint);
    EXPECT_FALSE(window->windowIcon().isNull());
    EXPECT_EQ(app.Title(), "Tavolux!");
  });
}

}  // namespace
