// SPDX-License-Identifier: MIT
// Tavolux!: without arguments everything comes from the menu; the command
// line can name a file and ask for presenting mode.
#include <iostream>

#include "shell/tavolux.h"

int main(int argc, char** argv) { return TavoluxMain(argc, argv, std::cout, std::cerr); }
