// SPDX-License-Identifier: MIT
// The message queue: posted messages in order, sent ones at once, WM_QUIT
// ending WinGetMsg, and Qt events processed while the queue is empty.
#include <QCoreApplication>
#include <QMouseEvent>
#include <QTimer>

#include <cstdlib>

#include "window_fixture.h"

namespace {

using QueueTest = WindowTest;

// What is told of a start that found no window system is why that start
// failed, though a look made afterwards would find one; a start that
// succeeds forgets it.
TEST(WindowSystemProblemTest, TellsWhyTheLastStartFailed) {
  char problem[128] = "unchanged";
  ASSERT_EQ(setenv("QT_QPA_PLATFORM", "bogus", 1), 0);
  EXPECT_EQ(WinInitialize(0), 0u);
  ASSERT_EQ(setenv("QT_QPA_PLATFORM", "offscreen", 1), 0);
  const std::string told = "no window system 'bogus'";
  EXPECT_EQ(WinQueryWindowSystemProblem(problem, sizeof problem), static_cast<LONG>(told.size()));
  EXPECT_EQ(std::string(problem), told);

  const HAB hab = WinInitialize(0);
  ASSERT_NE(hab, 0u);
  EXPECT_EQ(WinQueryWindowSystemProblem(problem, sizeof problem), 0);
  EXPECT_EQ(std::string(problem), "");
  WinTerminate(hab);
  EXPECT_EQ(WinQueryWindowSystemProblem(problem, sizeof problem), 0);
}

TEST_F(QueueTest, PostedMessagesComeOutInOrderAndQuitEndsTheLoop) {
  CreateWindow();
  ClearQueueForTesting();
  SeenMessages().clear();
  ASSERT_TRUE(WinPostMsg(client_, WM_USER, 1, 2));
  ASSERT_TRUE(WinPostMsg(client_, WM_USER + 1, 3, 4));
  ASSERT_TRUE(WinPostMsg(client_, WM_QUIT, 0, 0));
  ASSERT_TRUE(WinPostMsg(client_, WM_USER + 2, 0, 0));
  // Nothing is delivered before it is taken from the queue.
  EXPECT_TRUE(SeenOf(WM_USER).empty());

  QMSG qmsg{};
  std::vector<ULONG> taken;
  while (WinGetMsg(hab_, &qmsg, 0, 0, 0)) {
    taken.push_back(qmsg.msg);
    WinDispatchMsg(hab_, &qmsg);
  }
  EXPECT_EQ(qmsg.msg, WM_QUIT);
  EXPECT_EQ(taken, (std::vector<ULONG>{WM_USER, WM_USER + 1}));
  const auto user = SeenOf(WM_USER);
  ASSERT_EQ(user.size(), 1u);
  EXPECT_EQ(user[0].hwnd, client_);
  EXPECT_EQ(user[0].mp1, 1u);
  EXPECT_EQ(user[0].mp2, 2u);
  // The message after WM_QUIT is still queued.
  ASSERT_EQ(QueuedMessagesForTesting().size(), 1u);
  EXPECT_EQ(QueuedMessagesForTesting()[0].msg, WM_USER + 2);
}

TEST_F(QueueTest, SendCallsTheProcedureAtOnceAndGivesItsReply) {
  CreateWindow();
  SetMessageHook([](HWND, ULONG msg, MPARAM mp1, MPARAM) -> std::optional<MRESULT> {
    if (msg == WM_USER) return mp1 * 2;
    return std::nullopt;
  });
  SeenMessages().clear();
  EXPECT_EQ(WinSendMsg(client_, WM_USER, 21, 0), 42u);
  ASSERT_EQ(SeenOf(WM_USER).size(), 1u);
  EXPECT_TRUE(QueuedMessagesForTesting().empty());
}

TEST_F(QueueTest, UnknownWindowsAreRefused) {
  EXPECT_FALSE(WinPostMsg(0x7777, WM_USER, 0, 0));
  EXPECT_EQ(WinSendMsg(0x7777, WM_USER, 0, 0), 0u);
  EXPECT_TRUE(QueuedMessagesForTesting().empty());
}

TEST_F(QueueTest, WaitingForMessagesLetsQtDeliverItsEvents) {
  CreateWindow();
  ClearQueueForTesting();
  // Posted from a Qt timer while WinGetMsg waits on an empty queue.
  QTimer::singleShot(0, [this] { WinPostMsg(client_, WM_USER + 5, 0, 0); });
  QMSG qmsg{};
  ASSERT_TRUE(WinGetMsg(hab_, &qmsg, 0, 0, 0));
  EXPECT_EQ(qmsg.msg, WM_USER + 5);
  EXPECT_EQ(qmsg.hwnd, client_);
}

// Posted messages carry the pointer position of the mouse event that
// brought them, and later posts the last position a mouse event gave, in
// screen coordinates; never the window system's idea of it at posting time.
TEST_F(QueueTest, PostedMessagesCarryThePointerOfTheLastMouseEvent) {
  CreateWindow();
  QWidget* client = ClientWidgetForTesting(client_);
  QCursor::setPos(1, 2);  // the system's pointer, elsewhere
  struct Step {
    QEvent::Type type;
    QPointF global;
    ULONG posted;  // 0: a WM_USER the test posts itself
  };
  const Step steps[] = {
      {QEvent::MouseButtonPress, {123, 45}, WM_BUTTON1DOWN},
      {QEvent::MouseButtonRelease, {130, 47}, WM_BUTTON1UP},
      {QEvent::None, {130, 47}, 0},
      {QEvent::MouseMove, {300, 200}, 0},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.global.x());
    ClearQueueForTesting();
    if (step.type != QEvent::None) {
      const Qt::MouseButton button = step.type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
      const Qt::MouseButtons held =
          step.type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton;
      QMouseEvent event(step.type, QPointF(10, 10), step.global, button, held, Qt::NoModifier);
      QCoreApplication::sendEvent(client, &event);
    }
    if (step.posted == 0) {
      ASSERT_TRUE(WinPostMsg(client_, WM_USER, 0, 0));
    }
    const std::vector<QMSG> queued = QueuedMessagesForTesting();
    ASSERT_EQ(queued.size(), 1u);
    EXPECT_EQ(queued[0].msg, step.posted ? step.posted : ULONG{WM_USER});
    EXPECT_EQ(queued[0].ptl.x, static_cast<LONG>(step.global.x()));
    EXPECT_EQ(queued[0].ptl.y, static_cast<LONG>(step.global.y()));
  }
}

TEST_F(QueueTest, DefaultProcedureAnswers) {
  CreateWindow();
  ClearQueueForTesting();
  EXPECT_EQ(WinDefWindowProc(client_, WM_ERASEBACKGROUND, 0, 0), static_cast<MRESULT>(FALSE));
  EXPECT_EQ(WinDefWindowProc(client_, WM_USER, 0, 0), 0u);
  EXPECT_TRUE(QueuedMessagesForTesting().empty());
  // WM_CLOSE posts WM_QUIT to the window.
  EXPECT_EQ(WinDefWindowProc(client_, WM_CLOSE, 0, 0), 0u);
  const auto queued = QueuedMessagesForTesting();
  ASSERT_EQ(queued.size(), 1u);
  EXPECT_EQ(queued[0].msg, WM_QUIT);
  EXPECT_EQ(queued[0].hwnd, client_);
}

}  // namespace
