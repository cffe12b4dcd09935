// Where the parts of the console go.
#include <algorithm>

#include "console/console.h"
#include "canvas/scaling.h"

namespace {

// A console of 1920 by 1080 pels or less has text scale 1.
constexpr LONG kBaseWidth = 1920;
constexpr LONG kBaseHeight = 1080;
constexpr LONG kMargin = 16;
constexpr LONG kBarHeight = 48;
constexpr LONG kLabelHeight = 32;
constexpr LONG kAlertHeight = 36;
// The notes keep at least this share of the height (1 / kNotesShare).
constexpr LONG kNotesShare = 5;

RECTL Rect(LONG left, LONG bottom, LONG right, LONG top) { return RECTL{left, bottom, right, top}; }

// The width of the page at the largest size that fits width by height: a
// whole multiple of the page when it fits once, else shrunk (at least 1).
LONG FittedWidth(SIZEL page, LONG width, LONG height) {
  if (page.cx <= width && page.cy <= height) return page.cx * LargestWholeScale(page, {width, height});
  const std::int64_t byHeight = std::int64_t{height} * page.cx / page.cy;
  return static_cast<LONG>(std::max<std::int64_t>(1, std::min<std::int64_t>(width, byHeight)));
}

LONG HeightFor(SIZEL page, LONG width) {
  return static_cast<LONG>(std::max<std::int64_t>(1, std::int64_t{width} * page.cy / page.cx));
}

}  // namespace

ConsoleLayout LayOutConsole(LONG width, LONG height, SIZEL page) {
  ConsoleLayout layout;
  layout.textScale = LargestWholeScale({kBaseWidth, kBaseHeight}, {width, height});
  const LONG k = layout.textScale;
  const LONG margin = kMargin * k;
  const LONG label = kLabelHeight * k;
  page = SIZEL{std::max<LONG>(1, page.cx), std::max<LONG>(1, page.cy)};

  layout.bar = Rect(0, height - kBarHeight * k, width, height);
  layout.alert = Rect(margin, margin, width - margin, margin + kAlertHeight * k);
  const LONG sheetsTop = layout.bar.yBottom - margin;
  const LONG sheetsBottom = layout.alert.yTop + height / kNotesShare + margin;
  const LONG roomWidth = std::max<LONG>(1, width - 3 * margin);
  const LONG roomHeight = std::max<LONG>(1, sheetsTop - sheetsBottom);

  // The current sheet leaves room beside it for the next at half its size,
  // below that sheet's label.
  const LONG currentWidth =
      FittedWidth(page, std::max<LONG>(1, roomWidth * 2 / 3),
                  std::max<LONG>(1, std::min(roomHeight, 2 * (roomHeight - label))));
  const LONG currentHeight = HeightFor(page, currentWidth);
  layout.scale = currentWidth % page.cx == 0 ? currentWidth / page.cx : 0;
  layout.current = Rect(margin, sheetsTop - currentHeight, margin + currentWidth, sheetsTop);

  // The next sheet as large as its room allows up to the current one's size:
  // a whole multiple of the page where that is at least half the current
  // sheet, else the size that fits, smoothed.
  const LONG nextRoomWidth = std::min(roomWidth - currentWidth, currentWidth);
  const LONG nextRoomHeight = std::min(roomHeight - label, currentHeight);
  const LONG fits = std::max<LONG>(
      1, std::min<LONG>(nextRoomWidth,
                        static_cast<LONG>(std::int64_t{nextRoomHeight} * page.cx / page.cy)));
  const LONG wholeWidth = fits / page.cx * page.cx;
  const LONG nextWidth = wholeWidth > 0 && 2 * wholeWidth >= currentWidth ? wholeWidth : fits;
  const LONG nextHeight = HeightFor(page, nextWidth);
  const LONG nextTop = sheetsTop - label;
  layout.next = Rect(width - margin - nextWidth, nextTop - nextHeight, width - margin, nextTop);

  const LONG notesTop = std::min(layout.current.yBottom, layout.next.yBottom) - margin;
  layout.notes = Rect(margin, layout.alert.yTop, width - margin, std::max(layout.alert.yTop, notesTop));
  return layout;
}
