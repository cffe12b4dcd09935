// The console window: its picture lives in a bitmap of its own (drawn by the
// console library) that painting copies out, and a timer of the window
// services redraws it once a second for the clocks. Keys and mouse buttons
// go to the main window, so both views move together.
#include "shell/console_window.h"

#include <algorithm>
#include <string>
#include <vector>

#include "console/console.h"
#include "presentation/model.h"
#include "canvas/canvas.h"
#include "platform/helpers/codepage.h"
#include "shell/load.h"
#include "shell/presenting.h"
#include "shell/readout.h"
#include "shell/speaker_views.h"
#include "shell/tavolux.h"

namespace {

// The console's window class and its title.
const std::string kConsoleName = std::string(kProgramName) + " console";
constexpr ULONG kClockTimer = 1;
constexpr ULONG kClockPeriod = 1000;  // milliseconds
constexpr ULONG kConsoleFrameFlags = FCF_TITLEBAR | FCF_SYSMENU | FCF_SIZEBORDER |
                                     FCF_MINBUTTON | FCF_SHELLPOSITION | FCF_TASKLIST;
// The size of the console as an ordinary window: room for a 640 by 480
// sheet in each half and for notes below.
constexpr LONG kWindowWidth = 1344;
constexpr LONG kWindowHeight = 800;

// The one console and its talk clock.
struct TalkClock {
  bool started = false;  // the talk clock has started
  bool running = false;  // and is not paused
  ULONG runningSince = 0;  // WinGetCurrentTime when it last started running
  ULONG runBefore = 0;     // milliseconds it ran before that
  TalkEnd end;             // for the countdown
};

// The minute each clock was last told to a screen reader in; none before
// the first telling.
struct ToldMinutes {
  std::optional<std::int64_t> timeOfDay;
  std::optional<std::int64_t> talkClock;
  std::optional<std::int64_t> timeLeft;
  bool talkClockRunning = false;
};

// The console's parts as a screen reader finds them, in reading order.
enum ConsolePart : ULONG { kCurrentPart, kNextPart, kNotesPart, kTimeOfDayPart, kTalkClockPart, kTimeLeftPart };

struct Console {
  HWND mainClient = 0;
  HWND frame = 0;
  HWND client = 0;
  LONG audienceScreen = 0;  // as the command line asked
  ConsoleSurface surface;
  TalkClock clock;  // goes on while the console is closed and opened again
  ToldMinutes told;
};

Console console;

ULONG TalkMilliseconds() {
  if (!console.clock.running) return console.clock.runBefore;
  return console.clock.runBefore + (WinGetCurrentTime(anchorBlock) - console.clock.runningSince);
}

std::string Utf8(std::string_view text) { return pm::TextToUtf8(text, presentation.codePage); }

// A clock as a label whose value is told when its minute changes (or a
// talk clock starts or pauses), not each second.
AccessiblePart ClockPart(const BarText& text, const char* what, std::optional<std::int64_t>& told,
                         std::int64_t minute, bool changed = false) {
  AccessiblePart part;
  part.role = AccessibleRole::kLabel;
  part.rect = text.rect;
  part.content.name = text.text;
  part.content.description = what;
  part.announce = changed || told != minute;
  told = minute;
  return part;
}

AccessiblePart SheetPart(const RECTL& rect, AccessibleSheet content) {
  AccessiblePart part;
  part.role = AccessibleRole::kDocument;
  part.rect = rect;
  part.content = std::move(content);
  return part;
}

// The console as a screen reader reads it: the current and the next sheet,
// the notes and the clocks, each where it is drawn.
void TellConsoleParts(const ConsoleState& state) {
  const ConsoleLayout layout = LayOutConsole(console.surface.width, console.surface.height, state.page);
  std::vector<AccessiblePart> parts;
  parts.push_back(SheetPart(layout.current, state.blanked ? BlackScreenReadout()
                                                          : ReadoutOfSheet(state.current)));
  const Sheet* next = state.current != nullptr ? state.current->forward : nullptr;
  AccessibleSheet following = ReadoutOfSheet(next);
  following.name = "next sheet";
  if (next == nullptr) following.lines = {PlainLine("end")};
  parts.push_back(SheetPart(layout.next, std::move(following)));
  AccessiblePart notes;
  notes.role = AccessibleRole::kText;
  notes.rect = layout.notes;
  notes.content.name = "notes";
  if (state.current != nullptr)
    for (const std::string& note : state.current->notes)
      notes.content.lines.push_back(PlainLine(Utf8(note)));
  parts.push_back(std::move(notes));

  const ConsoleBar bar = LayOutBar(console.surface, state);
  ToldMinutes& told = console.told;
  const std::int64_t dayMinute = std::int64_t{state.now.hours} * 60 + state.now.minutes;
  parts.push_back(ClockPart(bar.timeOfDay, "time of day", told.timeOfDay, dayMinute));
  const bool paused = told.talkClockRunning != state.running;
  told.talkClockRunning = state.running;
  parts.push_back(ClockPart(bar.talkClock, "talk clock", told.talkClock, ClockMinute(state.elapsedSeconds), paused));
  if (bar.countdown)
    parts.push_back(ClockPart(bar.timeLeft, "countdown", told.timeLeft, CountdownMinute(state.secondsLeft)));
  WinSetAccessibleParts(console.client, parts);
}

void Redraw() {
  if (console.client == 0) return;
  ConsoleState state;
  state.current = presentingState.sheetShown ? currentSheet : nullptr;
  state.page = ShownPageSize(presentation.width, presentation.height, presentingState.sheetShown);
  DosGetDateTime(&state.now);
  state.elapsedSeconds = TalkMilliseconds() / 1000;
  state.started = console.clock.started;
  state.running = console.clock.running;
  state.blanked = presentingState.blanked;
  state.alert = loadSession.alert;
  state.typedDigits = speakerViews.typedDigits;
  if (console.clock.end.durationSeconds) {
    state.countdown = true;
    state.secondsLeft = std::int64_t{*console.clock.end.durationSeconds} - state.elapsedSeconds;
  } else if (console.clock.end.timeOfDay) {
    state.countdown = true;
    state.secondsLeft = SecondsUntilTimeOfDay(state.now, console.clock.end.timeOfDay->hour,
                                              console.clock.end.timeOfDay->minute);
  }
  if (!DrawSpeakerPicture(console.surface)) {
    DrawConsole(console.surface, state);
    TellConsoleParts(state);
  }
  WinInvalidateRect(console.client, nullptr, FALSE);
}

// The screen that shows the audience: the one asked for, else the one that
// holds the frame's lower-left corner; 0 when none does.
LONG AudienceScreen(const std::vector<RECTL>& screens, LONG asked) {
  if (asked > 0) return asked;
  SWP frame{};
  if (!WinQueryWindowPos(frameWindow, &frame)) return 0;
  for (std::size_t i = 0; i < screens.size(); ++i) {
    const RECTL& s = screens[i];
    if (frame.x >= s.xLeft && frame.x < s.xRight && frame.y >= s.yBottom && frame.y < s.yTop)
      return static_cast<LONG>(i + 1);
  }
  return 0;
}

void BringConsoleToFront() {
  WinSetWindowPos(console.frame, HWND_TOP, 0, 0, 0, 0, SWP_SHOW | SWP_ZORDER | SWP_ACTIVATE);
}

// The screens that could take the console: every screen but the audience's,
// when that one is known for sure; none on one screen.
std::vector<LONG> OtherScreens(LONG audienceScreen) {
  std::vector<RECTL> screens(static_cast<std::size_t>(std::max<LONG>(0, WinQueryScreens(nullptr, 0))));
  WinQueryScreens(screens.data(), static_cast<LONG>(screens.size()));
  const LONG audience = AudienceScreen(screens, audienceScreen);
  std::vector<LONG> others;
  if (screens.size() < 2 || audience == 0) return others;
  for (LONG screen = 1; screen <= static_cast<LONG>(screens.size()); ++screen)
    if (screen != audience) others.push_back(screen);
  return others;
}

void PlaceConsole(const std::vector<LONG>& otherScreens) {
  for (const LONG screen : otherScreens)
    if (WinSetPresenting(console.frame, screen)) return;
  // One screen: an ordinary window, as large as fits, owned by the audience's
  // frame so that it stays in front of it (and the frame above other
  // programs' windows only), shown with the focus. The owner is set before
  // the window is first shown, as the window manager reads it then.
  if (presentingState.presenting) WinSetOwner(console.frame, frameWindow);
  BringConsoleToFront();
  const LONG width = std::min(kWindowWidth, WinQuerySysValue(HWND_DESKTOP, SV_CXSCREEN));
  const LONG height = std::min(kWindowHeight, WinQuerySysValue(HWND_DESKTOP, SV_CYSCREEN));
  WinSetWindowPos(console.frame, HWND_TOP, 0, 0, width, height, SWP_SIZE);
}

MRESULT OnCreate(HWND hwnd) {
  console.client = hwnd;
  WinStartTimer(anchorBlock, hwnd, kClockTimer, kClockPeriod);
  return 0;
}

MRESULT OnDestroy() {
  console.frame = 0;
  console.client = 0;
  return 0;
}

MRESULT OnSize(MPARAM mp2) {
  SizeConsoleSurface(console.surface, SHORT1FROMMP(mp2), SHORT2FROMMP(mp2));
  Redraw();
  return 0;
}

MRESULT OnPaint(HWND hwnd) {
  RECTL update{};
  const HPS hps = WinBeginPaint(hwnd, NULLHANDLE, &update);
  const POINTL points[3] = {
      {update.xLeft, update.yBottom}, {update.xRight, update.yTop}, {update.xLeft, update.yBottom}};
  GpiBitBlt(hps, console.surface.ps, 3, points, ROP_SRCCOPY, BBO_AND);
  WinEndPaint(hps);
  return 0;
}

MRESULT OnClose(HWND hwnd) {
  WinDestroyWindow(WinQueryWindow(hwnd, QW_PARENT));
  return 0;
}

// The mouse moved over the console: the pointer shows, as over the audience's
// view.
MRESULT OnMouseMove(HWND hwnd, MPARAM mp1, MPARAM mp2) {
  PointerMoved();
  return WinDefWindowProc(hwnd, WM_MOUSEMOVE, mp1, mp2);
}

// Keys and buttons act as in the main window, on the main window.
// A click on the open overview picks a sheet; other clicks act as in the
// main window.
MRESULT OnButton1Up(ULONG msg, MPARAM mp1, MPARAM mp2) {
  SWP size{};
  WinQueryWindowPos(console.client, &size);
  const POINTL at{SHORT1FROMMP(mp1), SHORT2FROMMP(mp1)};
  if (OverviewClick(console.mainClient, at, {size.cx, size.cy}, true)) return 0;
  return WinSendMsg(console.mainClient, msg, mp1, mp2);
}

MRESULT PassToMainWindow(ULONG msg, MPARAM mp1, MPARAM mp2) {
  return WinSendMsg(console.mainClient, msg, mp1, mp2);
}

}  // namespace

void ForgetConsole() { console = Console{}; }

void OpenConsole(HWND mainClient, LONG audienceScreen) {
  if (console.frame != 0) return;
  const TalkClock clock = console.clock;
  console = Console{};
  console.clock = clock;
  console.mainClient = mainClient;
  console.audienceScreen = audienceScreen;
  WinRegisterClass(anchorBlock, kConsoleName.c_str(), ConsoleWindowProc, 0, 0);
  ULONG flags = kConsoleFrameFlags;
  HWND client = 0;
  const std::vector<LONG> otherScreens = OtherScreens(audienceScreen);
  const ULONG style = WS_SYNCPAINT | (otherScreens.empty() ? 0 : WS_VISIBLE);
  console.frame = WinCreateStdWindow(HWND_DESKTOP, style, &flags,
                                     kConsoleName.c_str(), kConsoleName.c_str(), 0, NULLHANDLE, 0, &client);
  if (console.frame == 0) return;
  PlaceConsole(otherScreens);
  // Presenting mode is a paint of the main window; the console's own client
  // does not take that path.
  SWP size{};
  WinQueryWindowPos(console.client, &size);
  SizeConsoleSurface(console.surface, size.cx, size.cy);
  Redraw();
}

void ShowConsole(HWND mainClient) {
  if (console.frame == 0) {
    OpenConsole(mainClient, console.audienceScreen);
    return;
  }
  BringConsoleToFront();
}

bool ConsoleOpen() { return console.client != 0; }

HWND ConsoleFrame() { return console.frame; }

HWND ConsoleClient() { return console.client; }

void SetTalkEnd(const TalkEnd& end) {
  console.clock.end = end;
  Redraw();
}

void RefreshConsole() { Redraw(); }

void FocusConsoleNotes() {
  if (console.client == 0) return;
  WinFocusAccessiblePart(console.client, kNotesPart);
}

void ConsoleSteppedForward() {
  if (console.client == 0 || console.clock.started) return;
  ToggleTalkClock();
}

void ToggleTalkClock() {
  if (console.client == 0) return;
  const ULONG now = WinGetCurrentTime(anchorBlock);
  if (console.clock.running) {
    console.clock.runBefore += now - console.clock.runningSince;
    console.clock.running = false;
  } else {
    console.clock.started = true;
    console.clock.running = true;
    console.clock.runningSince = now;
  }
  Redraw();
}

MRESULT ConsoleWindowProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  switch (msg) {
    case WM_CREATE: return OnCreate(hwnd);
    case WM_DESTROY: return OnDestroy();
    case WM_SIZE: return OnSize(mp2);
    case WM_PAINT: return OnPaint(hwnd);
    case WM_ERASEBACKGROUND: return TRUE;
    case WM_TIMER: Redraw(); return 0;
    case WM_CLOSE: return OnClose(hwnd);
    case WM_BUTTON1UP: return OnButton1Up(msg, mp1, mp2);
    case WM_MOUSEMOVE: return OnMouseMove(hwnd, mp1, mp2);
    case WM_CHAR:
    case WM_BUTTON2UP: return PassToMainWindow(msg, mp1, mp2);
    default: return WinDefWindowProc(hwnd, msg, mp1, mp2);
  }
}
