// Presenting mode's pointing tools: the laser pointer, a red dot where the
// speaker points over the audience's view or over the console's current
// sheet (mapped onto the audience's page). The layer draws it over the
// shown sheet, so the sheet is never drawn again for it.
#pragma once

#include "platform/pm.h"
#include "shell/program_state.h"

// The dot's diameter is this many thousandths of the view's height.
inline constexpr LONG kLaserDiameterPerMille = 15;

// The tool's key: the tool on, or off when it was on.
void ToggleTool(HWND client, PointingTool tool);
// The mouse moved over the audience's view, to `at` of its client.
void PointAt(HWND client, POINTL at);
// The mouse moved over the console, to `at` of its client: the point is
// the same spot of the audience's page when it is over the current sheet,
// else none.
void PointFromConsole(HWND client, POINTL at, SIZEL console);
// The pointer timer: the point goes once the mouse has rested
// kPointerIdleMilliseconds.
void HidePointWhenIdle(HWND client);
// The overlay the audience's view shows now (for its client of `view`).
OVERLAY PointingOverlay(SIZEL view);
