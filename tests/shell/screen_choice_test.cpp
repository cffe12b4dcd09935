// SPDX-License-Identifier: MIT
// The audience's and the console's screens chosen from the screens there are.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "shell/screen_choice.h"

namespace {

// Matching is case-sensitive and starts at the beginning of the name, so "edp-1" and "XeDP-1" are
// rejected. The hyphen before the number is optional, and an empty name counts as no panel.
TEST(IsBuiltInPanel, TellsPanelsByTheirOutputNames) {
  for (const char* panel : {"eDP-1", "eDP1", "LVDS-1", "LVDS1", "DSI-1"})
    EXPECT_TRUE(IsBuiltInPanel(panel)) << panel;
  for (const char* other :
       {"HDMI-1", "DP-1", "DUMMY0", "HEADLESS-1", "", "edp-1", "VGA-1", "XeDP-1"})
    EXPECT_FALSE(IsBuiltInPanel(other)) << other;
}

// A screen list written as names, the pointer's screen marked with a star.
std::vector<ScreenSeen> Screens(std::initializer_list<const char*> names) {
  std::vector<ScreenSeen> screens;
  // Each name is a copy, so its star can be cut off: "eDP-1*" becomes the name "eDP-1" with the
  // pointer flag set.
  for (std::string name : names) {
    // The empty check must come first, because back() on an empty string is undefined.
    const bool pointer = !name.empty() && name.back() == '*';
    if (pointer) name.pop_back();
    screens.push_back({name, pointer});
  }
  return screens;
}

// With exactly one panel, the console goes there and the audience gets another screen, preferably
// one without the pointer: eDP-1, HDMI-1*, DP-1 gives audience 3, console 1. With no panel or
// several, the pointer's screen takes the console, or the first screen if no pointer is marked.
TEST(ChooseScreens, AsASpeakerExpects) {
  struct Case {
    const char* what;
    std::vector<ScreenSeen> screens;
    // Counted from 1 in list order; 0 asks for none. A number past the list acts like 0: 3 with
    // two screens still gives {2, 1}.
    LONG asked;
    // Audience first, then console, numbered like asked. A console of 0 means it gets no screen of
    // its own.
    ScreenChoice chosen;
  };
  // clang-format off
  const Case cases[] = {
      {"one screen: the pointer's, the console a window on it", Screens({"eDP-1*"}), 0, {0, 0}},
      {"one screen asked for", Screens({"HDMI-1"}), 1, {1, 0}},
      {"no screen at all", Screens({}), 0, {0, 0}},
      {"laptop first, the pointer on the panel", Screens({"eDP-1*", "HDMI-1"}), 0, {2, 1}},
      {"laptop first, the pointer on the projector", Screens({"eDP-1", "HDMI-1*"}), 0, {2, 1}},
      {"projector first, the pointer on it", Screens({"HDMI-1*", "eDP-1"}), 0, {1, 2}},
      {"LVDS panel", Screens({"VGA-1", "LVDS-1*"}), 0, {1, 2}},
      {"DSI panel", Screens({"DSI-1", "DP-2*"}), 0, {2, 1}},
      {"no panel: the pointer's screen takes the console", Screens({"DUMMY0*", "DUMMY1"}), 0, {2, 1}},
      {"no panel, the pointer on the second", Screens({"DUMMY0", "DUMMY1*"}), 0, {1, 2}},
      {"no panel, no pointer told", Screens({"HEADLESS-1", "HEADLESS-2"}), 0, {2, 1}},
      {"two panels: as with none", Screens({"eDP-1", "eDP-2*"}), 0, {1, 2}},
      {"panel and two projectors: the one without the pointer", Screens({"eDP-1", "HDMI-1*", "DP-1"}), 0, {3, 1}},
      {"panel and two projectors, the pointer on the panel", Screens({"eDP-1*", "HDMI-1", "DP-1"}), 0, {2, 1}},
      {"three without panel", Screens({"A", "B", "C*"}), 0, {1, 3}},
      {"--screen decides the audience; the panel the console", Screens({"HDMI-1", "eDP-1", "DP-1*"}), 1, {1, 2}},
      {"--screen on the panel; the console to the pointer's", Screens({"eDP-1", "HDMI-1", "DP-1*"}), 1, {1, 3}},
      {"--screen, the pointer on it: another one", Screens({"DUMMY0", "DUMMY1*"}), 2, {2, 1}},
      {"--screen past the screens there are now", Screens({"DUMMY0*", "DUMMY1"}), 3, {2, 1}},
  };
  // clang-format on
  for (const Case& c : cases) {
    const ScreenChoice chosen = ChooseScreens(c.screens, c.asked);
    // EXPECT rather than ASSERT lets the remaining cases run after a mismatch, and the case's text
    // tells which one failed.
    EXPECT_EQ(chosen.audience, c.chosen.audience) << c.what;
    EXPECT_EQ(chosen.console, c.chosen.console) << c.what;
  }
}

}  // namespace
