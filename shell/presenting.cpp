// Presenting mode's placement and painting of the page. Only painting
// scales: sheets are drawn into the 640 by 480 canvas as always.
#include "shell/presenting.h"

#include <algorithm>

#include "presentation/model.h"
#include "canvas/canvas.h"
#include "canvas/scaling.h"
#include "shell/speaker_views.h"

PresentingState presentingState;

PagePlacement PlacePage(SIZEL page, SIZEL client) {
  PagePlacement placement;
  // A page without area keeps the default placement, scale 1 at (0, 0).
  if (page.cx <= 0 || page.cy <= 0) return placement;
  placement.scale = LargestWholeScale(page, client);
  // A 640 by 480 page on a 1920 by 1080 client gets scale 2, so x = (1920 - 1280) / 2 = 320 and y
  // = (1080 - 960) / 2 = 60.
  placement.x = (client.cx - page.cx * placement.scale) / 2;
  placement.y = (client.cy - page.cy * placement.scale) / 2;
  return placement;
}

MRESULT OnPresentingPaint(HWND client) {
  RECTL update{};
  const HPS hps = WinBeginPaint(client, NULLHANDLE, &update);
  if (PaintSpeakerPictureOnView(client, hps)) {
    WinEndPaint(hps);
    return 0;
  }
  // Black goes down first: it forms the margins around the page, and is the whole picture while
  // blanked.
  WinFillRect(hps, &update, CLR_BLACK);
  if (!presentingState.blanked) {
    SWP size{};
    WinQueryWindowPos(client, &size);
    const SIZEL page =
        ShownPageSize(presentation.width, presentation.height, presentingState.sheetShown);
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
  // Rest is counted from now; from the initial 0 the first tick could hide the pointer at once.
  presentingState.lastPointerMove = WinGetCurrentTime(anchorBlock);
  WinStartTimer(anchorBlock, client, kPointerTimer, kPointerCheckPeriod);
}

void PointerMoved() {
  if (!presentingState.presenting) return;
  presentingState.lastPointerMove = WinGetCurrentTime(anchorBlock);
  // WinShowPointer keeps a count of hides and shows, so pointerHidden lets no second show or hide
  // through in a row.
  if (!presentingState.pointerHidden) return;
  presentingState.pointerHidden = false;
  WinShowPointer(HWND_DESKTOP, TRUE);
}

void HidePointerWhenIdle() {
  if (!presentingState.presenting || presentingState.pointerHidden) return;
  // Unsigned subtraction survives a wrap of the millisecond counter: from 0xFFFFFF00 to 0x700 is
  // 0x800, or 2048 ms, and the pointer hides.
  const ULONG rested = WinGetCurrentTime(anchorBlock) - presentingState.lastPointerMove;
  if (rested < kPointerIdleMilliseconds) return;
  presentingState.pointerHidden = true;
  WinShowPointer(HWND_DESKTOP, FALSE);
}
