// SPDX-License-Identifier: MIT
// Presenting mode's placement and painting of the page. Only painting
// scales: sheets are drawn into the 640 by 480 canvas as always.
#include "shell/presenting.h"

#include <algorithm>

#include "presentation/model.h"
#include "canvas/canvas.h"
#include "canvas/scaling.h"
#include "shell/speaker_views.h"

// Lays the page out on the client, paints it and hides a pointer at rest. OnPresentingPaint lets a
// speaker's picture take the whole paint first; otherwise it fills the background and, unless the
// screen is blanked, stretches the canvas to the rectangle PlacePage gives. The pointer's part
// shares lastPointerMove and pointerHidden: StartPointerWatch sets the first time, PointerMoved
// renews it, and HidePointerWhenIdle compares against it.
PagePlacement PlacePage(SIZEL page, SIZEL client) {
  PagePlacement placement;
  if (page.cx <= 0 || page.cy <= 0) return placement;
  placement.scale = LargestWholeScale(page, client);
  placement.x = (client.cx - page.cx * placement.scale) / 2;
  // A 640 by 480 page on a 1920 by 1080 client gets scale 2, so x is (1920 - 1280) / 2 = 320 and y
  // is (1080 - 960) / 2 = 60.
  placement.y = (client.cy - page.cy * placement.scale) / 2;
  return placement;
}

MRESULT OnPresentingPaint(HWND client) {
  RECTL update{};
  const HPS hps = WinBeginPaint(client, NULLHANDLE, &update);
  if (PaintSpeakerPictureOnView(client, hps, update)) {
    WinEndPaint(hps);
    return 0;
  }
  const PresentingState& state = programState.presenting;
  // The fill comes before the page, so the margins round it are black; white needs both flags.
  WinFillRect(hps, &update, state.blanked && state.white ? CLR_WHITE : CLR_BLACK);
  if (!state.blanked) {
    SWP size{};
    WinQueryWindowPos(client, &size);
    const SIZEL page =
        ShownPageSize(presentation.width, presentation.height, programState.presenting.sheetShown);
    const PagePlacement at = PlacePage(page, {size.cx, size.cy});
    const RECTL onto{at.x, at.y, at.x + page.cx * at.scale, at.y + page.cy * at.scale};
    CopyStretched(hps, SheetCanvas.ps, page, onto);
  }
  WinEndPaint(hps);
  return 0;
}

namespace {

constexpr ULONG kPointerCheckPeriod = 250;  // milliseconds

}  // namespace

void StartPointerWatch(HWND client) {
  programState.presenting.lastPointerMove = WinGetCurrentTime(programState.anchorBlock);
  WinStartTimer(programState.anchorBlock, client, kPointerTimer, kPointerCheckPeriod);
}

void PointerMoved() {
  if (!programState.presenting.presenting) return;
  programState.presenting.lastPointerMove = WinGetCurrentTime(programState.anchorBlock);
  // WinShowPointer counts its calls, so one show must answer one hide; pointerHidden keeps them
  // paired.
  if (!programState.presenting.pointerHidden) return;
  programState.presenting.pointerHidden = false;
  WinShowPointer(HWND_DESKTOP, TRUE);
}

void HidePointerWhenIdle() {
  if (!programState.presenting.presenting || programState.presenting.pointerHidden) return;
  // Unsigned subtraction keeps the difference right even when the millisecond clock wraps past
  // zero.
  const ULONG rested =
      WinGetCurrentTime(programState.anchorBlock) - programState.presenting.lastPointerMove;
  if (rested < kPointerIdleMilliseconds) return;
  programState.presenting.pointerHidden = true;
  WinShowPointer(HWND_DESKTOP, FALSE);
}
