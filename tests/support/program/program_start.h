// SPDX-License-Identifier: MIT
// Puts the program's records back to their state at program start, so that
// one process can run the program's start-up again and again (end-to-end
// suites, benchmarks).
#pragma once

// The presentation, the fonts, the page background's loaded flag and the
// shell's state (ResetProgramState) as they are when the program starts.
void ResetToProgramStart();
