// The pen: strokes in page pels, drawn as lines of filled circles.
#include "shell/ink.h"

#include <algorithm>
#include <cstdlib>
#include <optional>

#include "canvas/canvas.h"
#include "canvas/shown_page.h"
#include "presentation/model.h"
#include "render/renderer.h"
#include "shell/console_window.h"
#include "shell/pointing.h"
#include "shell/presenting.h"

namespace {

const std::vector<InkStroke> kNoInk;

void Dot(HPS ps, POINTL at, LONG radius) {
  GpiMove(ps, &at);
  GpiFullArc(ps, DRO_FILL, MAKEFIXED(radius, 0));
}

// The dots of the segment from `from` to `to`, one a pel along it, `from`
// left out (the segment before drew it).
void Segment(HPS ps, POINTL from, POINTL to, LONG radius) {
  const LONG steps = std::max(std::abs(to.x - from.x), std::abs(to.y - from.y));
  for (LONG i = 1; i <= steps; ++i)
    Dot(ps, {from.x + (to.x - from.x) * i / steps, from.y + (to.y - from.y) * i / steps}, radius);
}

void DrawStroke(HPS ps, const InkStroke& stroke) {
  if (stroke.points.empty()) return;
  GpiSetColor(ps, stroke.colour);
  Dot(ps, stroke.points.front(), stroke.radius);
  for (std::size_t i = 1; i < stroke.points.size(); ++i)
    Segment(ps, stroke.points[i - 1], stroke.points[i], stroke.radius);
}

// The page pel under a point of the audience's view; none off the page.
std::optional<POINTL> PagePel(HWND client, POINTL at) {
  SWP size{};
  WinQueryWindowPos(client, &size);
  const SIZEL page = ShownPageSize(presentation.width, presentation.height, programState.presenting.sheetShown);
  const PagePlacement placed = PlacePage(page, {size.cx, size.cy});
  if (at.x < placed.x || at.y < placed.y) return std::nullopt;
  const POINTL pel{(at.x - placed.x) / placed.scale, (at.y - placed.y) / placed.scale};
  if (pel.x >= page.cx || pel.y >= page.cy) return std::nullopt;
  return pel;
}

bool PenOn() {
  return programState.presenting.presenting && programState.pointing.tool == PointingTool::kPen &&
         programState.currentSheet != nullptr && programState.presenting.sheetShown;
}

std::vector<InkStroke>& SheetInk() { return programState.ink.sheets[programState.currentSheet->number]; }

// Has the view (and now and then the console) show the canvas, once for
// all motions until the message comes.
void PostInkPaint(HWND client) {
  if (programState.ink.paintPosted) return;
  programState.ink.paintPosted = true;
  WinPostMsg(client, kMsgPaintInk, 0, 0);
}

// The sheet drawn again with what is left of its ink.
void RedrawSheet(HWND client) {
  if (programState.currentSheet == nullptr || !programState.presenting.sheetShown) return;
  RenderSheet(SheetCanvas.ps, programState.currentSheet);
  DrawCurrentSheetInk();
  WinInvalidateRect(client, nullptr, FALSE);
  RefreshConsole();
}

bool Near(POINTL a, POINTL b, LONG distance) {
  const LONG dx = a.x - b.x, dy = a.y - b.y;
  return dx * dx + dy * dy <= distance * distance;
}

// Takes away the current sheet's strokes that come near the point.
void EraseAt(HWND client, POINTL at) {
  std::vector<InkStroke>& strokes = SheetInk();
  const auto near = [at](const InkStroke& stroke) {
    return std::any_of(stroke.points.begin(), stroke.points.end(),
                       [at, &stroke](POINTL p) { return Near(p, at, kEraserRadius + stroke.radius); });
  };
  const auto end = std::remove_if(strokes.begin(), strokes.end(), near);
  if (end == strokes.end()) return;
  strokes.erase(end, strokes.end());
  RedrawSheet(client);
}

}  // namespace

void DrawInk(HPS ps, const std::vector<InkStroke>& strokes) {
  for (const InkStroke& stroke : strokes) DrawStroke(ps, stroke);
}

const std::vector<InkStroke>& CurrentSheetInk() {
  if (programState.currentSheet == nullptr) return kNoInk;
  const auto found = programState.ink.sheets.find(programState.currentSheet->number);
  return found == programState.ink.sheets.end() ? kNoInk : found->second;
}

void DrawCurrentSheetInk() { DrawInk(SheetCanvas.ps, CurrentSheetInk()); }

void TogglePen(HWND client) {
  programState.ink.erasing = false;
  ToggleTool(client, PointingTool::kPen);
}

void ToggleEraser(HWND client) {
  if (programState.pointing.tool != PointingTool::kPen) {
    ToggleTool(client, PointingTool::kPen);
    programState.ink.erasing = true;
    return;
  }
  programState.ink.erasing = !programState.ink.erasing;
}

void ClearSheetInk(HWND client) {
  if (programState.currentSheet == nullptr) return;
  programState.ink.sheets.erase(programState.currentSheet->number);
  RedrawSheet(client);
}

bool PenDown(HWND client, POINTL at) {
  if (!PenOn()) return false;
  const std::optional<POINTL> pel = PagePel(client, at);
  programState.ink.drawing = true;
  if (!pel) return true;
  if (programState.ink.erasing) {
    EraseAt(client, *pel);
    return true;
  }
  InkStroke stroke;
  stroke.colour = programState.ink.colour;
  stroke.radius = programState.ink.radius;
  stroke.points.push_back(*pel);
  SheetInk().push_back(std::move(stroke));
  GpiSetColor(SheetCanvas.ps, programState.ink.colour);
  Dot(SheetCanvas.ps, *pel, programState.ink.radius);
  PostInkPaint(client);
  return true;
}

void PenMoved(HWND client, POINTL at) {
  if (!programState.ink.drawing || !PenOn()) return;
  const std::optional<POINTL> pel = PagePel(client, at);
  if (!pel) return;
  if (programState.ink.erasing) return EraseAt(client, *pel);
  std::vector<InkStroke>& strokes = SheetInk();
  if (strokes.empty()) return;
  InkStroke& stroke = strokes.back();
  const POINTL last = stroke.points.back();
  if (last.x == pel->x && last.y == pel->y) return;
  stroke.points.push_back(*pel);
  GpiSetColor(SheetCanvas.ps, stroke.colour);
  Segment(SheetCanvas.ps, last, *pel, stroke.radius);
  PostInkPaint(client);
}

bool PenUp(HWND client) {
  if (!programState.ink.drawing) return PenOn();
  programState.ink.drawing = false;
  WinInvalidateRect(client, nullptr, FALSE);
  RefreshConsole();
  programState.ink.consoleShownAt = WinGetCurrentTime(programState.anchorBlock);
  return true;
}

void PaintInk(HWND client) {
  programState.ink.paintPosted = false;
  WinInvalidateRect(client, nullptr, FALSE);
  const ULONG now = WinGetCurrentTime(programState.anchorBlock);
  if (now - programState.ink.consoleShownAt < kInkConsolePeriod) return;
  programState.ink.consoleShownAt = now;
  RefreshConsole();
}
