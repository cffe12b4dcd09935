// SPDX-License-Identifier: MIT
// The pen: strokes in page pels, drawn as lines of filled circles.
#include "shell/ink.h"

#include <algorithm>
#include <iterator>
#include <cstdlib>
#include <optional>
#include <ostream>

#include "canvas/canvas.h"
#include "canvas/shown_page.h"
#include "presentation/model.h"
#include "render/renderer.h"
#include "shell/console_window.h"
#include "shell/pointing.h"
#include "shell/presenting.h"

namespace {

// CurrentSheetInk returns a reference, so its empty answer needs an object that outlives the call.
const std::vector<InkStroke> kNoInk;

// The page pel under a point of the audience's view; none off the page.
std::optional<POINTL> PagePel(HWND client, POINTL at) {
  // The view's size is asked at each call, so the mapping follows a resized view. With the page
  // placed at (100, 50) and scale 2, the point (105, 53) gives pel (2, 1). Points left of or below
  // the page must go before the division, which would round -1 / 2 to 0 and so count them as on
  // the page.
  SWP size{};
  WinQueryWindowPos(client, &size);
  const SIZEL page =
      ShownPageSize(presentation.width, presentation.height, programState.presenting.sheetShown);
  const PagePlacement placed = PlacePage(page, {size.cx, size.cy});
  if (at.x < placed.x || at.y < placed.y) return std::nullopt;
  const POINTL pel{(at.x - placed.x) / placed.scale, (at.y - placed.y) / placed.scale};
  if (pel.x >= page.cx || pel.y >= page.cy) return std::nullopt;
  return pel;
}

// Callers test this before CurrentStrokes, which uses the current sheet without a null check.
bool PenOn() {
  return programState.presenting.presenting && programState.pointing.tool == PointingTool::kPen &&
         programState.currentSheet != nullptr && programState.presenting.sheetShown;
}

std::vector<InkStroke>& CurrentStrokes() {
  // The subscript makes an empty entry for a sheet without ink, so an entry in the map does not
  // mean there are strokes.
  return programState.ink.sheets[programState.currentSheet->number];
}

// The change goes to the ink file, whole, before the program goes on.
void Record(const std::string& line) {
  // Without an open file the ink still works, but only in memory.
  if (programState.ink.file.IsOpen()) programState.ink.file.Append(line);
}

// Has the view (and now and then the console) show the canvas, once for
// all motions until the message comes.
void PostInkPaint(HWND client) {
  // The flag stays set until PaintInk clears it, so a burst of motions puts a single message in
  // the queue.
  if (programState.ink.paintPosted) return;
  programState.ink.paintPosted = true;
  WinPostMsg(client, kMsgPaintInk, 0, 0);
}

// The sheet drawn again with what is left of its ink.
void RedrawSheet(HWND client) {
  if (programState.currentSheet == nullptr || !programState.presenting.sheetShown) return;
  // Ink is painted into the canvas itself and cannot be lifted off, so the sheet is rendered over
  // it first and the remaining strokes after.
  RenderSheet(SheetCanvas.ps, programState.currentSheet);
  DrawCurrentSheetInk();
  WinInvalidateRect(client, nullptr, FALSE);
  RefreshConsole();
}

// Whether the point lies within distance of the segment from a to b.
bool Near(POINTL at, POINTL a, POINTL b, LONG distance) {
  const double dx = b.x - a.x, dy = b.y - a.y;
  const double length2 = dx * dx + dy * dy;
  // Projects the point onto the line; clamping t keeps the nearest spot within the segment. For a
  // (0, 0), b (10, 0) and the point (14, 3), t is 1.4, clamped to 1, and the squared distance is
  // 16 + 9 = 25, near for a distance of 5. Equal ends give t = 0, which avoids dividing by zero.
  double t = length2 > 0 ? ((at.x - a.x) * dx + (at.y - a.y) * dy) / length2 : 0;
  t = std::clamp(t, 0.0, 1.0);
  const double ex = a.x + t * dx - at.x, ey = a.y + t * dy - at.y;
  return ex * ex + ey * ey <= double(distance) * distance;
}

// Takes away the current sheet's strokes that come near the point.
void EraseAt(HWND client, POINTL at) {
  std::vector<InkStroke>& strokes = CurrentStrokes();
  const auto near = [at](const InkStroke& stroke) {
    // Measured from the stroke's centre line, so its radius is added: a stroke of radius 3 is
    // reached from 9 pels.
    const LONG reach = kEraserRadius + stroke.radius;
    // A single click has no segment, and the loop below would never test it.
    if (stroke.points.size() == 1) return Near(at, stroke.points[0], stroke.points[0], reach);
    for (std::size_t i = 1; i < stroke.points.size(); ++i)
      if (Near(at, stroke.points[i - 1], stroke.points[i], reach)) return true;
    return false;
  };
  bool erased = false;
  // From the last, so the indices the file names are those of the moment.
  for (std::size_t i = strokes.size(); i-- > 0;) {
    if (!near(strokes[i])) continue;
    strokes.erase(strokes.begin() + static_cast<std::ptrdiff_t>(i));
    // If strokes 1 and 3 are hit, the file gets 3, then 1; removing 3 leaves 1 at its index.
    Record(InkEraseLine(programState.currentSheet->number, i));
    erased = true;
  }
  if (erased) RedrawSheet(client);
}

}  // namespace

const std::vector<InkStroke>& CurrentSheetInk() {
  if (programState.currentSheet == nullptr) return kNoInk;
  // A lookup by find, unlike CurrentStrokes, adds no entry for a sheet that is merely shown.
  const auto found = programState.ink.sheets.find(programState.currentSheet->number);
  return found == programState.ink.sheets.end() ? kNoInk : found->second;
}

void DrawCurrentSheetInk() { DrawInk(SheetCanvas.ps, CurrentSheetInk()); }

void TogglePen(HWND client) {
  programState.ink.erasing = false;
  ToggleTool(client, PointingTool::kPen);
}

void ToggleEraser(HWND client) {
  // With the pen off, this turns it on as an eraser; with it on, it only switches between erasing
  // and drawing.
  if (programState.pointing.tool != PointingTool::kPen) {
    ToggleTool(client, PointingTool::kPen);
    programState.ink.erasing = true;
    return;
  }
  programState.ink.erasing = !programState.ink.erasing;
}

void ClearSheetInk(HWND client) {
  if (programState.currentSheet == nullptr) return;
  // Works with the pen off too, and may empty the sheet in the middle of a stroke, which PenMoved
  // allows for.
  programState.ink.sheets.erase(programState.currentSheet->number);
  Record(InkClearLine(programState.currentSheet->number));
  RedrawSheet(client);
}

namespace {

// The pen on to draw (not to erase), and the console's notice of its
// colour and width until the next key.
void PenChosen(HWND client) {
  // Toggled only from another tool, since toggling the pen while it is on would turn it off.
  if (programState.pointing.tool != PointingTool::kPen) ToggleTool(client, PointingTool::kPen);
  programState.ink.erasing = false;
  const LONG radius = programState.ink.radius;
  // A radius r covers the centre pel and r on either side, so radius 3 is told as 7 wide.
  programState.speakerViews.notice = std::string("pen: ") + InkColourName(programState.ink.colour) +
                                     ", " + std::to_string(2 * radius + 1) + " page pels wide";
  RefreshConsole();
}

}  // namespace

void NextPenColour(HWND client) {
  const LONG* const end = std::end(kPenColours);
  const LONG* const now = std::find(std::begin(kPenColours), end, programState.ink.colour);
  // The last colour, or one not in the table, leads back to the first; both are tested before
  // now[1] is read.
  programState.ink.colour = now == end || now + 1 == end ? kPenColours[0] : now[1];
  PenChosen(client);
}

void ChangePenWidth(HWND client, int by) {
  const auto count = static_cast<std::ptrdiff_t>(std::size(kPenRadii));
  const std::ptrdiff_t now =
      std::find(std::begin(kPenRadii), std::end(kPenRadii), programState.ink.radius) -
      std::begin(kPenRadii);
  // An index, not a radius, is stepped: from radius 5 (index 3), a step up gives 4, clamped back
  // to 3. A radius not in the table becomes the thinnest, whatever the step.
  const std::ptrdiff_t next = now == count ? 0 : std::clamp<std::ptrdiff_t>(now + by, 0, count - 1);
  programState.ink.radius = kPenRadii[next];
  PenChosen(client);
}

bool PenDown(HWND client, std::optional<POINTL> at) {
  if (!PenOn()) return false;
  const std::optional<POINTL> pel = at ? PagePel(client, *at) : std::nullopt;
  programState.ink.drawing = true;
  // A press off the page still counts as the pen's, so the button does nothing else.
  if (!pel) return true;
  if (programState.ink.erasing) {
    EraseAt(client, *pel);
    return true;
  }
  InkStroke stroke;
  // The stroke keeps its own colour and radius, so later pen changes leave it as it was drawn.
  stroke.colour = programState.ink.colour;
  stroke.radius = programState.ink.radius;
  stroke.points.push_back(*pel);
  CurrentStrokes().push_back(std::move(stroke));
  GpiSetColor(SheetCanvas.ps, programState.ink.colour);
  // Drawn at once, so a click without any motion leaves a dot.
  DrawInkDot(SheetCanvas.ps, *pel, programState.ink.radius);
  PostInkPaint(client);
  return true;
}

void PenMoved(HWND client, std::optional<POINTL> at) {
  if (!programState.ink.drawing || !PenOn()) return;
  const std::optional<POINTL> pel = at ? PagePel(client, *at) : std::nullopt;
  if (!pel) return;
  if (programState.ink.erasing) return EraseAt(client, *pel);
  std::vector<InkStroke>& strokes = CurrentStrokes();
  if (strokes.empty()) return;
  InkStroke& stroke = strokes.back();
  const POINTL last = stroke.points.back();
  // On an enlarged page several view points share one pel; repeats would only lengthen the stroke.
  if (last.x == pel->x && last.y == pel->y) return;
  stroke.points.push_back(*pel);
  GpiSetColor(SheetCanvas.ps, stroke.colour);
  // Only the new piece is drawn, as the canvas already holds the rest of the stroke.
  DrawInkSegment(SheetCanvas.ps, last, *pel, stroke.radius);
  PostInkPaint(client);
}

bool PenUp(HWND client) {
  // With no press under way, the answer matches PenDown's: the release is the pen's whenever the
  // pen is on.
  if (!programState.ink.drawing) return PenOn();
  programState.ink.drawing = false;
  const auto found = programState.currentSheet == nullptr
                         ? programState.ink.sheets.end()
                         : programState.ink.sheets.find(programState.currentSheet->number);
  // A stroke reaches the file only here, when complete; erasures were recorded by EraseAt as they
  // happened.
  if (!programState.ink.erasing && found != programState.ink.sheets.end() && !found->second.empty())
    Record(InkStrokeLine(found->first, found->second.back()));
  WinInvalidateRect(client, nullptr, FALSE);
  RefreshConsole();
  programState.ink.consoleShownAt = WinGetCurrentTime(programState.anchorBlock);
  return true;
}

bool StartInkFile(const std::string& path, std::ostream& errors) {
  programState.ink.path = path;
  if (const auto error = ReadInkFile(path, programState.ink.sheets)) {
    // Drops whatever a failed reading may have left in the map, so the talk starts without ink.
    programState.ink.sheets.clear();
    errors << "tavolux: " << InkFileMessage(path, *error) << "; the pen's ink is not kept\n";
    return false;
  }
  if (!programState.ink.file.Open(path)) {
    errors << "tavolux: ink file " << path << " cannot be written; the pen's ink is not kept\n";
    return false;
  }
  return true;
}

void PaintInk(HWND client) {
  // Cleared first, so that motions after this message can post the next one.
  programState.ink.paintPosted = false;
  WinInvalidateRect(client, nullptr, FALSE);
  const ULONG now = WinGetCurrentTime(programState.anchorBlock);
  // With the console last shown at 1000, a paint at 1099 leaves it alone and one at 1100 refreshes
  // it. PenUp refreshes regardless, so the end of a stroke is not missed.
  if (now - programState.ink.consoleShownAt < kInkConsolePeriod) return;
  programState.ink.consoleShownAt = now;
  RefreshConsole();
}
