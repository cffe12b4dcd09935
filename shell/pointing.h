// SPDX-License-Identifier: MIT
// Presenting mode's pointing tools, where the speaker points over the
// audience's view or over the console's current sheet (mapped onto the
// audience's page): the laser pointer (a red dot), the spotlight (all dark
// but a bright circle) and the magnifier (a lens enlarging what is under
// it). The layer draws them over the shown sheet, so the sheet is never
// drawn again for them.
#pragma once

#include <optional>

#include "platform/pm.h"
#include "shell/program_state.h"

// The dot's diameter is this many thousandths of the view's height.
inline constexpr LONG kLaserDiameterPerMille = 15;

// The spotlight's radius: from a fortieth to half the view's height, in
// steps of an eighth, in thousandths of it.
inline constexpr LONG kSpotlightSmallest = 25;
inline constexpr LONG kSpotlightLargest = 500;
// The spotlight's shade outside its circle, in 256ths: 75 % black.
inline constexpr ULONG kSpotlightShade = 192;
// The lens: its radius a sixth of the view's height; its factor 1.5 to 4
// times in steps of a half (256ths).
inline constexpr LONG kLensRadiusPerMille = 167;
inline constexpr ULONG kLensSmallest = 384;
inline constexpr ULONG kLensLargest = 1024;
inline constexpr ULONG kLensStep = 128;

// The tool's key: the tool on, or off when it was on.
void ToggleTool(HWND client, PointingTool tool);
// The mouse moved over the audience's view, to `at` of its client.
void PointAt(HWND client, POINTL at);
// The point of the audience's view (of its client) that shows the same
// spot of the page as `at` of the console's client over its current sheet;
// none elsewhere, or while the console shows another picture.
std::optional<POINTL> AudiencePointOfConsole(HWND client, POINTL at, SIZEL console);
// The mouse moved over the console, to `at` of its client: the point is
// the same spot of the audience's page when it is over the current sheet,
// else none.
void PointFromConsole(HWND client, POINTL at, SIZEL console);
// The mouse left the audience's view or the console: the tool shows
// nothing until the next motion over either points again.
void PointerLeft(HWND client);
// The wheel over either view, by notches (up positive): the spotlight's
// circle grows or shrinks, the lens enlarges more or less.
void TurnToolWheel(HWND client, LONG notches);
// The pointer timer: the laser's dot goes once the mouse has rested
// kPointerIdleMilliseconds.
void HidePointWhenIdle(HWND client);
// The overlay the audience's view shows now (for its client of `view`).
OVERLAY PointingOverlay(SIZEL view);
