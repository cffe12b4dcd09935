// SPDX-License-Identifier: MIT
// Timers and the clock of the window services. A timer posts WM_TIMER to
// its window through the layer's queue, at most one waiting at a time, as
// the platform coalesces timer messages.
#include <charconv>
#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <string_view>

#include "platform/win/layer.h"

namespace pm::win {

namespace {

using std::chrono::milliseconds;

// Milliseconds since the clock's start. While the clock is frozen the base stands still, but
// advanced is still added, so timers move on only as far as it is raised.
milliseconds Elapsed() {
  const LayerClock& clock = TheLayer().clock;
  const auto now = clock.frozen ? clock.frozenSteady : std::chrono::steady_clock::now();
  return std::chrono::duration_cast<milliseconds>(now - clock.start) + clock.advanced;
}

// advanced moves this clock and Elapsed() together; wallShift moves only this one, so shifting the
// date makes no timer due.
std::chrono::system_clock::time_point WallClock() {
  const LayerClock& clock = TheLayer().clock;
  const auto now = clock.frozen ? clock.frozenWall : std::chrono::system_clock::now();
  return now + clock.advanced + clock.wallShift;
}

bool IsMessageOf(const QMSG& qmsg, const TimerKey& key) {
  return qmsg.msg == WM_TIMER && qmsg.hwnd == key.first && LONGFROMMP(qmsg.mp1) == key.second;
}

// Keeps at most one WM_TIMER per window and id in the queue. The search is linear and compares
// window and id, so timers of other windows or ids don't hold each other back.
void PostTimerMessage(const TimerKey& key) {
  for (const QMSG& waiting : TheLayer().queue)
    if (IsMessageOf(waiting, key)) return;
  WinPostMsg(key.first, WM_TIMER, MPFROMLONG(key.second), 0);
}

void DropTimerMessages(const TimerKey& key) {
  std::erase_if(TheLayer().queue, [&key](const QMSG& qmsg) { return IsMessageOf(qmsg, key); });
}

// A Qt timer went off: the timer is due unless tests hold the clock.
void OnWaker(const TimerKey& key) {
  Layer& layer = TheLayer();
  auto it = layer.timers.find(key);
  if (it == layer.timers.end() || layer.clock.frozen) return;
  // The next period counts from now, not from the old due time, so a late wake-up isn't made up
  // for.
  it->second.due = Elapsed() + milliseconds(it->second.timeout);
  PostTimerMessage(key);
}

}  // namespace

void PostTimersDue() {
  const auto now = Elapsed();
  for (auto& [key, timer] : TheLayer().timers) {
    if (now < timer.due) continue;
    // Counts the periods gone by, the current one included, so that due lands after now and missed
    // periods give a single message. With due 100, a timeout of 50 and now 230: 130 / 50 + 1 = 3,
    // and due becomes 250. The division relies on WinStartTimer never storing a timeout of 0.
    const auto periods = (now - timer.due) / milliseconds(timer.timeout) + 1;
    timer.due += periods * milliseconds(timer.timeout);
    PostTimerMessage(key);
  }
}

void StopTimersOf(HWND hwnd) {
  Layer& layer = TheLayer();
  for (auto it = layer.timers.begin(); it != layer.timers.end();) {
    if (it->first.first == hwnd) {
      // Before the erase, since the key passed here lives in the map entry.
      DropTimerMessages(it->first);
      it = layer.timers.erase(it);
    } else {
      ++it;
    }
  }
}

}  // namespace pm::win

using namespace pm::win;

// Reads a shift in whole seconds, negative allowed, up to a day either way. The whole text must be
// a number: 3600 gives one hour, while 3600s stops short of the end and gives no shift, as does a
// value out of range.
std::chrono::seconds pm::win::WallShiftForTesting() {
  const char* value = std::getenv("TAVOLUX_TEST_CLOCK_SHIFT");
  if (value == nullptr) return std::chrono::seconds{0};
  const std::string_view text = value;
  std::int64_t seconds = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), seconds);
  const std::chrono::seconds shift{seconds};
  constexpr std::chrono::seconds kDay = std::chrono::hours{24};
  if (error != std::errc{} || end != text.data() + text.size() || shift < -kDay || shift > kDay)
    return std::chrono::seconds{0};
  return shift;
}

ULONG WinStartTimer(HAB, HWND hwnd, ULONG idTimer, ULONG timeout) {
  Layer& layer = TheLayer();
  // An id of 0 is refused because 0 is also the result for failure.
  if (!layer.initialised || !LookUpWindow(hwnd) || idTimer == 0 || idTimer > TID_USERMAX) return 0;
  // A timeout of 0 would keep the loop from ever waiting.
  const ULONG interval = timeout == 0 ? 1 : timeout;
  const TimerKey key{hwnd, idTimer};
  // Starting a running timer again reuses its record and its QTimer, with the new timeout counted
  // from now.
  TimerRecord& timer = layer.timers[key];
  timer.timeout = interval;
  timer.due = Elapsed() + std::chrono::milliseconds(interval);
  if (!timer.waker) {
    timer.waker = std::make_unique<QTimer>();
    timer.waker->setTimerType(Qt::PreciseTimer);
    // The key is captured by value, as the connection outlives this call.
    QObject::connect(timer.waker.get(), &QTimer::timeout, [key] { OnWaker(key); });
  }
  // Qt takes an int; longer timeouts than it holds wait as long as it can.
  timer.waker->start(static_cast<int>(std::min<ULONG>(interval, 0x7FFFFFFF)));
  return idTimer;
}

BOOL WinStopTimer(HAB, HWND hwnd, ULONG idTimer) {
  Layer& layer = TheLayer();
  const TimerKey key{hwnd, idTimer};
  if (layer.timers.erase(key) == 0) return FALSE;
  DropTimerMessages(key);
  return TRUE;
}

ULONG WinGetCurrentTime(HAB) { return static_cast<ULONG>(Elapsed().count()); }

ULONG DosGetDateTime(DATETIME* dateTime) {
  if (dateTime == nullptr) return 1;
  const auto now = WallClock();
  const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
  std::tm local{};
  if (localtime_r(&seconds, &local) == nullptr) return 1;
  // Rounding in to_time_t could put this below zero, hence the clamp to 0..99 further down; 678 ms
  // gives 67.
  const auto sinceSecond = now - std::chrono::system_clock::from_time_t(seconds);
  const auto hundredths = std::chrono::duration_cast<milliseconds>(sinceSecond).count() / 10;
  dateTime->hours = static_cast<UCHAR>(local.tm_hour);
  dateTime->minutes = static_cast<UCHAR>(local.tm_min);
  dateTime->seconds = static_cast<UCHAR>(local.tm_sec);
  dateTime->hundredths = static_cast<UCHAR>(hundredths < 0 ? 0 : hundredths > 99 ? 99 : hundredths);
  dateTime->day = static_cast<UCHAR>(local.tm_mday);
  dateTime->month = static_cast<UCHAR>(local.tm_mon + 1);
  dateTime->year = static_cast<USHORT>(local.tm_year + 1900);
  // tm_gmtoff is seconds east of UTC, the result minutes west of it: two hours east, 7200, becomes
  // -120.
  dateTime->timezone = static_cast<SHORT>(-local.tm_gmtoff / 60);
  dateTime->weekday = static_cast<UCHAR>(local.tm_wday);
  return 0;
}
