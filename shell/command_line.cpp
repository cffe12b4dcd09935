// SPDX-License-Identifier: MIT
// Reading the command line, and the texts of --help and --version.
#include "shell/command_line.h"

#include <algorithm>
#include <charconv>

#include "shell/presenting.h"
#include "version/version.h"

namespace {

// A screen number: digits only, from 1.
std::optional<LONG> ScreenNumber(const std::string& text) {
  // from_chars takes no leading blanks or plus sign, but does read a minus for a signed type, so
  // "-3" parses and is refused by value < 1. In "2x" it stops at the x, which at != end catches; a
  // number too large for LONG sets error.
  LONG value = 0;
  const char* end = text.data() + text.size();
  const auto [at, error] = std::from_chars(text.data(), end, value);
  if (text.empty() || error != std::errc{} || at != end || value < 1) return std::nullopt;
  return value;
}

// Minutes of a talk: digits only, 1 to a day's.
std::optional<std::uint32_t> Minutes(const std::string& text) {
  // The type is unsigned, so from_chars already refuses a minus sign. The top value is 24 * 60:
  // "1440" passes and "1441" does not.
  std::uint32_t value = 0;
  const char* end = text.data() + text.size();
  const auto [at, error] = std::from_chars(text.data(), end, value);
  if (text.empty() || error != std::errc{} || at != end || value < 1 || value > 24 * 60)
    return std::nullopt;
  return value;
}

// HH:MM of a 24-hour clock; the hour may have one digit.
std::optional<TimeOfDay> ClockTime(const std::string& text) {
  // The colon must be at index 1 or 2 with exactly two characters after it. "9:05" has its colon
  // at 1 and size 4, so it goes on; "9:5" has size 3 and is refused here.
  const std::size_t colon = text.find(':');
  if (colon == std::string::npos || colon == 0 || colon > 2 || text.size() != colon + 3)
    return std::nullopt;
  TimeOfDay time;
  const char* begin = text.data();
  const auto hour = std::from_chars(begin, begin + colon, time.hour);
  const auto minute = std::from_chars(begin + colon + 1, begin + text.size(), time.minute);
  // Both numbers must use up their whole part, so "1a:00" fails although from_chars reads a 1. The
  // lower bounds are needed because int accepts a minus sign, as in "9:-5".
  if (hour.ec != std::errc{} || hour.ptr != begin + colon || minute.ec != std::errc{} ||
      minute.ptr != begin + text.size() || time.hour < 0 || time.hour > 23 || time.minute < 0 ||
      time.minute > 59)
    return std::nullopt;
  return time;
}

// The value of an option given as "--name value" or "--name=value": the
// argument that holds it is stepped over; none when it is missing.
std::optional<std::string> OptionValue(const std::vector<std::string>& arguments, std::size_t& i,
                                       const std::string& name) {
  // The caller must have matched the argument with IsOption first: substr relies on the name and
  // its "=" being there.
  const std::string& argument = arguments[i];
  if (argument == name) {
    // The next argument is taken whatever it looks like, so "--ink --watch" names a file
    // "--watch". Moving i here keeps the caller's loop from reading the value again as an option
    // or file.
    if (i + 1 >= arguments.size()) return std::nullopt;
    return arguments[++i];
  }
  // "--ink=" yields an empty string, not nullopt, so callers have to refuse an empty value
  // themselves.
  return argument.substr(name.size() + 1);
}

// The "=" is part of the prefix, so "--screen=2" matches "--screen" but "--screens" does not.
// rfind with position 0 looks at the start of the argument only.
bool IsOption(const std::string& argument, const std::string& name) {
  return argument == name || argument.rfind(name + "=", 0) == 0;
}

}  // namespace

// Works from left to right and stops at the first thing that settles the answer: "--help --bogus"
// gives the help, "--bogus --help" a usage error. Rules between options are checked after the
// loop, so their order on the command line doesn't matter.
ParsedCommandLine ParseCommandLine(const std::vector<std::string>& arguments) {
  StartOptions options;
  bool screenGiven = false;
  bool optionsEnded = false;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string& argument = arguments[i];
    // A lone "-" is too short to be an option and counts as a file name, as does everything after
    // "--".
    const bool isOption = !optionsEnded && argument.size() > 1 && argument[0] == '-';
    if (isOption) {
      if (argument == "--") {
        optionsEnded = true;
      } else if (argument == "--help") {
        return Request::kHelp;
      } else if (argument == "--version") {
        return Request::kVersion;
      } else if (argument == "--present" || argument == "-p") {
        options.present = true;
      } else if (argument == "--watch" || argument == "-w") {
        options.watch = true;
      } else if (argument == "--console" || argument == "-c") {
        options.console = true;
      } else if (IsOption(argument, "--screen")) {
        const std::optional<std::string> value = OptionValue(arguments, i, "--screen");
        if (!value) return UsageError{"option '--screen' needs a screen number"};
        const std::optional<LONG> number = ScreenNumber(*value);
        if (!number)
          return UsageError{"'" + *value + "' is no screen number (1 is the first screen)"};
        options.screen = *number;
        screenGiven = true;
      } else if (IsOption(argument, "--duration")) {
        const std::optional<std::string> value = OptionValue(arguments, i, "--duration");
        if (!value) return UsageError{"option '--duration' needs the talk's length in minutes"};
        options.durationMinutes = Minutes(*value);
        if (!options.durationMinutes)
          return UsageError{"'" + *value + "' is no length in minutes (1 to 1440)"};
      } else if (IsOption(argument, "--ink")) {
        const std::optional<std::string> value = OptionValue(arguments, i, "--ink");
        if (!value || value->empty()) return UsageError{"option '--ink' needs the ink file's name"};
        options.inkFile = *value;
      } else if (IsOption(argument, "--end")) {
        const std::optional<std::string> value = OptionValue(arguments, i, "--end");
        if (!value) return UsageError{"option '--end' needs the time the talk ends, as HH:MM"};
        options.end = ClockTime(*value);
        if (!options.end)
          return UsageError{"'" + *value + "' is no time of day (HH:MM, 00:00 to 23:59)"};
      } else if (const LONG taken = WinQuerySystemOption(argument.c_str()); taken > 0) {
        // taken counts the option itself, and the loop's own ++i steps over one argument, so only
        // the rest is added: 1 for an option with one value.
        i += static_cast<std::size_t>(taken - 1);
      } else {
        return UsageError{"unknown option '" + argument + "'"};
      }
      continue;
    }
    if (options.file)
      return UsageError{"one file at most: '" + *options.file + "' and '" + argument + "'"};
    options.file = argument;
  }
  if (screenGiven && !options.present)
    return UsageError{"option '--screen' is for presenting: add '--present'"};
  if (options.console && !options.present)
    return UsageError{"option '--console' is for presenting: add '--present'"};
  if (options.inkFile && !options.present)
    return UsageError{"option '--ink' is for presenting: add '--present'"};
  // Without this check both could be set, and the console would have two ends to count down to.
  if (options.durationMinutes && options.end)
    return UsageError{"options '--duration' and '--end' both give the end: give one"};
  // Testing console is enough here: a console without present has already been turned away above.
  for (const auto& [given, name] : {std::pair{options.durationMinutes.has_value(), "--duration"},
                                    std::pair{options.end.has_value(), "--end"}})
    if (given && !options.console)
      return UsageError{std::string("option '") + name +
                        "' is for the console's countdown: add '--present --console'"};
  return options;
}

// This is a second, separate walk over the same list as ParseCommandLine makes; both ask
// WinQuerySystemOption, so they agree on how many arguments such an option spans.
std::vector<std::string> WindowSystemArguments(const std::vector<std::string>& arguments) {
  std::vector<std::string> taken;
  for (std::size_t i = 0; i < arguments.size() && arguments[i] != "--"; ++i) {
    const LONG width = WinQuerySystemOption(arguments[i].c_str());
    if (width <= 0) continue;
    // The width may reach past the list when the last option lacks its value. With 5 arguments, i
    // at 4 and width 2, end is held to 5 and the option is copied alone.
    const std::size_t end = std::min(arguments.size(), i + static_cast<std::size_t>(width));
    taken.insert(taken.end(), arguments.begin() + static_cast<std::ptrdiff_t>(i),
                 arguments.begin() + static_cast<std::ptrdiff_t>(end));
    // The loop's ++i then lands on end, the first argument not yet copied.
    i = end - 1;
  }
  return taken;
}

// The options are written out by hand, apart from the parsing, so a change in ParseCommandLine has
// to be made here too. The list of keys is appended from PresentingKeysHelp.
std::string HelpText() {
  return std::string(
             "Usage: tavolux [OPTION]... [FILE]\n"
             "Show sheet presentations. Without FILE the program starts on its splash;\n"
             "open a presentation through Presentation > Open. With FILE it reads FILE\n"
             "as if it had been chosen there.\n"
             "\n"
             "  -p, --present     present full screen: the page as large as the screen\n"
             "                    allows, on black, driven by the keys below\n"
             "      --screen N    present on screen N (see the list below); without it,\n"
             "                    on the screen the pointer is on; with --console and\n"
             "                    two screens, on the one the console is not on (the\n"
             "                    console on the laptop's panel, else the pointer's)\n"
             "  -c, --console     a presenter console beside the presenting view: the\n"
             "                    next sheet, the notes, the time and the talk clock,\n"
             "                    full screen on another screen when there is one\n"
             "      --duration MINUTES\n"
             "                    the talk's length: the console counts the time left\n"
             "                    down from the talk clock's start (yellow in the last\n"
             "                    5 minutes, red and counting on past the end)\n"
             "      --end HH:MM   the time of day the talk ends, for the same countdown\n"
             "      --ink FILE    keep the pen's strokes in FILE as the talk goes, and\n"
             "                    show them again when a talk starts with it\n"
             "  -w, --watch       read the file again whenever it changes on disk,\n"
             "                    staying on the sheet of the same number; a reading\n"
             "                    that fails keeps the sheet shown and is told on the\n"
             "                    console (or in a box) and on standard error\n"
             "      --help        show this help and exit\n"
             "      --version     show the version and exit\n"
             "\n"
             "The window system's own options, such as -platform and -display, work\n"
             "as well.\n"
             "\n"
             "Keys while presenting:\n") +
         PresentingKeysHelp();
}

std::string VersionText() {
  return std::string("tavolux (") + kProgramName + ") " + kTavoluxVersion + "\n";
}
