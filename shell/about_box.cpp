// SPDX-License-Identifier: MIT
// The about box runs entirely on the default dialog processing.
#include "shell/tavolux.h"

MRESULT AboutDlgProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  return WinDefDlgProc(hwnd, msg, mp1, mp2);
}
