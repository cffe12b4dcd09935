// SPDX-License-Identifier: MIT
// The program's command line: help, version and mistakes are answered
// without starting the window system (the screens of --help aside); the rest
// starts the program with its options.
#include <ostream>
#include <string>
#include <variant>
#include <vector>

#include "shell/command_line.h"
#include "shell/tavolux.h"
#include "version/version.h"

namespace {

// A scale given in hundredths, as a person writes it: 2, 1.5, 1.25.
std::string ScaleText(LONG hundredths) {
  std::string text = std::to_string(hundredths / 100);
  if (const LONG part = hundredths % 100; part != 0)
    text += part % 10 == 0 ? "." + std::to_string(part / 10)
                           : (part < 10 ? ".0" : ".") + std::to_string(part);
  return text;
}

// The screens as --screen numbers them, when a window system can be reached:
// each one's name, and its size and top-left corner in the window system's
// pixels, as xrandr writes them (1920x1080+0+0).
void ListScreens(std::ostream& out) {
  if (!WinWindowSystemReachable()) {
    out << "\nScreens: none listed (no display)\n";
    return;
  }
  const HAB hab = WinInitialize(0);
  SCREENINFO screens[16]{};
  const LONG count = WinQueryScreenInfo(screens, 16);
  out << "\nScreens:\n";
  for (LONG i = 0; i < count && i < 16; ++i) {
    const SCREENINFO& s = screens[i];
    out << "  " << i + 1 << "  " << (s.szName[0] != '\0' ? s.szName : "(no name)") << "  "
        << s.sizlDevice.cx << "x" << s.sizlDevice.cy << "+" << s.ptlTopLeft.x << "+"
        << s.ptlTopLeft.y;
    if (s.lScale != 100) out << ", scale " << ScaleText(s.lScale);
    out << (i == 0 ? " (the first)" : "") << "\n";
  }
  WinTerminate(hab);
}

// The command line the window system gets: the program name and its own
// options before "--", nothing the program reads. Holds the strings for
// as long as the window system keeps pointers to them.
class WindowSystemCommandLine {
 public:
  WindowSystemCommandLine(const char* program, const std::vector<std::string>& arguments)
      : strings_(WindowSystemArguments(arguments)) {
    strings_.insert(strings_.begin(), program != nullptr ? program : "tavolux");
    for (std::string& s : strings_) pointers_.push_back(s.data());
    pointers_.push_back(nullptr);
    argc_ = static_cast<int>(strings_.size());
    WinSetArguments(&argc_, pointers_.data());
  }
  ~WindowSystemCommandLine() { WinSetArguments(nullptr, nullptr); }
  WindowSystemCommandLine(const WindowSystemCommandLine&) = delete;
  WindowSystemCommandLine& operator=(const WindowSystemCommandLine&) = delete;

 private:
  std::vector<std::string> strings_;
  std::vector<char*> pointers_;
  int argc_ = 0;
};

}  // namespace

int TavoluxMain(int argc, char** argv, std::ostream& out, std::ostream& err) {
  const std::vector<std::string> arguments(argv + std::min(argc, 1), argv + argc);
  const ParsedCommandLine parsed = ParseCommandLine(arguments);
  if (const auto* problem = std::get_if<UsageError>(&parsed)) {
    err << "tavolux: " << problem->problem << "\nTry 'tavolux --help'\n";
    return kExitUsage;
  }
  if (const auto* request = std::get_if<Request>(&parsed)) {
    if (*request == Request::kVersion) {
      out << VersionText();
      return kExitOk;
    }
    out << HelpText();
    const WindowSystemCommandLine windowSystem(argc > 0 ? argv[0] : nullptr, arguments);
    ListScreens(out);
    return kExitOk;
  }
  const WindowSystemCommandLine windowSystem(argc > 0 ? argv[0] : nullptr, arguments);
  return RunTavolux(std::get<StartOptions>(parsed), err);
}
