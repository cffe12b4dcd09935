// SPDX-License-Identifier: MIT
// The command line of tavolux-tool: check, dump and export, each with its
// --help.
#pragma once

#include <ostream>
#include <span>
#include <string>

#include "version/version.h"

// The tool's name for the failure status: a file had errors.
inline constexpr int kExitFileErrors = kExitFailure;

// Runs the command that the arguments (without the program name) give.
// terminal: whether the error stream is a terminal (for progress lines).
int RunTool(std::span<const std::string> arguments, std::ostream& out, std::ostream& err,
            bool terminal = false);
