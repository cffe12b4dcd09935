// SPDX-License-Identifier: MIT
// A write to a display server that has gone raises SIGPIPE, whose default
// ends the process by the signal before Qt (or the layer's own connection)
// notices the lost display and ends the program in order. The layer sets
// one rule for the process as it starts: the signal is caught and does
// nothing, so such a write fails with EPIPE and xcb marks its connection
// broken. A handler rather than SIG_IGN: a program started from here gets
// the default back, as an ignored signal would be passed on to it.
#include <signal.h>

#include "platform/win/layer.h"

namespace pm::win {

namespace {

void LetPipeWriteFail(int) {}

}  // namespace

void LetBrokenPipesFail() {
  struct sigaction action {};
  action.sa_handler = LetPipeWriteFail;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  sigaction(SIGPIPE, &action, nullptr);
}

}  // namespace pm::win
