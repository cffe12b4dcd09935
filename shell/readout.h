// SPDX-License-Identifier: MIT
// What a screen reader reads of the sheets: the shown sheet as the client's
// accessible text, told to the window services once for each sheet shown.
#pragma once

#include <string>
#include <string_view>

#include "platform/pm.h"

struct Sheet;

// A sheet as a document: its lines in the order they are drawn, as UTF-8
// from the presentation's code page, each with its look; named by the
// presentation's title (the program's name without one) and described by
// its place ("sheet 8, 9 of 12"). Without a sheet, no lines.
AccessibleSheet ReadoutOfSheet(const Sheet* sheet);

// A text of the presentation (in its code page) as UTF-8.
std::string ReadoutText(std::string_view text);
// A line of plain text (black, no bold, italic or underscore).
AccessibleLine PlainLine(std::string text);
// The black screen: named as a sheet is, reading "black screen".
AccessibleSheet BlackScreenReadout();

// Hands the main window's client what it shows now: the splash as the
// program's name, the black screen as "black screen", else the current
// sheet. Nothing while a load reads: its end shows a sheet, which tells.
void TellShownSheet(HWND client);
