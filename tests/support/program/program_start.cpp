// SPDX-License-Identifier: MIT
#include "tests/support/program/program_start.h"

#include "canvas/canvas.h"
#include "canvas/page_background.h"
#include "shell/program_state.h"
#include "tests/support/records.h"

// Clears one flag itself, the page background's, and leaves the other records to three reset
// calls.
void ResetToProgramStart() {
  ReleasePresentationsForTesting();
  ResetFontsForTesting();
  PageBackground.loaded = 0;
  ResetProgramState();
}
