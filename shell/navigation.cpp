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

void DrawCurrentSheet(HWND client) {
  if (programState.currentSheet == nullptr) return;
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
  for (const Sheet* sheet : {programState.currentSheet->forward, programState.currentSheet->back}) PrepareSheet(sheet);
}

void ShowFirstSheetOfFile(HWND client) {
  if (ShowAgainIfBlack(client)) return;
  if (presentation.sheets == nullptr) return;
  ShowSheet(client, presentation.sheets);
}
