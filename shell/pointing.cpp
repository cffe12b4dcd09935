// SPDX-License-Identifier: MIT
// The pointing tools: where the speaker points, and the overlay the layer
// draws there over the audience's view.
#include "shell/pointing.h"

#include <algorithm>
#include <cstdlib>

#include "canvas/shown_page.h"
#include "console/console.h"
#include "presentation/model.h"
#include "shell/console_window.h"
#include "shell/presenting.h"

namespace {

// The size starts at zero, so a window query that fills nothing in yields a view of 0 by 0.
SIZEL ViewSize(HWND client) {
  SWP size{};
  WinQueryWindowPos(client, &size);
  return {size.cx, size.cy};
}

// The console's layout and the audience's placement both take this one size, which keeps the two
// mappings in AudiencePointOfConsole in step.
SIZEL ShownPage() {
  return ShownPageSize(presentation.width, presentation.height, programState.presenting.sheetShown);
}

// The audience's view shows its overlay for what the state says now.
void ShowPoint(HWND client) { WinSetOverlay(client, PointingOverlay(ViewSize(client))); }

// The mouse pointed at `at` of the audience's view.
void PointTo(HWND client, POINTL at) {
  // The point is recorded even with no tool on, so that ToggleTool can show a tool where the mouse
  // already rests.
  PointingState& pointing = programState.pointing;
  pointing.point = at;
  pointing.pointing = true;
  pointing.lastMove = WinGetCurrentTime(programState.anchorBlock);
  if (pointing.tool != PointingTool::kNone) ShowPoint(client);
}

// The tool stays chosen: the next PointTo brings its overlay back. A second call in a row returns
// early and leaves the overlay alone.
void StopPointing(HWND client) {
  PointingState& pointing = programState.pointing;
  if (!pointing.pointing) return;
  pointing.pointing = false;
  if (pointing.tool != PointingTool::kNone) ShowPoint(client);
}

}  // namespace

// A default overlay means nothing is drawn; every setter relies on this to clear the view as well
// as to fill it.
OVERLAY PointingOverlay(SIZEL view) {
  const PointingState& pointing = programState.pointing;
  OVERLAY overlay;
  if (!pointing.pointing || !programState.presenting.presenting) return overlay;
  switch (pointing.tool) {
    case PointingTool::kNone:
    case PointingTool::kPen: return overlay;
    case PointingTool::kLaser:
      overlay.kind = OVL_DOT;
      overlay.colour = 0xFF0000;
      // Half of the per-mille diameter, rounded to the nearest pel: a view 1080 high gives (16200
      // + 1000) / 2000 = 8. The floor of 2 keeps the dot visible in a tiny view.
      overlay.radius = std::max<LONG>(2, (view.cy * kLaserDiameterPerMille + 1000) / 2000);
      break;
    case PointingTool::kSpotlight:
      overlay.kind = OVL_SPOTLIGHT;
      overlay.shade = kSpotlightShade;
      overlay.radius = std::max<LONG>(2, (view.cy * pointing.spotlightRadius + 500) / 1000);
      break;
    case PointingTool::kMagnifier:
      overlay.kind = OVL_MAGNIFIER;
      overlay.factor = pointing.magnifierFactor;
      overlay.radius = std::max<LONG>(2, (view.cy * kLensRadiusPerMille + 500) / 1000);
      break;
  }
  overlay.centre = pointing.point;
  return overlay;
}

// Choosing another tool replaces the current one. The overlay is set again even when the tool goes
// off, since that is what removes the old one.
void ToggleTool(HWND client, PointingTool tool) {
  PointingState& pointing = programState.pointing;
  pointing.tool = pointing.tool == tool ? PointingTool::kNone : tool;
  ShowPoint(client);
}

void PointAt(HWND client, POINTL at) {
  if (!programState.presenting.presenting) return;
  PointTo(client, at);
}

std::optional<POINTL> AudiencePointOfConsole(HWND client, POINTL at, SIZEL console) {
  if (programState.speakerViews.picture != SpeakerPicture::kNone) return std::nullopt;
  const SIZEL page = ShownPage();
  const ConsoleLayout layout = LayOutConsole(console.cx, console.cy, page);
  const RECTL& shown = layout.current;
  const LONG width = shown.xRight - shown.xLeft;
  const LONG height = shown.yTop - shown.yBottom;
  // The right and top edges are excluded, so the divisions below stay inside the page; an empty
  // rectangle would divide by zero.
  if (width <= 0 || height <= 0 || at.x < shown.xLeft || at.x >= shown.xRight ||
      at.y < shown.yBottom || at.y >= shown.yTop)
    return std::nullopt;
  // The page's pel under the console's, then the middle of its block on
  // the audience's view.
  const LONG pageX = (at.x - shown.xLeft) * page.cx / width;
  const LONG pageY = (at.y - shown.yBottom) * page.cy / height;
  const PagePlacement placed = PlacePage(page, ViewSize(client));
  return POINTL{placed.x + pageX * placed.scale + placed.scale / 2,
                placed.y + pageY * placed.scale + placed.scale / 2};
}

void PointFromConsole(HWND client, POINTL at, SIZEL console) {
  if (!programState.presenting.presenting) return;
  const std::optional<POINTL> point = AudiencePointOfConsole(client, at, console);
  // Off the current sheet the overlay is taken away instead of staying at the last spot.
  if (!point) return StopPointing(client);
  PointTo(client, *point);
}

void PointerLeft(HWND client) { StopPointing(client); }

void TurnToolWheel(HWND client, LONG notches) {
  PointingState& pointing = programState.pointing;
  if (!programState.presenting.presenting || notches == 0) return;
  if (pointing.tool == PointingTool::kSpotlight) {
    LONG radius = pointing.spotlightRadius;
    // Up adds an eighth and down takes a ninth, so one undoes the other: 200 grows to 225, and 225
    // shrinks to 200. The limits apply after all notches.
    for (LONG i = 0; i < std::abs(notches); ++i) radius += notches > 0 ? radius / 8 : -radius / 9;
    pointing.spotlightRadius = std::clamp(radius, kSpotlightSmallest, kSpotlightLargest);
  } else if (pointing.tool == PointingTool::kMagnifier) {
    // Signed arithmetic lets a downward turn go below the smallest factor before the clamp: 384 -
    // 128 = 256 becomes 384 again.
    const LONG factor =
        static_cast<LONG>(pointing.magnifierFactor) + notches * static_cast<LONG>(kLensStep);
    pointing.magnifierFactor =
        static_cast<ULONG>(std::clamp<LONG>(factor, kLensSmallest, kLensLargest));
  } else {
    return;
  }
  ShowPoint(client);
}

// Only the dot goes: a spotlight or a lens stays on what it shows while
// the speaker talks about it.
void HidePointWhenIdle(HWND client) {
  const PointingState& pointing = programState.pointing;
  if (!pointing.pointing || pointing.tool != PointingTool::kLaser) return;
  // The rest is measured from the time PointTo stored, so motion over either view restarts it.
  if (WinGetCurrentTime(programState.anchorBlock) - pointing.lastMove < kPointerIdleMilliseconds)
    return;
  StopPointing(client);
}
