// Reading the command line, and the texts of --help and --version.
#include "shell/command_line.h"

#include <algorithm>
#include <charconv>

#include "shell/presenting.h"
#include "version/version.h"

namespace {

// A screen number: digits only, from 1.
std::optional<LONG> ScreenNumber(const std::string& text) {
  LONG value = 0;
  const char* end = text.data() + text.size();
  const auto [at, error] = std::from_chars(text.data(), end, value);
  if (text.empty() || error != std::errc{} || at != end || value < 1) return std::nullopt;
  return value;
}

}  // namespace

ParsedCommandLine ParseCommandLine(const std::vector<std::string>& arguments) {
  StartOptions options;
  bool screenGiven = false;
  bool optionsEnded = false;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string& argument = arguments[i];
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
      } else if (argument == "--screen" || argument.rfind("--screen=", 0) == 0) {
        std::string value;
        if (argument == "--screen") {
          if (i + 1 >= arguments.size()) return UsageError{"option '--screen' needs a screen number"};
          value = arguments[++i];
        } else {
          value = argument.substr(sizeof "--screen=" - 1);
        }
        const std::optional<LONG> number = ScreenNumber(value);
        if (!number)
          return UsageError{"'" + value + "' is no screen number (1 is the first screen)"};
        options.screen = *number;
        screenGiven = true;
      } else if (const LONG taken = WinQuerySystemOption(argument.c_str()); taken > 0) {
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
  return options;
}

std::vector<std::string> WindowSystemArguments(const std::vector<std::string>& arguments) {
  std::vector<std::string> taken;
  for (std::size_t i = 0; i < arguments.size() && arguments[i] != "--"; ++i) {
    const LONG width = WinQuerySystemOption(arguments[i].c_str());
    if (width <= 0) continue;
    const std::size_t end = std::min(arguments.size(), i + static_cast<std::size_t>(width));
    taken.insert(taken.end(), arguments.begin() + static_cast<std::ptrdiff_t>(i),
                 arguments.begin() + static_cast<std::ptrdiff_t>(end));
    i = end - 1;
  }
  return taken;
}

std::string HelpText() {
  return std::string("Usage: tavolux [OPTION]... [FILE]\n"
                     "Show sheet presentations. Without FILE the program starts on its splash;\n"
                     "open a presentation through Presentation > Open. With FILE it reads FILE\n"
                     "as if it had been chosen there.\n"
                     "\n"
                     "  -p, --present     present full screen: the page as large as the screen\n"
                     "                    allows, on black, driven by the keys below\n"
                     "      --screen N    present on screen N (see the list below); without it,\n"
                     "                    on the screen the pointer is on\n"
                     "  -c, --console     a presenter console beside the presenting view: the\n"
                     "                    next sheet, the notes, the time and the talk clock,\n"
                     "                    full screen on another screen when there is one\n"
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

std::string VersionText() { return std::string("tavolux (") + kProgramName + ") " + kTavoluxVersion + "\n"; }
