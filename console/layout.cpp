// SPDX-License-Identifier: MIT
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
// The notes keep this share of the height (1 / kNotesShare) where the
// current sheet keeps its share of the width beside it, and two lines of
// notes at least.
constexpr LONG kNotesShare = 5;
constexpr LONG kLeastNotes = 64;
// The current sheet's least share of the console's width, in per cent.
constexpr LONG kLeastCurrentPercent = 55;

RECTL Rect(LONG left, LONG bottom, LONG right, LONG top) { return RECTL{left, bottom, right, top}; }

// The width of the page at the largest size that fits width by height: a
// whole multiple of the page when it fits once, else shrunk (at least 1).
LONG FittedWidth(SIZEL page, LONG width, LONG height) {
  if (page.cx <= width && page.cy <= height)
    return page.cx * LargestWholeScale(page, {width, height});
  const std::int64_t byHeight = std::int64_t{height} * page.cx / page.cy;
  return static_cast<LONG>(std::max<std::int64_t>(1, std::min<std::int64_t>(width, byHeight)));
}

LONG HeightFor(SIZEL page, LONG width) {
  return static_cast<LONG>(std::max<std::int64_t>(1, std::int64_t{width} * page.cy / page.cx));
}

LONG WidthFor(SIZEL page, LONG height) {
  return static_cast<LONG>(std::max<std::int64_t>(1, std::int64_t{height} * page.cx / page.cy));
}

// percent of whole, rounded up.
LONG CeilShare(LONG whole, LONG percent) {
  return static_cast<LONG>((std::int64_t{whole} * percent + 99) / 100);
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
  const LONG roomWidth = std::max<LONG>(1, width - 3 * margin);
  // The current sheet in three fifths of the width, above notes of a fifth
  // of the height, at a whole scale when the page fits once. Where that
  // leaves it less than 55 % of the console's width it takes that share:
  // at the least whole scale as large, when that fits above two lines of
  // notes with the next sheet beside it at half its size, else smoothed.
  const LONG preferredHeight =
      std::max<LONG>(1, sheetsTop - (layout.alert.yTop + height / kNotesShare + margin));
  const LONG mostHeight =
      std::max<LONG>(1, sheetsTop - (layout.alert.yTop + kLeastNotes * k + margin));
  const LONG roomHeight = mostHeight;
  const LONG mostWidth =
      std::min<LONG>(std::max<LONG>(1, roomWidth * 2 / 3),
                     WidthFor(page, std::min(mostHeight, 2 * (mostHeight - label))));
  const LONG least = std::min<LONG>(CeilShare(width, kLeastCurrentPercent), mostWidth);
  const LONG preferred =
      FittedWidth(page, std::max<LONG>(1, roomWidth * 3 / 5),
                  std::max<LONG>(1, std::min(preferredHeight, 2 * (preferredHeight - label))));
  const LONG wholeAbove = (least + page.cx - 1) / page.cx * page.cx;
  const LONG currentWidth = preferred >= least        ? preferred
                            : wholeAbove <= mostWidth ? wholeAbove
                                                      : least;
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
  layout.notes =
      Rect(margin, layout.alert.yTop, width - margin, std::max(layout.alert.yTop, notesTop));
  return layout;
}
