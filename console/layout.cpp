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
constexpr LONG kAlertHeight = 40;

RECTL Rect(LONG left, LONG bottom, LONG right, LONG top) { return RECTL{left, bottom, right, top}; }

}  // namespace

ConsoleLayout LayOutConsole(LONG width, LONG height, SIZEL page) {
  ConsoleLayout layout;
  layout.textScale = LargestWholeScale({kBaseWidth, kBaseHeight}, {width, height});
  const LONG k = layout.textScale;
  const LONG margin = kMargin * k;
  const LONG barHeight = kBarHeight * k;
  const LONG pageWidth = std::max<LONG>(1, page.cx);
  const LONG pageHeight = std::max<LONG>(1, page.cy);

  layout.bar = Rect(0, height - barHeight, width, height);
  const LONG room = width / 2 - 2 * margin;
  const LONG tall = height - barHeight - 2 * margin - height / 4;
  layout.scale = LargestWholeScale({pageWidth, pageHeight}, {room, tall});

  const LONG top = height - barHeight - margin;
  layout.current = Rect(margin, top - pageHeight * layout.scale, margin + pageWidth * layout.scale, top);
  const LONG nextLeft = width / 2 + margin;
  const LONG nextTop = top - kLabelHeight * k;
  layout.next = Rect(nextLeft, nextTop - pageHeight * layout.scale / 2,
                     nextLeft + pageWidth * layout.scale / 2, nextTop);
  const LONG notesTop = std::min(layout.current.yBottom, layout.next.yBottom) - margin;
  const LONG alertTop = margin + kAlertHeight * k;
  layout.alert = Rect(margin, margin, width - margin, alertTop);
  layout.notes = Rect(margin, alertTop, width - margin, std::max(alertTop, notesTop));
  return layout;
}
