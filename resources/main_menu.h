// SPDX-License-Identifier: MIT
// Menu 1, the menu bar of the main window.
#pragma once

#include <array>

#include "platform/resources.h"
#include "resources/ids.h"

// Constant menu data, declared from the leaves up: the two item lists come first because the bar's
// entries refer to them, and the template wraps the bar. The three entries with kCmdNone can't be
// told apart by command id.
inline constexpr std::array<MenuItemTemplate, 4> kPresentationMenuItems = {{
    {kCmdOpen, MIS_TEXT, 0, "~Open...", {}},
    {kCmdClose, MIS_TEXT, MIA_DISABLED, "~Close", {}},
    {kSeparatorId, MIS_SEPARATOR, MIA_DISABLED, nullptr, {}},
    {kCmdAbout, MIS_TEXT, 0, "~About Tavolux!...", {}},
}};

inline constexpr std::array<MenuItemTemplate, 2> kExitMenuItems = {{
    {kCmdExit, MIS_TEXT, 0, "Exit Tavolux!", {}},
    {kCmdNone, MIS_TEXT, 0, "~Resume", {}},
}};

// The tilde marks the mnemonic letter, so "E~xit" answers to x.
inline constexpr std::array<MenuItemTemplate, 2> kMenuBarItems = {{
    {kCmdNone, MIS_TEXT | MIS_SUBMENU, 0, "~Presentation", kPresentationMenuItems},
    {kCmdNone, MIS_TEXT | MIS_SUBMENU, 0, "E~xit", kExitMenuItems},
}};

inline constexpr MenuTemplate kMainMenu = {kMainWindowResources, kMenuCodePage, kMenuBarItems};
