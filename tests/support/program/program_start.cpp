/*
 * Releases the presentation and fonts first, then resets the shell's globals, as currentSheet
 * would otherwise point at a released sheet.
 */
#include "tests/support/program/program_start.h"

#include "canvas/canvas.h"
#include "shell/load.h"
#include "shell/tavolux.h"
#include "tests/support/records.h"

void ResetToProgramStart() {
  ReleasePresentationsForTesting();
  ResetFontsForTesting();
  PageBackground.loaded = 0;
  frameWindow = NULLHANDLE;
  pointerHandle = NULLHANDLE;
  currentSheet = nullptr;
  loadSession = LoadSession{};
}
