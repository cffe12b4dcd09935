// SPDX-License-Identifier: MIT
// The shell's state.
#include "shell/program_state.h"

#include "platform/helpers/never_destroyed.h"

namespace {

NeverDestroyed<ProgramState> theState;

}  // namespace

ProgramState& programState = theState.Get();

void ResetProgramState() { programState = ProgramState{}; }
