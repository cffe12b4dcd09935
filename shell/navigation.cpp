// SPDX-License-Identifier: MIT
// Moving the current sheet.
#include "shell/navigation.h"

#include "canvas/canvas.h"
#include "presentation/model.h"
#include "render/renderer.h"
#include "shell/console_window.h"
#include "shell/ink.h"
#include "shell/presenting.h"
#include "shell/readout.h"
#include "shell/tavolux.h"

void ShowSheet(HWND client, Sheet* sheet) {
  programState.currentSheet = sheet;
  WinPostMsg(client, kMsgShowSheet, 0, 0);
}

namespace {

// Puts the bitmap drawn ahead for the sheet into the canvas, and the
// canvas's bitmap in its place, to be drawn into again; false when no
// bitmap holds the sheet.
bool SwapInSheetAhead(const Sheet* sheet) {
  for (SheetAhead& ahead : programState.sheetsAhead) {
    if (ahead.sheet != sheet || ahead.bitmap == NULLHANDLE) continue;
    ahead.sheet = nullptr;
    // The canvas had no bitmap: the one drawn ahead stays there alone.
    ahead.bitmap = GpiSetBitmap(SheetCanvas.ps, ahead.bitmap);
    return true;
  }
  return false;
}

HBITMAP CanvasSizedBitmap() {
  const BITMAPINFOHEADER header{12, kCanvasWidth, kCanvasHeight, 1, 4};
  return GpiCreateBitmap(SheetCanvas.ps, reinterpret_cast<const BITMAPINFOHEADER2*>(&header), 0,
                         nullptr, nullptr);
}

// Draws the sheet (none: nothing) into a bitmap kept for it, one that does
// not hold `keep`, through the canvas's presentation space; where no
// bitmap can be had, only makes it ready.
void DrawAhead(const Sheet* sheet, const Sheet* keep) {
  if (sheet == nullptr) return;
  for (const SheetAhead& ahead : programState.sheetsAhead)
    if (ahead.sheet == sheet) return;
  for (SheetAhead& ahead : programState.sheetsAhead) {
    if (ahead.sheet != nullptr && ahead.sheet == keep) continue;
    ahead.sheet = nullptr;
    if (ahead.bitmap == NULLHANDLE) ahead.bitmap = CanvasSizedBitmap();
    if (ahead.bitmap == NULLHANDLE) break;
    const HBITMAP canvas = GpiSetBitmap(SheetCanvas.ps, ahead.bitmap);
    if (canvas == NULLHANDLE) {
      GpiSetBitmap(SheetCanvas.ps, NULLHANDLE);
      break;
    }
    RenderSheet(SheetCanvas.ps, sheet);
    GpiSetBitmap(SheetCanvas.ps, canvas);
    ahead.sheet = sheet;
    return;
  }
  PrepareSheet(sheet);
}

}  // namespace

void DrawCurrentSheet(HWND client) {
  if (programState.currentSheet == nullptr) return;
  // A sheet drawn ahead holds no ink: the sheet's own is drawn over it.
  if (!SwapInSheetAhead(programState.currentSheet))
    RenderSheet(SheetCanvas.ps, programState.currentSheet);
  DrawCurrentSheetInk();
  programState.presenting.sheetShown = true;
  TellShownSheet(client);
  WinInvalidateRect(client, nullptr, FALSE);
  RefreshConsole();
  // The sheet is on the screen (the frame paints at once); the next step's
  // sheets are made ready after it, not when the step is taken.
  PrepareAhead();
}

bool ShowAgainIfBlack(HWND client) {
  if (!programState.presenting.presenting || !programState.presenting.blanked) return false;
  programState.presenting.blanked = false;
  programState.presenting.white = false;
  TellShownSheet(client);
  WinInvalidateRect(client, nullptr, FALSE);
  RefreshConsole();
  return true;
}

void JumpTo(HWND client, Sheet* sheet) {
  if (ShowAgainIfBlack(client)) return;
  ShowSheet(client, sheet);
}

void StepAlong(HWND client, Sheet* Sheet::*link) {
  if (ShowAgainIfBlack(client)) return;
  if (programState.currentSheet == nullptr || programState.currentSheet->*link == nullptr) return;
  if (link == &Sheet::forward) TalkSteppedForward();
  ShowSheet(client, programState.currentSheet->*link);
}

void PrepareAhead() {
  if (programState.currentSheet == nullptr) return;
  const Sheet* forward = programState.currentSheet->forward;
  const Sheet* back = programState.currentSheet->back;
  DrawAhead(forward, back);
  DrawAhead(back, forward);
}

void ForgetSheetsAhead() {
  for (SheetAhead& ahead : programState.sheetsAhead) ahead.sheet = nullptr;
}

void ShowFirstSheetOfFile(HWND client) {
  if (ShowAgainIfBlack(client)) return;
  if (presentation.sheets == nullptr) return;
  ShowSheet(client, presentation.sheets);
}
