// SPDX-License-Identifier: MIT
// The speaker's views of presenting mode: the overview and the key table on
// the console or the presenting view, and the typed number on the console.
#include "shell/speaker_views.h"

#include <algorithm>
#include <memory>

#include "canvas/canvas.h"
#include "console/console.h"
#include "presentation/model.h"
#include "shell/console_window.h"
#include "shell/navigation.h"
#include "shell/presenting.h"
#include "shell/tavolux.h"

namespace {

SIZEL ShownPage() {
  return ShownPageSize(presentation.width, presentation.height, programState.presenting.sheetShown);
}

SIZEL ClientSize(HWND client) {
  SWP size{};
  WinQueryWindowPos(client, &size);
  return {size.cx, size.cy};
}

// The overview's state on a view of `area`, its first row brought to show
// the framed sheet.
OverviewState OverviewStateFor(SIZEL area) {
  SpeakerViews& views = programState.speakerViews;
  const SIZEL page = ShownPage();
  const OverviewLayout layout = LayOutOverview(area.cx, area.cy, page);
  views.firstRow = OverviewFirstRow(layout, views.selected, views.firstRow);
  OverviewState state;
  state.selected = views.selected;
  state.firstRow = views.firstRow;
  state.current = programState.currentSheet;
  state.page = page;
  return state;
}

}  // namespace

LONG SheetCount() {
  LONG count = 0;
  for (const Sheet* sheet = presentation.sheets; sheet != nullptr; sheet = sheet->next) ++count;
  return count;
}

Sheet* SheetAtIndex(LONG index) {
  Sheet* sheet = presentation.sheets;
  for (LONG i = 0; sheet != nullptr && i < index; ++i) sheet = sheet->next;
  return sheet;
}

LONG IndexOfSheet(const Sheet* wanted) {
  LONG index = 0;
  for (const Sheet* sheet = presentation.sheets; sheet != nullptr; sheet = sheet->next, ++index)
    if (sheet == wanted) return index;
  return 0;
}

void ShowSpeakerViews(HWND client) {
  SpeakerViews& views = programState.speakerViews;
  views.viewSurfaceShows = false;
  views.overviewDrawnOn = 0;
  // The presenting view's own picture is held only while the key table
  // shows: the overview is painted there straight from the sheets.
  if (views.picture == SpeakerPicture::kNone ||
      (views.picture == SpeakerPicture::kOverview && views.viewSurface.bitmap != 0))
    views.viewSurface = ConsoleSurface{};
  if (ConsoleOpen()) {
    RefreshConsole();
  } else if (views.picture == SpeakerPicture::kOverview) {
    // A band at a time, so that a paint holds a row of pictures at most.
    for (const RECTL& band : OverviewBands(ClientSize(client), ShownPage()))
      WinInvalidateRect(client, &band, FALSE);
  } else {
    WinInvalidateRect(client, nullptr, FALSE);
  }
}

bool DrawSpeakerPicture(ConsoleSurface& surface) {
  switch (programState.speakerViews.picture) {
    case SpeakerPicture::kNone: return false;
    case SpeakerPicture::kKeys: DrawKeyHelp(surface, PresentingKeyRows()); return true;
    case SpeakerPicture::kOverview: break;
  }
  // The sheets' pictures straight into the surface: none is kept beside it.
  const SIZEL area{surface.width, surface.height};
  DrawOverviewPart(surface.ps, area, RECTL{0, 0, area.cx, area.cy}, surface,
                   OverviewStateFor(area));
  programState.speakerViews.overviewDrawnOn = surface.ps;
  programState.speakerViews.overviewDrawnRow = programState.speakerViews.firstRow;
  return true;
}

void ShowOverviewFrameMoved(HWND client, LONG before) {
  SpeakerViews& views = programState.speakerViews;
  const bool onConsole = ConsoleOpen();
  ConsoleSurface& surface = programState.console.surface;
  const SIZEL area = onConsole ? SIZEL{surface.width, surface.height} : ClientSize(client);
  const OverviewLayout layout = LayOutOverview(area.cx, area.cy, ShownPage());
  const LONG firstRow = OverviewFirstRow(layout, views.selected, views.firstRow);
  const bool shown =
      onConsole ? surface.ps != 0 && views.overviewDrawnOn == surface.ps : views.viewSurfaceShows;
  if (views.picture != SpeakerPicture::kOverview || !shown || views.overviewDrawnRow != firstRow) {
    ShowSpeakerViews(client);
    return;
  }
  const OverviewState state = OverviewStateFor(area);
  if (!onConsole) {
    // The view's paint draws the heading and the frames again.
    for (const RECTL& changed : OverviewFrameMoveRects(area, state, before))
      WinInvalidateRect(client, &changed, FALSE);
    return;
  }
  for (const RECTL& changed : MoveOverviewFrame(surface, state, before))
    WinInvalidateRect(ConsoleClient(), &changed, FALSE);
}

bool SpeakerPictureStands(const ConsoleSurface& surface) {
  const SpeakerViews& views = programState.speakerViews;
  return views.picture == SpeakerPicture::kOverview && surface.ps != 0 &&
         views.overviewDrawnOn == surface.ps;
}

bool PaintSpeakerPictureOnView(HWND client, HPS hps, const RECTL& update) {
  if (ConsoleOpen() || programState.speakerViews.picture == SpeakerPicture::kNone) return false;
  const SIZEL size = ClientSize(client);
  SpeakerViews& views = programState.speakerViews;
  ConsoleSurface& surface = views.viewSurface;
  if (views.picture == SpeakerPicture::kOverview) {
    // Drawn into the paint, which holds the update alone.
    ReadyConsolePreview(surface);
    const OverviewState state = OverviewStateFor(size);
    DrawOverviewPart(hps, size, update, surface, state);
    views.viewSurfaceShows = true;
    views.overviewDrawnRow = state.firstRow;
    return true;
  }
  if (!views.viewSurfaceShows || surface.width != size.cx || surface.height != size.cy) {
    SizeConsoleSurface(surface, size.cx, size.cy);
    DrawSpeakerPicture(surface);
    views.viewSurfaceShows = true;
  }
  // The paint's presentation space covers the update alone: only that is
  // copied.
  const POINTL points[3] = {{0, 0}, {size.cx - 1, size.cy - 1}, {0, 0}};
  GpiBitBlt(hps, surface.ps, 3, points, ROP_SRCCOPY, BBO_IGNORE);
  return true;
}

bool OverviewClick(HWND client, POINTL at, SIZEL view, bool onConsole) {
  if (programState.speakerViews.picture != SpeakerPicture::kOverview || onConsole != ConsoleOpen())
    return false;
  const OverviewLayout layout = LayOutOverview(view.cx, view.cy, ShownPage());
  const LONG index = OverviewSheetAt(layout, programState.speakerViews.firstRow, SheetCount(), at);
  if (index < 0) return true;  // a click beside the pictures does nothing
  programState.speakerViews.picture = SpeakerPicture::kNone;
  JumpTo(client, SheetAtIndex(index));
  ShowSpeakerViews(client);
  return true;
}

void SheetsChangedForOverview() {
  programState.speakerViews.viewSurfaceShows = false;
  programState.speakerViews.overviewDrawnOn = 0;
  programState.speakerViews.selected =
      std::clamp<LONG>(programState.speakerViews.selected, 0, std::max<LONG>(0, SheetCount() - 1));
}
