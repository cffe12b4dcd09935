// SPDX-License-Identifier: MIT
// The command line: tavolux [OPTION]... [FILE]. Without arguments the
// program is exactly the menu-driven one.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "platform/pm.h"

struct TimeOfDay {
  int hour = 0;    // 0 to 23
  int minute = 0;  // 0 to 59
};

// What start-up does beyond the plain program.
struct StartOptions {
  std::optional<std::string> file;  // read after start-up, as if chosen in the file dialog
  bool present = false;             // presenting mode
  LONG screen = 0;                  // 1 is the first screen; 0 the one the pointer is on
  bool watch = false;               // read the file again when it changes on disk
  bool console = false;             // a presenter console beside the presenting view
  // The talk's end for the console's countdown: a length from the talk
  // clock's start, or a time of day.
  std::optional<std::uint32_t> durationMinutes{};
  std::optional<TimeOfDay> end{};
  std::optional<std::string> inkFile{};  // the pen's strokes are kept there
};

enum class Request { kHelp, kVersion };

struct UsageError {
  std::string problem;  // one line, without the program name
};

using ParsedCommandLine = std::variant<StartOptions, Request, UsageError>;

// Reads the arguments after the program name. The window system's own
// options (and their values) are passed over: the window system takes them.
ParsedCommandLine ParseCommandLine(const std::vector<std::string>& arguments);

// The window system's own options (and their values) among the arguments
// after the program name, in their order; none after "--", where every
// argument is a file name.
std::vector<std::string> WindowSystemArguments(const std::vector<std::string>& arguments);

// The text of --help, the screens left out, and of --version.
std::string HelpText();
std::string VersionText();
