// SPDX-License-Identifier: MIT
// tavolux-tool: check, dump and export presentation files.
#include <unistd.h>

#include <cstdio>
#include <iostream>
#include <string>
#include <vector>

#include "tool/commands.h"

int main(int argc, char** argv) {
  const std::vector<std::string> arguments(argv + (argc > 0 ? 1 : 0), argv + argc);
  const bool terminal = isatty(fileno(stderr)) != 0;
  const int status = RunTool(arguments, std::cout, std::cerr, terminal);
  std::cout.flush();
  // Output that could not be written (a full disk, a closed pipe) is no
  // success, whatever the command found.
  if (!std::cout) {
    std::cerr << "tavolux-tool: cannot write the output\n";
    return status == kExitOk ? kExitFileErrors : status;
  }
  return status;
}
