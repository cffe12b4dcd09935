// SPDX-License-Identifier: MIT
// Ids of the program's resources and of the commands its menu gives.
#pragma once

#include "platform/pm_types.h"

inline constexpr ULONG kMainWindowResources = 1;  // menu 1 and icon 1
inline constexpr ULONG kAboutDialogId = 2;
inline constexpr ULONG kProgramIconId = 1;
inline constexpr ULONG kStickPointerId = 6;

inline constexpr USHORT kMenuCodePage = 437;

// Command ids of the menu items.
inline constexpr SHORT kCmdNone = 0;  // the submenu titles and "~Resume"
inline constexpr SHORT kCmdOpen = 64;
inline constexpr SHORT kCmdClose = 65;
inline constexpr SHORT kCmdAbout = 66;
inline constexpr SHORT kCmdExit = 68;
inline constexpr SHORT kSeparatorId = -1;
