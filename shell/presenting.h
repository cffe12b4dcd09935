// SPDX-License-Identifier: MIT
// Presenting mode: the frame fills a screen, the page is shown at the
// largest whole-number scale on black, and keys drive the sheets.
#pragma once

#include <string>
#include <vector>

#include "canvas/shown_page.h"
#include "platform/pm.h"
#include "shell/program_state.h"

struct KeyHelpRow;

// Where the page goes on a screen: every canvas pel becomes a scale by
// scale block, the page's lower-left corner at (x, y) of the client.
struct PagePlacement {
  LONG scale = 1;
  LONG x = 0;
  LONG y = 0;
};

// The largest whole-number scale (at least 1) at which the page fits the
// client, centred.
PagePlacement PlacePage(SIZEL page, SIZEL client);

// What a key of presenting mode does to the window that got it; character
// is the one the key typed (0 for none).
using KeyAction = void (*)(HWND client, USHORT character);

// Handles WM_CHAR in presenting mode by the key table; 0 (handled).
MRESULT OnPresentingChar(HWND client, MPARAM mp1, MPARAM mp2);
// The key table as lines of --help: the keys of each action and what it does.
std::string PresentingKeysHelp();
// The same rows for the key table's picture.
std::vector<KeyHelpRow> PresentingKeyRows();

// Paints the client in presenting mode: black, and the page scaled unless
// the screen is blanked (black or white).
MRESULT OnPresentingPaint(HWND client);

// The pointer hides after this long without motion over the program's
// windows while presenting, and shows again on the next motion.
inline constexpr ULONG kPointerIdleMilliseconds = 2000;
// The main window's timer that looks for it (its WM_TIMER id).
inline constexpr ULONG kPointerTimer = 2;

// Starts looking for an idle pointer, for the main window's client.
void StartPointerWatch(HWND client);
// The mouse moved over one of the program's windows.
void PointerMoved();
// The pointer timer went off: hides the pointer once it has rested long
// enough.
void HidePointerWhenIdle();
