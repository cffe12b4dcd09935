// SPDX-License-Identifier: MIT
#include "tool/ordered_jobs.h"

// Counts as one processor when the library reports 0, meaning unknown.
unsigned MachineThreads() {
  const unsigned processors = std::thread::hardware_concurrency();
  return processors > 0 ? processors : 1;
}
