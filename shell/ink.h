// SPDX-License-Identifier: MIT
// The pen of presenting mode: freehand strokes over the audience's view,
// kept with their sheet's number and drawn into the canvas after the
// sheet, so the audience's view and the console's current sheet both show
// them and they come back when the talk returns to the sheet.
#pragma once

#include <cstdint>
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

#include "platform/pm.h"
#include "shell/program_state.h"

// Posted while drawing: the view and the console show the ink drawn since
// (one paint for any number of motions before it).
inline constexpr ULONG kMsgPaintInk = WM_USER + 4;
// The console shows the growing stroke at most this often, and at its end.
inline constexpr ULONG kInkConsolePeriod = 100;  // milliseconds
// The eraser takes away strokes that come this near, in page pels.
inline constexpr LONG kEraserRadius = 6;

// Draws the current sheet's ink into the canvas (after the sheet).
void DrawCurrentSheetInk();
// The current sheet's strokes; empty for none.
const std::vector<InkStroke>& CurrentSheetInk();

// The pen's colours, in the order its colour key goes through them, and
// its widths (radii in page pels), thinnest first.
inline constexpr LONG kPenColours[] = {CLR_RED,  CLR_YELLOW, CLR_GREEN,
                                       CLR_CYAN, CLR_PINK,   CLR_BLUE};
inline constexpr LONG kPenRadii[] = {1, 2, 3, 5};

// The pen's keys: the pen on or off, the eraser on or off (with the pen),
// the current sheet's ink cleared.
void TogglePen(HWND client);
void ToggleEraser(HWND client);
void ClearSheetInk(HWND client);
// The pen's colour key: the next colour for the strokes to come; the
// width keys: the next width up or down (staying at the ends). Each turns
// the pen on to draw and tells the console what the pen is now.
void NextPenColour(HWND client);
void ChangePenWidth(HWND client, int by);
// Button 1 went down, the mouse moved, button 1 went up over the
// audience's view at `at` of its client (none: off the page, as over the
// console beside its current sheet); false when the pen is off (the button
// does what it always does).
bool PenDown(HWND client, std::optional<POINTL> at);
void PenMoved(HWND client, std::optional<POINTL> at);
bool PenUp(HWND client);
// --ink: reads the file's ink (a file that is not there holds none) and
// opens it for the talk's changes. A broken file is told on errors and
// left as it is; the talk goes on without keeping ink. False then.
bool StartInkFile(const std::string& path, std::ostream& errors);
// kMsgPaintInk.
void PaintInk(HWND client);
