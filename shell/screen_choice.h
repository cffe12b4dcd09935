// SPDX-License-Identifier: MIT
// Which screen shows the audience and which the console, as a speaker with
// a laptop and a projector expects: the audience on the external screen,
// the console on the laptop's own panel.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/pm.h"

// A screen as the choice sees it: its output's name and whether the
// pointer is on it.
struct ScreenSeen {
  std::string name;
  bool pointerOn = false;
};

// Screens by number, 1 the first of WinQueryScreens. console 0: no screen
// of its own, the console is an ordinary window on the audience's screen.
// audience 0: the screen the pointer is on (one screen, nothing asked).
struct ScreenChoice {
  LONG audience = 0;
  LONG console = 0;
  bool operator==(const ScreenChoice&) const = default;
};

// Whether an output's name is a built-in panel's, as the kernel names them
// (eDP-1, LVDS-1, DSI-1).
bool IsBuiltInPanel(std::string_view name);

// The screens of presenting with a console. asked is --screen's number (0
// without it) and decides the audience's screen. Else, with one built-in
// panel among two screens or more, the console goes to the panel and the
// audience to another screen; with no panel or several, the console goes
// to the pointer's screen and the audience to another one.
ScreenChoice ChooseScreens(const std::vector<ScreenSeen>& screens, LONG asked);

// The screens of the window system now, for ChooseScreens.
std::vector<ScreenSeen> ScreensSeen();
