// SPDX-License-Identifier: MIT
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
#include "shell/ink.h"
#include "shell/load.h"
#include "shell/pointing.h"
#include "shell/presenting.h"
#include "shell/readout.h"
#include "shell/speaker_views.h"
#include "shell/tavolux.h"

namespace {

// The console's window class and its title.
const std::string kConsoleName = std::string(kProgramName) + " console";
constexpr ULONG kClockTimer = 1;
constexpr ULONG kClockPeriod = 1000;  // milliseconds
constexpr ULONG kConsoleFrameFlags =
    FCF_TITLEBAR | FCF_SYSMENU | FCF_SIZEBORDER | FCF_MINBUTTON | FCF_SHELLPOSITION | FCF_TASKLIST;
// The size of the console as an ordinary window: room for a 640 by 480
// sheet in each half and for notes below.
constexpr LONG kWindowWidth = 1344;
constexpr LONG kWindowHeight = 800;
// Pels above the console kept for a title bar and a panel.
constexpr LONG kRoomForTitleBar = 80;
// Pels beside the console kept for the borders a window manager draws.
constexpr LONG kRoomForBorders = 16;

// The console's parts as a screen reader finds them, in reading order.
enum ConsolePart : ULONG {
  kCurrentPart,
  kNextPart,
  kNotesPart,
  kTimeOfDayPart,
  kTalkClockPart,
  kTimeLeftPart
};

ULONG TalkMilliseconds() {
  if (!programState.console.clock.running) return programState.console.clock.runBefore;
  return programState.console.clock.runBefore +
         (WinGetCurrentTime(programState.anchorBlock) - programState.console.clock.runningSince);
}

// The reset key came once within its window of time.
bool ResetAsked(ULONG now) {
  const std::optional<ULONG>& asked = programState.console.clock.resetAskedAt;
  return asked && now - *asked < kTalkClockResetWindow;
}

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
  ConsoleRecord& console = programState.console;
  const ConsoleLayout layout =
      LayOutConsole(console.surface.width, console.surface.height, state.page);
  std::vector<AccessiblePart> parts;
  parts.push_back(SheetPart(layout.current,
                            state.blanked ? BlackScreenReadout() : ReadoutOfSheet(state.current)));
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
      notes.content.lines.push_back(PlainLine(ReadoutText(note)));
  parts.push_back(std::move(notes));

  const ConsoleBar bar = LayOutBar(console.surface, state);
  ToldMinutes& told = console.told;
  const std::int64_t dayMinute = std::int64_t{state.now.hours} * 60 + state.now.minutes;
  parts.push_back(ClockPart(bar.timeOfDay, "time of day", told.timeOfDay, dayMinute));
  const bool paused = told.talkClockRunning != state.running;
  told.talkClockRunning = state.running;
  parts.push_back(ClockPart(bar.talkClock, "talk clock", told.talkClock,
                            ClockMinute(state.elapsedSeconds), paused));
  if (bar.countdown)
    parts.push_back(
        ClockPart(bar.timeLeft, "countdown", told.timeLeft, CountdownMinute(state.secondsLeft)));
  WinSetAccessibleParts(console.client, parts);
}

void Redraw() {
  if (programState.console.client == 0) return;
  ConsoleState state;
  state.current = programState.presenting.sheetShown ? programState.currentSheet : nullptr;
  state.page =
      ShownPageSize(presentation.width, presentation.height, programState.presenting.sheetShown);
  DosGetDateTime(&state.now);
  state.elapsedSeconds = TalkMilliseconds() / 1000;
  state.started = programState.console.clock.started;
  state.running = programState.console.clock.running;
  state.blanked = programState.presenting.blanked;
  state.white = programState.presenting.white;
  state.resetAsked = ResetAsked(WinGetCurrentTime(programState.anchorBlock));
  state.alert = programState.load.alert;
  state.typedDigits = programState.speakerViews.typedDigits;
  state.notice = programState.speakerViews.notice;
  if (programState.console.clock.end.durationSeconds) {
    state.countdown = true;
    state.secondsLeft =
        std::int64_t{*programState.console.clock.end.durationSeconds} - state.elapsedSeconds;
  } else if (programState.console.clock.end.timeOfDay) {
    state.countdown = true;
    state.secondsLeft =
        SecondsUntilTimeOfDay(state.now, programState.console.clock.end.timeOfDay->hour,
                              programState.console.clock.end.timeOfDay->minute);
  }
  if (!DrawSpeakerPicture(programState.console.surface)) {
    DrawConsole(programState.console.surface, state);
    TellConsoleParts(state);
  }
  WinInvalidateRect(programState.console.client, nullptr, FALSE);
}

// The screen that holds the frame's lower-left corner; 0 when none does.
LONG FrameScreen() {
  std::vector<RECTL> screens(
      static_cast<std::size_t>(std::max<LONG>(0, WinQueryScreens(nullptr, 0))));
  WinQueryScreens(screens.data(), static_cast<LONG>(screens.size()));
  SWP frame{};
  if (!WinQueryWindowPos(programState.frameWindow, &frame)) return 0;
  for (std::size_t i = 0; i < screens.size(); ++i) {
    const RECTL& s = screens[i];
    if (frame.x >= s.xLeft && frame.x < s.xRight && frame.y >= s.yBottom && frame.y < s.yTop)
      return static_cast<LONG>(i + 1);
  }
  return 0;
}

void BringConsoleToFront() {
  WinSetWindowPos(programState.console.frame, HWND_TOP, 0, 0, 0, 0,
                  SWP_RESTORE | SWP_SHOW | SWP_ZORDER | SWP_ACTIVATE);
}

// The console on a screen of its own, else an ordinary window, as large as
// fits, owned by the audience's frame so that it stays in front of it (and
// the frame above other programs' windows only), shown with the focus. The
// owner is set before the window is first shown, as the window manager
// reads it then.
void PlaceConsole(LONG screen) {
  if (screen > 0 && WinSetPresenting(programState.console.frame, screen)) return;
  // Where a full-screen frame stays above every other window (Weston), an
  // ordinary console would be hidden behind the audience's view: it fills
  // the audience's screen too, in front of it.
  if (screen == 0 && programState.presenting.presenting &&
      WinQuerySysValue(HWND_DESKTOP, SV_FULLSCREENABOVE) &&
      WinSetPresenting(programState.console.frame, programState.presenting.screens.audience))
    return;
  WinEndPresenting(programState.console.frame);
  if (programState.presenting.presenting)
    WinSetOwner(programState.console.frame, programState.frameWindow);
  const LONG screenWidth = WinQuerySysValue(HWND_DESKTOP, SV_CXSCREEN);
  const LONG screenHeight = WinQuerySysValue(HWND_DESKTOP, SV_CYSCREEN);
  // The size is given before the window is shown: a window manager places
  // a new window by the size it has as it maps (i3 centres a floating one
  // on its screen, openbox centres a transient over its owner), and keeps
  // its top-left corner when it grows afterwards, past the screen's edges.
  // A screen with no room for the whole console and its title bar: the
  // window manager fits it to the screen's work area, title bar inside.
  // A compositor that keeps a window owned by another floating at its own
  // size (sway) does not maximise it: its own size leaves room for the
  // title bar and borders.
  if (screenWidth < kWindowWidth || screenHeight < kWindowHeight + kRoomForTitleBar) {
    WinSetWindowPos(programState.console.frame, HWND_TOP, 0, 0, screenWidth - kRoomForBorders,
                    screenHeight - kRoomForTitleBar, SWP_SIZE);
    BringConsoleToFront();
    WinSetWindowPos(programState.console.frame, HWND_TOP, 0, 0, 0, 0, SWP_MAXIMIZE);
    return;
  }
  WinSetWindowPos(programState.console.frame, HWND_TOP, 0, 0, kWindowWidth, kWindowHeight,
                  SWP_SIZE);
  BringConsoleToFront();
}

// Puts the audience's view on the screen chosen; it moves only when its
// screen changed or moved is set.
void PlaceAudience(ScreenChoice choice, bool moved) {
  PresentingState& presenting = programState.presenting;
  if (moved || !presenting.screensPlaced || presenting.screens.audience != choice.audience)
    WinSetPresenting(programState.frameWindow, choice.audience);
  presenting.screens = choice;
  presenting.screensPlaced = true;
}

void PlaceViews(ScreenChoice choice, bool moved) {
  PlaceAudience(choice, moved);
  if (programState.console.frame != 0) PlaceConsole(choice.console);
}

// The screens when the console opens: at the start, the choice for the
// screen asked; later (C) the audience's view stays where it is.
ScreenChoice ChoiceAtOpening(LONG asked, bool atStart) {
  const std::vector<ScreenSeen> screens = ScreensSeen();
  const PresentingState& presenting = programState.presenting;
  if (atStart) return ChooseScreens(screens, asked);
  if (presenting.screensPlaced && presenting.screens.audience > 0)
    return ChooseScreens(screens, presenting.screens.audience);
  return ChooseScreens(screens, FrameScreen());
}

void CreateConsole(HWND mainClient, LONG audienceScreen, bool atStart) {
  if (programState.console.frame != 0) return;
  const TalkClock clock = programState.console.clock;
  programState.console = ConsoleRecord{};
  programState.console.clock = clock;
  programState.console.mainClient = mainClient;
  programState.console.audienceScreen = audienceScreen;
  WinRegisterClass(programState.anchorBlock, kConsoleName.c_str(), ConsoleWindowProc, 0, 0);
  ULONG flags = kConsoleFrameFlags;
  HWND client = 0;
  const ScreenChoice choice = ChoiceAtOpening(audienceScreen, atStart);
  if (atStart) {
    PlaceAudience(choice, false);
  } else {  // the audience's view stays where it is
    programState.presenting.screens = choice;
    programState.presenting.screensPlaced = true;
  }
  const ULONG style = WS_SYNCPAINT | (choice.console == 0 ? 0 : WS_VISIBLE);
  programState.console.frame = WinCreateStdWindow(HWND_DESKTOP, style, &flags, kConsoleName.c_str(),
                                                  kConsoleName.c_str(), 0, NULLHANDLE, 0, &client);
  if (programState.console.frame == 0) return;
  PlaceConsole(choice.console);
  // Presenting mode is a paint of the main window; the console's own client
  // does not take that path.
  SWP size{};
  WinQueryWindowPos(programState.console.client, &size);
  SizeConsoleSurface(programState.console.surface, size.cx, size.cy);
  // A screen reader finds the console by its name; its parts say the rest.
  AccessibleSheet named;
  named.name = kConsoleName;
  WinSetAccessibleText(programState.console.client, named);
  Redraw();
}

MRESULT OnCreate(HWND hwnd) {
  programState.console.client = hwnd;
  WinStartTimer(programState.anchorBlock, hwnd, kClockTimer, kClockPeriod);
  return 0;
}

// The console's pictures go with its window.
MRESULT OnDestroy() {
  programState.console.frame = 0;
  programState.console.client = 0;
  programState.console.surface = ConsoleSurface{};
  return 0;
}

MRESULT OnSize(MPARAM mp2) {
  SizeConsoleSurface(programState.console.surface, SHORT1FROMMP(mp2), SHORT2FROMMP(mp2));
  Redraw();
  return 0;
}

MRESULT OnPaint(HWND hwnd) {
  RECTL update{};
  const HPS hps = WinBeginPaint(hwnd, NULLHANDLE, &update);
  const POINTL points[3] = {
      {update.xLeft, update.yBottom}, {update.xRight, update.yTop}, {update.xLeft, update.yBottom}};
  GpiBitBlt(hps, programState.console.surface.ps, 3, points, ROP_SRCCOPY, BBO_AND);
  WinEndPaint(hps);
  return 0;
}

MRESULT OnClose(HWND hwnd) {
  WinDestroyWindow(WinQueryWindow(hwnd, QW_PARENT));
  return 0;
}

SIZEL ConsoleSize(HWND hwnd) {
  SWP size{};
  WinQueryWindowPos(hwnd, &size);
  return {size.cx, size.cy};
}

POINTL MousePoint(MPARAM mp1) {
  return {static_cast<SHORT>(SHORT1FROMMP(mp1)), static_cast<SHORT>(SHORT2FROMMP(mp1))};
}

// The mouse moved over the console: the pointer shows, as over the audience's
// view; the pointing tools and the pen act on the same spot of the
// audience's page.
MRESULT OnMouseMove(HWND hwnd, MPARAM mp1, MPARAM mp2) {
  PointerMoved();
  const HWND audience = programState.console.mainClient;
  PointFromConsole(audience, MousePoint(mp1), ConsoleSize(hwnd));
  PenMoved(audience, AudiencePointOfConsole(audience, MousePoint(mp1), ConsoleSize(hwnd)));
  return WinDefWindowProc(hwnd, WM_MOUSEMOVE, mp1, mp2);
}

// With the pen on, button 1 over the current sheet starts a stroke on the
// audience's sheet; else the default procedure has it.
MRESULT OnButton1Down(HWND hwnd, MPARAM mp1, MPARAM mp2) {
  const HWND audience = programState.console.mainClient;
  if (PenDown(audience, AudiencePointOfConsole(audience, MousePoint(mp1), ConsoleSize(hwnd))))
    return 0;
  return WinDefWindowProc(hwnd, WM_BUTTON1DOWN, mp1, mp2);
}

// Keys and buttons act as in the main window, on the main window.
// A click on the open overview picks a sheet; other clicks act as in the
// main window.
MRESULT OnButton1Up(ULONG msg, MPARAM mp1, MPARAM mp2) {
  SWP size{};
  WinQueryWindowPos(programState.console.client, &size);
  const POINTL at{SHORT1FROMMP(mp1), SHORT2FROMMP(mp1)};
  if (OverviewClick(programState.console.mainClient, at, {size.cx, size.cy}, true)) return 0;
  return WinSendMsg(programState.console.mainClient, msg, mp1, mp2);
}

MRESULT PassToMainWindow(ULONG msg, MPARAM mp1, MPARAM mp2) {
  return WinSendMsg(programState.console.mainClient, msg, mp1, mp2);
}

}  // namespace

void KeepConsoleInFront() {
  if (!programState.presenting.presenting || programState.console.frame == 0 ||
      programState.presenting.screens.console != 0)
    return;
  SWP console{};
  if (!WinQueryWindowPos(programState.console.frame, &console)) return;
  // Closed or minimised by the speaker, it stays so until C.
  if ((console.fl & SWP_SHOW) == 0 || (console.fl & SWP_MINIMIZE) != 0) return;
  BringConsoleToFront();
}

void OpenConsole(HWND mainClient, LONG audienceScreen) {
  CreateConsole(mainClient, audienceScreen, true);
}

void ShowConsole(HWND mainClient) {
  if (programState.console.frame == 0) {
    CreateConsole(mainClient, programState.console.audienceScreen, false);
    return;
  }
  BringConsoleToFront();
}

bool ConsoleOpen() { return programState.console.client != 0; }

void SwapScreens() {
  const ScreenChoice now = programState.presenting.screens;
  if (!ConsoleOpen() || now.console == 0 || now.audience == 0) return;
  PlaceViews({now.console, now.audience}, true);
  BringConsoleToFront();
}

void ScreensChanged(ULONG change) {
  if (!programState.presenting.presenting) return;
  const std::vector<ScreenSeen> screens = ScreensSeen();
  const auto count = static_cast<LONG>(screens.size());
  if (!ConsoleOpen()) {
    // Without a console a screen that comes changes nothing; one that goes
    // takes the audience's view to the screen it lies on now.
    if (change == SCREEN_REMOVED)
      WinSetPresenting(programState.frameWindow, FrameScreen() > 0 ? FrameScreen() : 1);
    return;
  }
  const ScreenChoice now = programState.presenting.screens;
  ScreenChoice choice = ChooseScreens(screens, programState.console.audienceScreen);
  // A screen that only moved or changed its size keeps the speaker's
  // choice, swapped or not, when its screens are still there.
  if (change == SCREEN_CHANGED && now.audience <= count && now.console <= count && now.console > 0)
    choice = now;
  PlaceViews(choice, true);
  if (choice.console == 0) BringConsoleToFront();
}

HWND ConsoleFrame() { return programState.console.frame; }

HWND ConsoleClient() { return programState.console.client; }

void SetTalkEnd(const TalkEnd& end) {
  programState.console.clock.end = end;
  Redraw();
}

void RefreshConsole() { Redraw(); }

void FocusConsoleNotes() {
  if (programState.console.client == 0) return;
  WinFocusAccessiblePart(programState.console.client, kNotesPart);
}

namespace {

void RunTalkClock(ULONG now) {
  TalkClock& clock = programState.console.clock;
  clock.started = true;
  clock.running = true;
  clock.runningSince = now;
}

}  // namespace

void TalkSteppedForward() {
  if (programState.console.clock.started) return;
  RunTalkClock(WinGetCurrentTime(programState.anchorBlock));
  Redraw();
}

void ToggleTalkClock() {
  if (programState.console.client == 0) return;
  const ULONG now = WinGetCurrentTime(programState.anchorBlock);
  TalkClock& clock = programState.console.clock;
  if (clock.running) {
    clock.runBefore += now - clock.runningSince;
    clock.running = false;
  } else {
    RunTalkClock(now);
  }
  Redraw();
}

void AskToResetTalkClock() {
  if (programState.console.client == 0) return;
  const ULONG now = WinGetCurrentTime(programState.anchorBlock);
  TalkClock& clock = programState.console.clock;
  if (!ResetAsked(now)) {
    clock.resetAskedAt = now;
    Redraw();
    return;
  }
  clock.resetAskedAt.reset();
  clock.runBefore = 0;
  RunTalkClock(now);
  Redraw();
}

MRESULT ConsoleWindowProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  switch (msg) {
    case WM_CREATE: return OnCreate(hwnd);
    case WM_DESTROY: return OnDestroy();
    case WM_SIZE: return OnSize(mp2);
    case WM_PAINT: return OnPaint(hwnd);
    case WM_ERASEBACKGROUND: return TRUE;
    case WM_TIMER:
      if (!SpeakerPictureStands(programState.console.surface)) Redraw();
      return 0;
    case WM_CLOSE: return OnClose(hwnd);
    case WM_BUTTON1UP: return OnButton1Up(msg, mp1, mp2);
    case WM_MOUSEMOVE: return OnMouseMove(hwnd, mp1, mp2);
    case WM_BUTTON1DOWN: return OnButton1Down(hwnd, mp1, mp2);
    case WM_MOUSELEAVE: PointerLeft(programState.console.mainClient); return 0;
    case WM_CHAR:
    case WM_VSCROLL:
    case WM_BUTTON2UP: return PassToMainWindow(msg, mp1, mp2);
    default: return WinDefWindowProc(hwnd, msg, mp1, mp2);
  }
}
