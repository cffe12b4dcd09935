// Moving the current sheet.
#include "shell/navigation.h"

#include "presentation/model.h"
#include "render/renderer.h"
#include "shell/console_window.h"
#include "shell/presenting.h"
#include "shell/readout.h"
#include "shell/tavolux.h"

void ShowSheet(HWND client, Sheet* sheet) {
  currentSheet = sheet;
  WinPostMsg(client, kMsgShowSheet, 0, 0);
}

bool ShowAgainIfBlack(HWND client) {
  if (!presentingState.presenting || !presentingState.blanked) return false;
  presentingState.blanked = false;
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
  if (currentSheet == nullptr || currentSheet->*link == nullptr) return;
  if (link == &Sheet::forward) ConsoleSteppedForward();
  ShowSheet(client, currentSheet->*link);
}

void PrepareAhead() {
  if (currentSheet == nullptr) return;
  for (const Sheet* sheet : {currentSheet->forward, currentSheet->back}) PrepareSheet(sheet);
}

void ShowFirstSheetOfFile(HWND client) {
  if (ShowAgainIfBlack(client)) return;
  if (presentation.sheets == nullptr) return;
  ShowSheet(client, presentation.sheets);
}
