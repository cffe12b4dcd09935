// Moving the current sheet.
#include "shell/navigation.h"

#include "presentation/model.h"
#include "shell/console_window.h"
#include "shell/tavolux.h"

void ShowSheet(HWND client, Sheet* sheet) {
  currentSheet = sheet;
  WinPostMsg(client, kMsgShowSheet, 0, 0);
}

void StepAlong(HWND client, Sheet* Sheet::*link) {
  if (currentSheet == nullptr || currentSheet->*link == nullptr) return;
  if (link == &Sheet::forward) ConsoleSteppedForward();
  ShowSheet(client, currentSheet->*link);
}

void ShowFirstSheetOfFile(HWND client) {
  if (presentation.sheets == nullptr) return;
  ShowSheet(client, presentation.sheets);
}
