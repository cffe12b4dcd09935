// SPDX-License-Identifier: MIT
// The current sheet and the one way it changes: whoever moves it calls
// ShowSheet, which posts the message that draws it.
#pragma once

#include "platform/pm.h"

struct Sheet;

// Posted to the main window's client: draw the current sheet into the
// canvas and show it.
inline constexpr ULONG kMsgShowSheet = WM_USER;

// Makes sheet (none allowed) the current sheet and posts kMsgShowSheet to
// the client, both parameters 0.
void ShowSheet(HWND client, Sheet* sheet);
// kMsgShowSheet: draws the current sheet (none: nothing) into the canvas,
// has the views show it, and makes the next steps' sheets ready.
void DrawCurrentSheet(HWND client);
// Every move of the speaker (a step, Home, End, a typed number, the
// overview) asks this first: while the audience sees black it brings the
// same sheet back instead of moving, so the audience never misses a sheet;
// true when it did.
bool ShowAgainIfBlack(HWND client);
// A jump of the speaker (End, a typed number, the overview): shows sheet,
// unless the screen is black (ShowAgainIfBlack).
void JumpTo(HWND client, Sheet* sheet);
// Moves the current sheet along a link and shows it; a missing link costs
// nothing.
void StepAlong(HWND client, Sheet* Sheet::*link);
// Shows the first sheet of the file; nothing without sheets.
void ShowFirstSheetOfFile(HWND client);
// Draws the sheets one step away from the current sheet ahead, the next
// one first, into the bitmaps kept for that (programState.sheetsAhead), so
// that a step to one of them swaps its bitmap into the canvas and draws
// nothing while the user waits; a sheet no bitmap is left for is made
// ready (measured, its glyphs made), so that a step opens no font file.
void PrepareAhead();
// Drops what was drawn ahead (the bitmaps stay for the next sheets): a
// read of a file may lend a sheet's place in memory to another sheet.
void ForgetSheetsAhead();
