// SPDX-License-Identifier: MIT
// The window system's own command-line options, and the command line handed
// to the application that WinInitialize makes. Qt takes its options out of
// argv itself; the table lets a program tell them from its own before the
// window system is started (to print help without a display, say).
#include <QGuiApplication>

#include <array>
#include <algorithm>
#include <cstring>
#include <string>
#include <string_view>

#include "platform/win/layer.h"

namespace {

struct SystemOption {
  std::string_view name;  // without its leading dash
  bool takesValue;
};

constexpr std::array<SystemOption, 19> kSystemOptions{{
    {"platform", true},      {"platformpluginpath", true},
    {"platformtheme", true}, {"plugin", true},
    {"qmljsdebugger", true}, {"qwindowgeometry", true},
    {"qwindowicon", true},   {"qwindowtitle", true},
    {"session", true},       {"display", true},
    {"geometry", true},      {"style", true},
    {"stylesheet", true},    {"name", true},
    {"title", true},         {"reverse", false},
    {"widgetcount", false},  {"nograb", false},
    {"dograb", false},
}};

}  // namespace

LONG WinQuerySystemOption(PCSZ argument) {
  if (argument == nullptr || argument[0] != '-') return 0;
  std::string_view option(argument + 1);
  // Qt takes its options with one dash or two.
  if (!option.empty() && option.front() == '-') option.remove_prefix(1);
  const std::size_t equals = option.find('=');
  const std::string_view name = option.substr(0, equals);
  for (const SystemOption& entry : kSystemOptions) {
    if (entry.name != name) continue;
    if (equals != std::string_view::npos) return entry.takesValue ? 1 : 0;
    return entry.takesValue ? 2 : 1;
  }
  return 0;
}

void WinSetArguments(int* argc, char** argv) {
  pm::win::Layer& layer = pm::win::TheLayer();
  if (layer.initialised) return;
  const bool given = argc != nullptr && argv != nullptr && *argc >= 1;
  layer.argc = given ? argc : nullptr;
  layer.argv = given ? argv : nullptr;
}

BOOL WinWindowSystemReachable() {
  if (pm::win::TheLayer().initialised) return TRUE;
  return pm::win::WindowSystemProblem().empty() ? TRUE : FALSE;
}

LONG WinQueryWindowSystemProblem(PSZ buffer, LONG length) {
  const pm::win::Layer& layer = pm::win::TheLayer();
  const std::string problem = layer.initialised             ? std::string()
                              : !layer.startProblem.empty() ? layer.startProblem
                                                            : pm::win::WindowSystemProblem();
  if (buffer != nullptr && length > 0) {
    const std::size_t count = std::min(problem.size(), static_cast<std::size_t>(length) - 1);
    std::memcpy(buffer, problem.data(), count);
    buffer[count] = '\0';
  }
  return static_cast<LONG>(problem.size());
}
