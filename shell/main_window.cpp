// SPDX-License-Identifier: MIT
// MainWindowProc, the window procedure of the main window's client: one case
// per message, each handed to a small handler.
#include "presentation/model.h"
#include "canvas/canvas.h"
#include "resources/ids.h"
#include "shell/console_window.h"
#include "shell/load.h"
#include "shell/ink.h"
#include "shell/navigation.h"
#include "shell/pointing.h"
#include "shell/presenting.h"
#include "shell/readout.h"
#include "shell/speaker_views.h"
#include "shell/tavolux.h"

namespace {

MRESULT OnCreate(HWND hwnd) {
  programState.pointerHandle = WinLoadPointer(HWND_DESKTOP, NULLHANDLE, kStickPointerId);
  DrawSplash(SheetCanvas.ps);
  TellShownSheet(hwnd);
  return 0;
}

MRESULT OnDestroy() {
  WinDestroyPointer(programState.pointerHandle);
  programState.pointerHandle = NULLHANDLE;
  return 0;
}

MRESULT OnSize(HWND hwnd) {
  WinInvalidateRect(hwnd, nullptr, FALSE);
  return 0;
}

// Copies the update rectangle of the canvas to the same place in the window.
MRESULT OnPaint(HWND hwnd) {
  if (programState.presenting.presenting) return OnPresentingPaint(hwnd);
  RECTL update{};
  const HPS hps = WinBeginPaint(hwnd, NULLHANDLE, &update);
  WinFillRect(hps, &update, CLR_BACKGROUND);
  const POINTL points[3] = {
      {update.xLeft, update.yBottom}, {update.xRight, update.yTop}, {update.xLeft, update.yBottom}};
  GpiBitBlt(hps, SheetCanvas.ps, 3, points, ROP_SRCCOPY, BBO_AND);
  WinEndPaint(hps);
  return 0;
}

MRESULT OnMouseMove(HWND hwnd, MPARAM mp1) {
  WinSetPointer(HWND_DESKTOP, programState.pointerHandle);
  PointerMoved();
  const POINTL at{static_cast<SHORT>(SHORT1FROMMP(mp1)), static_cast<SHORT>(SHORT2FROMMP(mp1))};
  PointAt(hwnd, at);
  PenMoved(hwnd, at);
  return TRUE;
}

// The wheel sizes the pointing tools while presenting; the plain window
// leaves it to the default procedure.
MRESULT OnWheel(HWND hwnd, MPARAM mp1, MPARAM mp2) {
  if (!programState.presenting.presenting) return WinDefWindowProc(hwnd, WM_VSCROLL, mp1, mp2);
  TurnToolWheel(hwnd, SHORT2FROMMP(mp2) == SB_LINEUP ? 1 : -1);
  return 0;
}

MRESULT OnTimer(HWND hwnd, MPARAM mp1, MPARAM mp2) {
  if (LONGFROMMP(mp1) != kPointerTimer) return WinDefWindowProc(hwnd, WM_TIMER, mp1, mp2);
  HidePointerWhenIdle();
  HidePointWhenIdle(hwnd);
  return 0;
}

MRESULT OnOpen(HWND hwnd) {
  OpenCommand(hwnd);
  return 0;
}

MRESULT OnAbout(HWND hwnd) {
  WinDlgBox(HWND_DESKTOP, hwnd, AboutDlgProc, NULLHANDLE, kAboutDialogId, nullptr);
  return 0;
}

MRESULT OnExit(HWND hwnd) {
  EndProgram(hwnd);
  return 0;
}

// Every command is answered here; ids without an action (65, 0, ...) do
// nothing and never reach the default window procedure.
MRESULT OnCommand(HWND hwnd, MPARAM mp1) {
  switch (static_cast<SHORT>(SHORT1FROMMP(mp1))) {
    case kCmdOpen: return OnOpen(hwnd);
    case kCmdAbout: return OnAbout(hwnd);
    case kCmdExit: return OnExit(hwnd);
    default: return 0;
  }
}

MRESULT OnShowSheet(HWND hwnd) {
  DrawCurrentSheet(hwnd);
  return 0;
}

MRESULT OnButton1Up(HWND hwnd, MPARAM mp1) {
  // On the presenting view's overview a click chooses a sheet.
  SWP size{};
  if (programState.presenting.presenting && WinQueryWindowPos(hwnd, &size) &&
      OverviewClick(hwnd, {SHORT1FROMMP(mp1), SHORT2FROMMP(mp1)}, {size.cx, size.cy}, false))
    return 0;
  // With the pen on, button 1 draws and never steps.
  if (PenUp(hwnd)) {
    KeepConsoleInFront();
    return 0;
  }
  StepAlong(hwnd, &Sheet::forward);
  KeepConsoleInFront();
  return 0;
}

// Button 1 going down starts a stroke with the pen on; otherwise it is
// left to the default procedure as always.
MRESULT OnButton1Down(HWND hwnd, MPARAM mp1, MPARAM mp2) {
  if (PenDown(hwnd,
              POINTL{static_cast<SHORT>(SHORT1FROMMP(mp1)), static_cast<SHORT>(SHORT2FROMMP(mp1))}))
    return 0;
  return WinDefWindowProc(hwnd, WM_BUTTON1DOWN, mp1, mp2);
}

MRESULT OnButton2Up(HWND hwnd) {
  StepAlong(hwnd, &Sheet::back);
  KeepConsoleInFront();
  return 0;
}

// Keys drive the sheets only while presenting; the plain window leaves them
// to the default processing, as it always has.
MRESULT OnChar(HWND hwnd, MPARAM mp1, MPARAM mp2) {
  if (!programState.presenting.presenting) return WinDefWindowProc(hwnd, WM_CHAR, mp1, mp2);
  return OnPresentingChar(hwnd, mp1, mp2);
}

MRESULT OnReadGivenFile(HWND hwnd) {
  ReadGivenFile(hwnd);
  return 0;
}

MRESULT OnReadAgain(HWND hwnd) {
  ReadAgainNow(hwnd);
  return 0;
}

MRESULT OnScreenChange(MPARAM mp1) {
  ScreensChanged(LONGFROMMP(mp1));
  return 0;
}

MRESULT OnFileChanged(HWND hwnd, MPARAM mp1) {
  WatchTold(hwnd, LONGFROMMP(mp1));
  return 0;
}

}  // namespace

MRESULT MainWindowProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  switch (msg) {
    case WM_CREATE: return OnCreate(hwnd);
    case WM_DESTROY: return OnDestroy();
    case WM_SIZE: return OnSize(hwnd);
    case WM_COMMAND: return OnCommand(hwnd, mp1);
    case WM_PAINT: return OnPaint(hwnd);
    case WM_ERASEBACKGROUND: return TRUE;
    case WM_MOUSEMOVE: return OnMouseMove(hwnd, mp1);
    case WM_MOUSELEAVE: PointerLeft(hwnd); return 0;
    case WM_VSCROLL: return OnWheel(hwnd, mp1, mp2);
    case WM_BUTTON1DOWN: return OnButton1Down(hwnd, mp1, mp2);
    case WM_BUTTON1UP: return OnButton1Up(hwnd, mp1);
    case kMsgPaintInk: PaintInk(hwnd); return 0;
    case WM_BUTTON2UP: return OnButton2Up(hwnd);
    case kMsgShowSheet: return OnShowSheet(hwnd);
    case WM_CHAR: return OnChar(hwnd, mp1, mp2);
    case WM_TIMER: return OnTimer(hwnd, mp1, mp2);
    case kMsgReadGivenFile: return OnReadGivenFile(hwnd);
    case kMsgFileChanged: return OnFileChanged(hwnd, mp1);
    case kMsgReadAgain: return OnReadAgain(hwnd);
    case WM_SCREENCHANGE: return OnScreenChange(mp1);
    default: return WinDefWindowProc(hwnd, msg, mp1, mp2);
  }
}
