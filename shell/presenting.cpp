// Presenting mode's painting and placement of the page, and reading a file
// again. Only painting scales: sheets are drawn into the 640 by 480 canvas
// as always.
#include "shell/presenting.h"

#include <algorithm>
#include <functional>

#include "presentation/model.h"
#include "presentation/reader.h"
#include "presentation/record_store.h"
#include "canvas/canvas.h"
#include "shell/tavolux.h"

PresentingState presentingState;

SIZEL ShownPageSize(LONG pageWidth, LONG pageHeight, bool sheetShown) {
  if (!sheetShown || pageWidth <= 0 || pageHeight <= 0) return {kCanvasWidth, kCanvasHeight};
  return {std::min<LONG>(pageWidth, kCanvasWidth), std::min<LONG>(pageHeight, kCanvasHeight)};
}

PagePlacement PlacePage(SIZEL page, SIZEL client) {
  PagePlacement placement;
  if (page.cx <= 0 || page.cy <= 0) return placement;
  placement.scale = std::max<LONG>(1, std::min(client.cx / page.cx, client.cy / page.cy));
  placement.x = (client.cx - page.cx * placement.scale) / 2;
  placement.y = (client.cy - page.cy * placement.scale) / 2;
  return placement;
}

MRESULT OnPresentingPaint(HWND client) {
  RECTL update{};
  const HPS hps = WinBeginPaint(client, NULLHANDLE, &update);
  WinFillRect(hps, &update, CLR_BLACK);
  if (!presentingState.blanked) {
    SWP size{};
    WinQueryWindowPos(client, &size);
    const SIZEL page =
        ShownPageSize(presentation.width, presentation.height, presentingState.sheetShown);
    const PagePlacement at = PlacePage(page, {size.cx, size.cy});
    // Target and source rectangles, both corners inside each.
    const POINTL points[4] = {{at.x, at.y},
                              {at.x + page.cx * at.scale - 1, at.y + page.cy * at.scale - 1},
                              {0, 0},
                              {page.cx - 1, page.cy - 1}};
    GpiBitBlt(hps, SheetCanvas.ps, 4, points, ROP_SRCCOPY, BBO_IGNORE);
  }
  WinEndPaint(hps);
  return 0;
}

namespace {

// The first sheet of the number, or the first sheet when there is none.
Sheet* SheetNumberedOrFirst(int number) {
  for (Sheet* sheet = presentation.sheets; sheet != nullptr; sheet = sheet->next)
    if (sheet->number == number) return sheet;
  return presentation.sheets;
}

}  // namespace

void RememberPath(HWND client, const std::string& path) {
  presentingState.path = path;
  if (presentingState.watch) WinWatchFile(client, path.c_str(), kMsgFileChanged);
}

bool RunLoad(HWND client, const std::function<void()>& read,
             const std::function<Sheet*()>& sheetAfter) {
  if (loadInProgress) return false;
  loadInProgress = true;
  read();
  loadInProgress = false;
  // A change of the file seen while the load ran is read next.
  if (presentingState.reloadPending) {
    presentingState.reloadPending = false;
    WinPostMsg(client, kMsgFileChanged, 0, 0);
  }
  // The sheet is found among the records just read; once the current sheet
  // has moved, nothing refers to the earlier ones and they go.
  currentSheet = sheetAfter();
  ReleaseEarlierRecords();
  WinPostMsg(client, WM_USER, 0, 0);
  return true;
}

Sheet* FirstSheet() { return presentation.sheets; }

void ReadGivenFile(HWND client, const std::string& path) {
  RunLoad(
      client,
      [&] {
        RememberPath(client, path);
        ReadPresentation(path.c_str());
      },
      FirstSheet);
}

void ReloadPresentation(HWND client) {
  if (presentingState.path.empty()) return;
  if (loadInProgress) {
    presentingState.reloadPending = true;
    return;
  }
  const int number = currentSheet != nullptr ? currentSheet->number : 0;
  RunLoad(
      client, [] { ReadPresentation(presentingState.path.c_str()); },
      [number] { return SheetNumberedOrFirst(number); });
}
