// SPDX-License-Identifier: MIT
// The overview: every sheet of the file as a small smoothed picture in a
// grid, the framed one's place above. Only the rows that show are drawn,
// and each sheet's picture is drawn once and kept, so a file of a thousand
// sheets opens as fast as one of a screenful.
#include <algorithm>

#include "canvas/canvas.h"
#include "canvas/scaling.h"
#include "console/console.h"
#include "console/drawing.h"
#include "presentation/model.h"

namespace {

using namespace console;

// Lays out a grid of sheet pictures under a heading, scrolls it by whole rows, and paints it
// whole, in part, or just where the frame moved. Drawing and hit testing both work from
// LayOutOverview's numbers, so they agree as long as callers use the same area, page and first
// row. DrawOverview takes its pictures from OverviewPictures, which renders through the surface's
// preview canvas when it lacks one; DrawOverviewPart renders each afresh. The y axis grows upward,
// so the first row has the highest y.
constexpr LONG kBaseWidth = 1920;
constexpr LONG kBaseHeight = 1080;
constexpr LONG kMargin = 16;
constexpr LONG kTitleHeight = 48;
constexpr LONG kNumberHeight = 32;
constexpr LONG kPictureWidth = 240;  // wished for; the columns share the width

constexpr TextStyle kTitleStyle{"Helv", 24, FATTR_SEL_BOLD, CLR_WHITE};
constexpr TextStyle kHintStyle{"Helv", 18, 0, CLR_PALEGRAY};
constexpr TextStyle kNumberStyle{"Helv", 18, FATTR_SEL_BOLD, CLR_WHITE};
constexpr LONG kShownColour = CLR_YELLOW;  // the number of the sheet the audience sees
constexpr LONG kFrameColour = CLR_YELLOW;
constexpr LONG kEdgeColour = CLR_DARKGRAY;

constexpr const char* kHint = "arrows move, Return shows, Escape closes";

// The sheet at index in file order, walking on from sheet at index from.
const Sheet* SheetAfter(const Sheet* sheet, LONG from, LONG index) {
  // The walk ends with the list, so an index past the last sheet gives null.
  for (; sheet != nullptr && from < index; ++from) sheet = sheet->next;
  return sheet;
}

}  // namespace

// Fixes the column count first, then stretches the cells to share the width. For 1920 by 1080 at
// text scale 1 and a 640 by 480 page: 1904 / 256 gives 7 columns of 272 pels, pictures of 256 by
// 192, cells 240 high, and 1016 / 240 gives 4 rows.
OverviewLayout LayOutOverview(LONG width, LONG height, SIZEL page) {
  OverviewLayout layout;
  // Both sides of the page serve as divisors below, so neither may be zero.
  page = SIZEL{std::max<LONG>(1, page.cx), std::max<LONG>(1, page.cy)};
  layout.textScale = LargestWholeScale({kBaseWidth, kBaseHeight}, {width, height});
  const LONG k = layout.textScale;
  const LONG margin = kMargin * k;
  const LONG numberHeight = kNumberHeight * k;
  layout.title = RECTL{0, height - kTitleHeight * k, width, height};
  // Each cell includes the gap to its right, so only the left margin comes off the width.
  const LONG gridWidth = std::max<LONG>(1, width - margin);
  const LONG gridHeight = std::max<LONG>(1, layout.title.yBottom - margin);
  layout.columns = std::max<LONG>(1, gridWidth / (kPictureWidth * k + margin));
  layout.cellWidth = std::max<LONG>(1, gridWidth / layout.columns);
  LONG pictureWidth = std::max<LONG>(1, layout.cellWidth - margin);
  LONG pictureHeight = std::max<LONG>(1, pictureWidth * page.cy / page.cx);
  // A row must fit: a page much taller than wide is narrowed.
  const LONG tallest = std::max<LONG>(1, gridHeight - numberHeight - margin);
  if (pictureHeight > tallest) {
    pictureHeight = tallest;
    // A 100 by 1000 page in a 1920 by 1080 area goes from 256 by 2560 to 96 by 968; the cell keeps
    // its width.
    pictureWidth = std::max<LONG>(1, pictureHeight * page.cx / page.cy);
  }
  layout.picture = SIZEL{pictureWidth, pictureHeight};
  layout.cellHeight = pictureHeight + numberHeight + margin;
  layout.rows = std::max<LONG>(1, gridHeight / layout.cellHeight);
  layout.left = margin;
  layout.top = layout.title.yBottom;
  return layout;
}

// Scrolls no further than needed to bring index into view. With 7 columns and 4 rows shown from
// row 0, index 30 lies in row 4, so the first row becomes 1. A negative index counts as 0.
LONG OverviewFirstRow(const OverviewLayout& layout, LONG index, LONG firstRow) {
  const LONG row = std::max<LONG>(0, index) / layout.columns;
  if (row < firstRow) return row;
  if (row >= firstRow + layout.rows) return row - layout.rows + 1;
  return std::max<LONG>(0, firstRow);
}

RECTL OverviewPictureRect(const OverviewLayout& layout, LONG firstRow, LONG index) {
  const LONG row = index / layout.columns - firstRow;
  const LONG column = index % layout.columns;
  const LONG x = layout.left + column * layout.cellWidth;
  // The half margin above the picture, 8 pels at scale 1, has room for the thick frame of 3
  // without touching the heading or the row above.
  const LONG top = layout.top - row * layout.cellHeight - kMargin * layout.textScale / 2;
  return RECTL{x, top - layout.picture.cy, x + layout.picture.cx, top};
}

// Inverse of OverviewPictureRect, but for whole cells: the gaps and the number below a picture
// count as that sheet. Gives -1 where there is no sheet.
LONG OverviewSheetAt(const OverviewLayout& layout, LONG firstRow, LONG count, POINTL at) {
  if (at.x < layout.left || at.y >= layout.top || at.y < 0) return -1;
  const LONG column = (at.x - layout.left) / layout.cellWidth;
  // layout.top is exclusive: the highest pel of the grid is top - 1, which gives row 0.
  const LONG row = (layout.top - 1 - at.y) / layout.cellHeight;
  // The divisions in the layout can leave spare pels right of the last column and below the last
  // row; these belong to no cell.
  if (column >= layout.columns || row >= layout.rows) return -1;
  const LONG index = (firstRow + row) * layout.columns + column;
  return index < count ? index : -1;
}

OverviewPictures::~OverviewPictures() { Release(); }

void OverviewPictures::Release() {
  // A bitmap still set in a presentation space cannot be deleted, so ps_ lets go of it first.
  if (ps_ != 0) GpiSetBitmap(ps_, 0);
  for (auto& [index, kept] : pictures_) GpiDeleteBitmap(kept.bitmap);
  pictures_.clear();
}

// Kept pictures are matched by index and size alone, so after a change of the sheets or the page
// they would still be shown; this drops them all.
void OverviewPictures::Forget() {
  Release();
  size_ = SIZEL{};
}

// The larger the pictures, the fewer are kept, though the limit does not fall below kFewestKept.
// Counting each side as at least 1 keeps the divisor from being zero after Forget.
std::size_t OverviewPictures::limit() const {
  const std::size_t pels = static_cast<std::size_t>(std::max<LONG>(1, size_.cx)) *
                           static_cast<std::size_t>(std::max<LONG>(1, size_.cy));
  return std::max(kFewestKept, kKeptPels / pels);
}

// Returns ps_ with the sheet's picture set in it, or 0 when the space or the bitmap cannot be
// made. The same ps_ serves each call, so the caller must copy the picture out before asking for
// another. A newly drawn picture also overwrites the surface's preview canvas.
HPS OverviewPictures::Picture(const Sheet* sheet, LONG index, SIZEL size, SIZEL page,
                              ConsoleSurface& surface) {
  if (ps_ == 0) ps_ = CreateMemoryPS(dc_);
  if (ps_ == 0) return 0;
  if (size.cx != size_.cx || size.cy != size_.cy) {
    Release();
    size_ = size;
  }
  // Counts calls as a clock: the picture with the lowest lastUse is the one unused for longest,
  // and goes first when the limit is reached.
  ++uses_;
  auto it = std::find_if(pictures_.begin(), pictures_.end(),
                         [index](const auto& entry) { return entry.first == index; });
  if (it != pictures_.end()) {
    it->second.lastUse = uses_;
    GpiSetBitmap(ps_, it->second.bitmap);
    return ps_;
  }
  if (pictures_.size() >= limit()) {
    auto oldest = std::min_element(
        pictures_.begin(), pictures_.end(),
        [](const auto& a, const auto& b) { return a.second.lastUse < b.second.lastUse; });
    GpiSetBitmap(ps_, 0);
    GpiDeleteBitmap(oldest->second.bitmap);
    pictures_.erase(oldest);
  }
  const HBITMAP bitmap = MakeBitmap(ps_, size.cx, size.cy, 24);
  if (bitmap == 0) return 0;
  GpiSetBitmap(ps_, bitmap);
  RenderIntoPreview(surface, sheet);
  CopySmoothed(ps_, surface.previewPs, page, RECTL{0, 0, size.cx, size.cy});
  pictures_.push_back({index, Kept{bitmap, uses_}});
  ++draws_;
  return ps_;
}

namespace {

// The line above the grid: the framed sheet's place, and the keys' hint.
void DrawHeading(HPS ps, const OverviewLayout& layout, LONG selectedIndex) {
  const LONG k = layout.textScale;
  const Sheet* selected = SheetAfter(presentation.sheets, 0, selectedIndex);
  const LONG baseline = layout.title.yBottom + 14 * k;
  if (UseStyle(ps, kTitleStyle, k)) DrawText(ps, kMargin * k, baseline, PlaceText(selected));
  // The hint's style must be current before its width is measured, as the text is set to end one
  // margin from the right edge.
  if (UseStyle(ps, kHintStyle, k))
    DrawText(ps, layout.title.xRight - kMargin * k - MeasureText(ps, kHint).width, baseline, kHint);
}

// The frame around a picture: thick for the framed sheet, else its edge.
void DrawFrame(HPS ps, const RECTL& at, bool framed, LONG k) {
  if (framed)
    FrameRect(ps, at, kFrameColour, 3 * k);
  else
    FrameRect(ps, at, kEdgeColour);
}

}  // namespace

// Lists what changes when the frame moves from before to state.selected: the heading, then four
// bands round each of the two pictures, nine rects in all. The pictures are left out because
// frames lie outside them. Both places use state.firstRow, so this holds only while the grid does
// not scroll.
std::vector<RECTL> OverviewFrameMoveRects(SIZEL area, const OverviewState& state, LONG before) {
  const SIZEL page{std::max<LONG>(1, state.page.cx), std::max<LONG>(1, state.page.cy)};
  const OverviewLayout layout = LayOutOverview(area.cx, area.cy, page);
  std::vector<RECTL> changed{layout.title};
  for (const LONG index : {before, state.selected}) {
    const RECTL at = OverviewPictureRect(layout, state.firstRow, index);
    // Must match the thickness DrawFrame gives the framed sheet, or pels of the old frame would
    // remain.
    const LONG ring = 3 * layout.textScale;
    const RECTL outer{at.xLeft - ring, at.yBottom - ring, at.xRight + ring, at.yTop + ring};
    // The ring the thick frame takes: below, above, left and right.
    changed.push_back({outer.xLeft, outer.yBottom, outer.xRight, at.yBottom});
    changed.push_back({outer.xLeft, at.yTop, outer.xRight, outer.yTop});
    changed.push_back({outer.xLeft, at.yBottom, at.xLeft, at.yTop});
    changed.push_back({at.xRight, at.yBottom, outer.xRight, at.yTop});
  }
  return changed;
}

// Repaints the heading and the two frames on the surface without drawing a picture again, and
// returns the rects it touched, or none when the surface has no bitmap.
std::vector<RECTL> MoveOverviewFrame(ConsoleSurface& surface, const OverviewState& state,
                                     LONG before) {
  if (surface.ps == 0 || surface.bitmap == 0) return {};
  const HPS ps = surface.ps;
  const SIZEL page{std::max<LONG>(1, state.page.cx), std::max<LONG>(1, state.page.cy)};
  const OverviewLayout layout = LayOutOverview(surface.width, surface.height, page);
  const LONG k = layout.textScale;
  const std::vector<RECTL> changed =
      OverviewFrameMoveRects({surface.width, surface.height}, state, before);
  FillRect(ps, layout.title, CLR_BLACK);
  DrawHeading(ps, layout, state.selected);
  // Entry 0 is the heading, drawn already. The rings go black first because the thin edge covers
  // only the innermost pel of the thick frame it replaces.
  for (std::size_t band = 1; band < changed.size(); ++band) FillRect(ps, changed[band], CLR_BLACK);
  for (const LONG index : {before, state.selected})
    DrawFrame(ps, OverviewPictureRect(layout, state.firstRow, index), index == state.selected, k);
  return changed;
}

namespace {

// Right and top are exclusive, so rects that merely touch do not meet: 0 to 10 and 10 to 20 share
// no pel.
bool Meets(const RECTL& a, const RECTL& b) {
  return a.xLeft < b.xRight && b.xLeft < a.xRight && a.yBottom < b.yTop && b.yBottom < a.yTop;
}

// Draws what of the overview filling an area of `area` pels meets `part`,
// in the order the whole is drawn, so that each pel drawn is the pel the
// whole overview has there. drawPicture puts a sheet's picture at its
// place.
template <typename DrawPicture>
void DrawOverviewIn(HPS ps, SIZEL area, const RECTL& part, const OverviewState& state,
                    DrawPicture&& drawPicture) {
  const SIZEL page{std::max<LONG>(1, state.page.cx), std::max<LONG>(1, state.page.cy)};
  const OverviewLayout layout = LayOutOverview(area.cx, area.cy, page);
  const LONG k = layout.textScale;
  FillRect(ps, RECTL{0, 0, area.cx, area.cy}, CLR_BLACK);

  if (Meets(layout.title, part)) DrawHeading(ps, layout, state.selected);

  LONG index = state.firstRow * layout.columns;
  const Sheet* sheet = SheetAfter(presentation.sheets, 0, index);
  const LONG last = (state.firstRow + layout.rows) * layout.columns;
  // Sheet and index step together in the loop header, so they stay paired when a cell is skipped
  // by continue.
  for (; sheet != nullptr && index < last; sheet = sheet->next, ++index) {
    const RECTL at = OverviewPictureRect(layout, state.firstRow, index);
    // The cell's pels: the picture with its frame, and its number below.
    const LONG ring = 3 * k;
    const RECTL cell{at.xLeft - ring, at.yBottom - kNumberHeight * k, at.xRight + ring,
                     at.yTop + ring};
    if (!Meets(cell, part)) continue;
    // A part that meets only the ring or the number is spared the picture, which may need a whole
    // sheet rendered.
    if (Meets(at, part)) drawPicture(sheet, index, at);
    DrawFrame(ps, at, index == state.selected, k);
    if (!UseStyle(ps, kNumberStyle, k)) continue;
    // UseStyle has just set the style's own colour, so this one has to come after it.
    if (sheet == state.current) GpiSetColor(ps, kShownColour);
    const RECTL number{at.xLeft, at.yBottom - kNumberHeight * k, at.xRight, at.yBottom - 3 * k};
    DrawCentred(ps, number, std::to_string(sheet->number));
  }
}

}  // namespace

// Paints the whole overview into the surface's bitmap. A picture that cannot be had leaves its
// place black, while its frame and number are still drawn.
void DrawOverview(ConsoleSurface& surface, OverviewPictures& pictures, const OverviewState& state) {
  if (surface.ps == 0 || surface.bitmap == 0) return;
  const HPS ps = surface.ps;
  const SIZEL area{surface.width, surface.height};
  const SIZEL page{std::max<LONG>(1, state.page.cx), std::max<LONG>(1, state.page.cy)};
  const OverviewLayout layout = LayOutOverview(area.cx, area.cy, page);
  DrawOverviewIn(
      ps, area, RECTL{0, 0, area.cx, area.cy}, state,
      [&](const Sheet* sheet, LONG index, const RECTL& at) {
        const HPS picture = pictures.Picture(sheet, index, layout.picture, page, surface);
        if (picture == 0) return;
        const POINTL points[3] = {{at.xLeft, at.yBottom}, {at.xRight - 1, at.yTop - 1}, {0, 0}};
        GpiBitBlt(ps, picture, 3, points, ROP_SRCCOPY, BBO_IGNORE);
      });
}

// Works without kept pictures: each sheet that part meets is rendered into the preview canvas and
// smoothed straight into ps, so preview needs only its previewPs ready.
void DrawOverviewPart(HPS ps, SIZEL area, const RECTL& part, ConsoleSurface& preview,
                      const OverviewState& state) {
  if (ps == 0 || preview.previewPs == 0) return;
  const SIZEL page{std::max<LONG>(1, state.page.cx), std::max<LONG>(1, state.page.cy)};
  DrawOverviewIn(ps, area, part, state, [&](const Sheet* sheet, LONG, const RECTL& at) {
    RenderIntoPreview(preview, sheet);
    CopySmoothed(ps, preview.previewPs, page, at);
  });
}

// Cuts the area from top to bottom into bands without gap or overlap. For 1920 by 1080 and a 640
// by 480 page the edges are 1080, 1032, 792, 552, 312, 72 and 0.
std::vector<RECTL> OverviewBands(SIZEL area, SIZEL page) {
  const OverviewLayout layout = LayOutOverview(area.cx, area.cy, page);
  std::vector<RECTL> bands;
  LONG top = area.cy;
  // The heading, then a row of cells at a time, then what is left below.
  for (LONG bottom = layout.top; top > 0; bottom -= layout.cellHeight) {
    // Taking at most top - 1 makes each band at least one pel high, so the loop ends; the floor of
    // 0 cuts the last band at the area's bottom.
    bottom = std::max<LONG>(0, std::min(bottom, top - 1));
    bands.push_back(RECTL{0, bottom, area.cx, top});
    top = bottom;
  }
  return bands;
}
