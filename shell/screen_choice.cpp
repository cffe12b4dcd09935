// SPDX-License-Identifier: MIT
// The choice of the audience's and the console's screens.
#include "shell/screen_choice.h"

#include <algorithm>
#include <array>

// Picks screen numbers for the audience and the console. ScreensSeen takes a snapshot from the
// window system, and ChooseScreens decides from that list and the asked number alone, without
// querying anything itself. Between them screens travel as numbers, list index plus one, so 0 is
// free to mean none and a search result can be tested as a condition. Panels are told by a
// case-sensitive name prefix.
bool IsBuiltInPanel(std::string_view name) {
  constexpr std::array<std::string_view, 3> kPanelPrefixes = {"eDP", "LVDS", "DSI"};
  return std::any_of(kPanelPrefixes.begin(), kPanelPrefixes.end(),
                     [name](std::string_view prefix) { return name.starts_with(prefix); });
}

namespace {

// The first screen for which wanted holds, skipping one; 0 when none does.
template <typename Wanted>
LONG FirstScreen(const std::vector<ScreenSeen>& screens, LONG skipped, Wanted wanted) {
  for (std::size_t i = 0; i < screens.size(); ++i) {
    const LONG number = static_cast<LONG>(i + 1);
    if (number != skipped && wanted(screens[i])) return number;
  }
  return 0;
}

bool AnyScreen(const ScreenSeen&) { return true; }
bool PointerOn(const ScreenSeen& screen) { return screen.pointerOn; }
bool PointerOff(const ScreenSeen& screen) { return !screen.pointerOn; }
bool Panel(const ScreenSeen& screen) { return IsBuiltInPanel(screen.name); }
bool External(const ScreenSeen& screen) { return !IsBuiltInPanel(screen.name); }

// The console's screen beside the audience's: the panel, else the
// pointer's, else the first other one.
LONG ConsoleBeside(const std::vector<ScreenSeen>& screens, LONG audience) {
  // The audience's screen is skipped in each search: if the asked screen is the only panel and has
  // the pointer, both tests fail and the first other screen is taken.
  if (LONG panel = FirstScreen(screens, audience, Panel)) return panel;
  if (LONG pointer = FirstScreen(screens, audience, PointerOn)) return pointer;
  return FirstScreen(screens, audience, AnyScreen);
}

}  // namespace

ScreenChoice ChooseScreens(const std::vector<ScreenSeen>& screens, LONG asked) {
  const auto count = static_cast<LONG>(screens.size());
  // A number past the last screen counts as not asked: 3 with two screens goes on to the automatic
  // choice.
  if (asked > count) asked = 0;
  if (count < 2) return {asked, 0};
  if (asked > 0) return {asked, ConsoleBeside(screens, asked)};
  const auto panels = std::count_if(screens.begin(), screens.end(), Panel);
  if (panels == 1) {
    const LONG panel = FirstScreen(screens, 0, Panel);
    // Among several external screens, the one the pointer is not on.
    LONG audience = FirstScreen(screens, panel,
                                [](const ScreenSeen& s) { return External(s) && PointerOff(s); });
    // Reached when the pointer is on the only external screen: with eDP-1 and HDMI-1, pointer on
    // HDMI-1, the result is still {2, 1}.
    if (audience == 0) audience = FirstScreen(screens, panel, External);
    return {audience, panel};
  }
  LONG console = FirstScreen(screens, 0, PointerOn);
  // No screen has the pointer, so the console takes screen 1 and the audience gets 2.
  if (console == 0) console = 1;
  return {FirstScreen(screens, console, AnyScreen), console};
}

std::vector<ScreenSeen> ScreensSeen() {
  const LONG count = WinQueryScreenInfo(nullptr, 0);
  std::vector<SCREENINFO> infos(static_cast<std::size_t>(std::max<LONG>(0, count)));
  // The number of screens may change between the two queries; the smaller one stays within infos
  // and within what was filled.
  const LONG filled = std::min<LONG>(count, WinQueryScreenInfo(infos.data(), count));
  const LONG pointer = WinQueryPointerScreen();
  std::vector<ScreenSeen> screens;
  for (LONG i = 0; i < filled; ++i)
    screens.push_back({infos[static_cast<std::size_t>(i)].szName, i + 1 == pointer});
  return screens;
}
