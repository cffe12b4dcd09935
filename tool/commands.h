// The command line of tavolux-tool: check, dump and export, each with its
// --help.
#pragma once

#include <ostream>
#include <span>
#include <string>

inline constexpr int kExitOk = 0;
inline constexpr int kExitFileErrors = 1;
inline constexpr int kExitUsage = 2;

// Runs the command that the arguments (without the program name) give.
// terminal: whether the error stream is a terminal (for progress lines).
int RunTool(std::span<const std::string> arguments, std::ostream& out, std::ostream& err,
            bool terminal = false);
