// SPDX-License-Identifier: MIT
// Tavolux!: without arguments everything comes from the menu; the command
// line can name a file and ask for presenting mode.
#include <malloc.h>

#include <iostream>

#include "shell/tavolux.h"

int main(int argc, char** argv) {
  // One heap for every thread: the start's second thread makes the fonts
  // ready with many small allocations, and an arena of its own would keep
  // its free room beside the main heap for the life of the program.
  mallopt(M_ARENA_MAX, 1);
  return TavoluxMain(argc, argv, std::cout, std::cerr);
}
