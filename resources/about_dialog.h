// SPDX-License-Identifier: MIT
// Dialog 2, the about box. Positions and sizes in dialog units.
#pragma once

#include <array>

#include "platform/resources.h"
#include "resources/ids.h"
#include "version/version.h"

// Constant data for one dialog, built inside out: a frame and its five controls are joined at the
// end under an id and the code page the menu uses too.
inline constexpr const char* kAboutCredit = "Written by the Tavolux! developers";

inline constexpr ULONG kAboutTextStyle = SS_TEXT | DT_CENTER | DT_TOP | WS_GROUP | WS_VISIBLE;

inline constexpr DialogItemTemplate kAboutFrame = {
    WC_FRAME, 0, 10, 60, 240, 80, FS_DLGBORDER | WS_SAVEBITS | WS_CLIPSIBLINGS, 0, ""};

// Positions count from the frame's lower-left corner, so larger y values lie higher. Each text is
// centred on x 120, half the frame's 240: 10 + 220 / 2 and 40 + 160 / 2.
inline constexpr std::array<DialogItemTemplate, 5> kAboutControls = {{
    {WC_STATIC, 0, 10, 50, 32, 32, SS_ICON | WS_VISIBLE, 0, "#1"},
    {WC_STATIC, -1, 40, 60, 160, 10, kAboutTextStyle, 0, kProgramName},
    {WC_STATIC, -1, 10, 40, 220, 10, kAboutTextStyle, 0, "Sheet presentation system"},
    {WC_STATIC, -1, 10, 30, 220, 10, kAboutTextStyle, 0, kAboutCredit},
    {WC_BUTTON, DID_OK, 84, 8, 32, 14,
     BS_PUSHBUTTON | BS_DEFAULT | WS_TABSTOP | WS_GROUP | WS_VISIBLE, 0, "OK"},
}};

inline constexpr DialogTemplate kAboutDialog = {kAboutDialogId, kMenuCodePage, kAboutFrame,
                                                kAboutControls};
