// SPDX-License-Identifier: MIT
// What presenting mode shows the speaker beyond the sheets: the sheet
// number being typed, the overview of every sheet and the key table. With a
// console they are drawn there and the audience keeps its sheet; without
// one the overview and the key table take the presenting view.
#pragma once

#include <string>

#include "platform/pm.h"
#include "shell/program_state.h"

struct ConsoleSurface;
struct Sheet;

// The sheets in file order: how many, the one at a place (0 the first;
// none past the last), and the place of one (0 for a sheet not among them).
LONG SheetCount();
Sheet* SheetAtIndex(LONG index);
LONG IndexOfSheet(const Sheet* sheet);

// Has what changed drawn: on the console when one is open, else on the
// presenting view.
void ShowSpeakerViews(HWND client);
// The overview's frame moved from sheet index before to the selected one:
// only what that changes is drawn and shown where the overview shows, when
// it shows there as it was; else all of it, as ShowSpeakerViews does.
void ShowOverviewFrameMoved(HWND client, LONG before);
// Draws the overview or the key table filling surface; false when neither
// is open.
bool DrawSpeakerPicture(ConsoleSurface& surface);
// Whether the surface shows the overview as it stands: it holds no clock,
// so a tick of the console's timer changes nothing there.
bool SpeakerPictureStands(const ConsoleSurface& surface);
// Paints the overview or the key table onto the presenting view when no
// console shows them, the update rectangle `update` of the paint hps;
// false when the view shows the sheet.
bool PaintSpeakerPictureOnView(HWND client, HPS hps, const RECTL& update);
// A click at `at` in a view of size `view` (the console, or the presenting
// view without one) while the overview is open: shows the sheet there and
// closes the overview. False when the overview is not open in that view.
bool OverviewClick(HWND client, POINTL at, SIZEL view, bool onConsole);
// After a load the overview is drawn afresh, and the frame stays within
// the sheets.
void SheetsChangedForOverview();
