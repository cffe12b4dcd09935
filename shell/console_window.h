// SPDX-License-Identifier: MIT
// The presenter console: a second top-level window beside the audience's
// presenting view, with the current and next sheet, the notes, the place and
// the clocks. Exists when the command line asks for it, or C.
#pragma once

#include "platform/pm.h"
#include "shell/program_state.h"

// Opens the console for the main window's client: full screen on a screen
// other than the audience's (audienceScreen, or the frame's for 0) when there
// is one, else an ordinary window.
void OpenConsole(HWND mainClient, LONG audienceScreen);
// The C key: opens the console again (on the screen asked before) when it
// was closed, else brings it to the front with the focus.
void ShowConsole(HWND mainClient);
// After a click on the audience's view, which the window manager raises
// over a one-screen console (Openbox): the console in front again, where
// the speaker reads it, unless closed or minimised.
void KeepConsoleInFront();
// Whether a console is open.
bool ConsoleOpen();
// The swap key: the audience's view and the console change screens, when
// each has one.
void SwapScreens();
// A screen came, went or changed (WM_SCREENCHANGE's mp1) while presenting:
// with a console both views are placed again on the screens there are
// (the audience's on the new external screen); without one the audience's
// view stays, or leaves a screen that went.
void ScreensChanged(ULONG change);
// Draws the console afresh (the current sheet changed) and has it painted.
void RefreshConsole();
// The talk begins with its first step forward: the talk clock starts then,
// unless it started before, whether the console is open or not.
void TalkSteppedForward();
// The T key: starts the talk clock, pauses it, and goes on with it.
void ToggleTalkClock();
// The clock's reset key: the first press asks on the console, a second
// within kTalkClockResetWindow starts the talk clock (and with it the
// countdown) again from zero. Without a console it changes nothing.
void AskToResetTalkClock();
// The A key: the console in front with the focus on its notes, so that a
// screen reader reads them aloud; nothing without a console.
void FocusConsoleNotes();
// The console's frame window and its client; 0 while none is open.
HWND ConsoleFrame();
HWND ConsoleClient();

// Sets the end of the open console's countdown.
void SetTalkEnd(const TalkEnd& end);

MRESULT ConsoleWindowProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
