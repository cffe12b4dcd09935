// SPDX-License-Identifier: MIT
// Timers: WM_TIMER through the layer's queue, never two of one timer
// waiting, stopping and destroying, and the clock that tests can hold.
#include "window_fixture.h"

namespace {

class TimerTest : public WindowTest {
 protected:
  // The WM_TIMER messages waiting in the queue, as (window, id).
  static std::vector<std::pair<HWND, ULONG>> WaitingTimers() {
    std::vector<std::pair<HWND, ULONG>> waiting;
    for (const QMSG& qmsg : QueuedMessagesForTesting())
      if (qmsg.msg == WM_TIMER) waiting.emplace_back(qmsg.hwnd, LONGFROMMP(qmsg.mp1));
    return waiting;
  }
};

using Waiting = std::vector<std::pair<HWND, ULONG>>;

TEST_F(TimerTest, DueTimersPostOneMessageEachWhateverThePeriodsMissed) {
  CreateWindow();
  ClearQueueForTesting();
  FreezeClockForTesting();
  ASSERT_EQ(WinStartTimer(hab_, client_, 1, 1000), 1u);
  ASSERT_EQ(WinStartTimer(hab_, client_, 2, 300), 2u);
  EXPECT_EQ(RunningTimerCountForTesting(), 2);

  AdvanceClockForTesting(299);
  EXPECT_TRUE(WaitingTimers().empty());
  AdvanceClockForTesting(1);
  EXPECT_EQ(WaitingTimers(), (Waiting{{client_, 2}}));
  // Three more periods of timer 2 pass: still one message of it waits.
  AdvanceClockForTesting(700);
  EXPECT_EQ(WaitingTimers(), (Waiting{{client_, 2}, {client_, 1}}));

  SeenMessages().clear();
  ProcessQueueForTesting();
  const auto seen = SeenOf(WM_TIMER);
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[0].mp1, 2u);
  EXPECT_EQ(seen[1].mp1, 1u);
  // Dispatched, a timer posts again at its next period.
  AdvanceClockForTesting(200);
  EXPECT_EQ(WaitingTimers(), (Waiting{{client_, 2}}));
}

TEST_F(TimerTest, StoppingDropsTheWaitingMessageAndRestartingTakesTheNewTimeout) {
  CreateWindow();
  ClearQueueForTesting();
  FreezeClockForTesting();
  ASSERT_EQ(WinStartTimer(hab_, client_, 5, 100), 5u);
  AdvanceClockForTesting(100);
  ASSERT_EQ(WaitingTimers(), (Waiting{{client_, 5}}));
  EXPECT_TRUE(WinStopTimer(hab_, client_, 5));
  EXPECT_TRUE(WaitingTimers().empty());
  EXPECT_FALSE(WinStopTimer(hab_, client_, 5));
  AdvanceClockForTesting(1000);
  EXPECT_TRUE(WaitingTimers().empty());

  ASSERT_EQ(WinStartTimer(hab_, client_, 5, 100), 5u);
  ASSERT_EQ(WinStartTimer(hab_, client_, 5, 500), 5u);
  EXPECT_EQ(RunningTimerCountForTesting(), 1);
  AdvanceClockForTesting(499);
  EXPECT_TRUE(WaitingTimers().empty());
  AdvanceClockForTesting(1);
  EXPECT_EQ(WaitingTimers(), (Waiting{{client_, 5}}));
}

TEST_F(TimerTest, RefusesUnknownWindowsAndIdsOutsideTheRange) {
  CreateWindow();
  EXPECT_EQ(WinStartTimer(hab_, 0x7777, 1, 100), 0u);
  EXPECT_EQ(WinStartTimer(hab_, client_, 0, 100), 0u);
  EXPECT_EQ(WinStartTimer(hab_, client_, TID_USERMAX + 1, 100), 0u);
  EXPECT_EQ(WinStartTimer(hab_, client_, TID_USERMAX, 100), TID_USERMAX);
  EXPECT_FALSE(WinStopTimer(hab_, 0x7777, 1));
  EXPECT_EQ(RunningTimerCountForTesting(), 1);
}

TEST_F(TimerTest, DestroyingTheWindowStopsItsTimers) {
  CreateWindow();
  ClearQueueForTesting();
  FreezeClockForTesting();
  ASSERT_EQ(WinStartTimer(hab_, client_, 1, 100), 1u);
  ASSERT_EQ(WinStartTimer(hab_, frame_, 2, 100), 2u);
  AdvanceClockForTesting(100);
  ASSERT_EQ(WaitingTimers().size(), 2u);
  ASSERT_TRUE(WinDestroyWindow(frame_));
  frame_ = client_ = 0;
  EXPECT_EQ(RunningTimerCountForTesting(), 0);
  EXPECT_TRUE(WaitingTimers().empty());
}

TEST_F(TimerTest, FrozenClockKeepsItsReadingsUntilAdvanced) {
  FreezeClockForTesting();
  DATETIME before{};
  ASSERT_EQ(DosGetDateTime(&before), 0u);
  const ULONG start = WinGetCurrentTime(hab_);
  AdvanceClockForTesting(0);
  EXPECT_EQ(WinGetCurrentTime(hab_), start);
  AdvanceClockForTesting(61'000);
  EXPECT_EQ(WinGetCurrentTime(hab_), start + 61'000);
  DATETIME after{};
  ASSERT_EQ(DosGetDateTime(&after), 0u);
  const auto secondsOfDay = [](const DATETIME& t) {
    return (t.hours * 60 + t.minutes) * 60 + t.seconds;
  };
  // A minute and a second later, across midnight too.
  EXPECT_EQ((secondsOfDay(after) - secondsOfDay(before) + 86'400) % 86'400, 61);
  EXPECT_EQ(after.hundredths, before.hundredths);
  EXPECT_NE(DosGetDateTime(nullptr), 0u);
}

// The one test on the real clock: a running timer's message arrives while
// WinGetMsg waits, and the clock moved on by about its timeout.
TEST_F(TimerTest, RealTimerWakesTheWaitingLoop) {
  CreateWindow();
  ClearQueueForTesting();
  const ULONG start = WinGetCurrentTime(hab_);
  ASSERT_EQ(WinStartTimer(hab_, client_, 3, 20), 3u);
  QMSG qmsg{};
  ASSERT_TRUE(WinGetMsg(hab_, &qmsg, 0, 0, 0));
  EXPECT_EQ(qmsg.msg, WM_TIMER);
  EXPECT_EQ(qmsg.hwnd, client_);
  EXPECT_EQ(LONGFROMMP(qmsg.mp1), 3u);
  EXPECT_GE(WinGetCurrentTime(hab_) - start, 15u);
  WinStopTimer(hab_, client_, 3);
}

}  // namespace
