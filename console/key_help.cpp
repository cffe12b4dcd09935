// SPDX-License-Identifier: MIT
// The key table as a picture: what each key of presenting mode does, in the
// largest of a few type sizes at which every row fits; a row without keys
// is a heading.
#include <algorithm>

#include "canvas/scaling.h"
#include "console/console.h"
#include "console/drawing.h"

namespace {

using namespace console;

constexpr LONG kBaseWidth = 1920;
constexpr LONG kBaseHeight = 1080;
constexpr LONG kMargin = 24;
constexpr const char* kTitle = "Keys while presenting";
constexpr const char* kClosing = "any key closes this table";

// Sizes tried from the largest down (points at text scale 1).
constexpr std::uint16_t kPoints[] = {24, 18, 14, 12, 10, 8};

struct HelpStyles {
  TextStyle title;
  TextStyle keys;
  TextStyle does;
};

HelpStyles StylesAt(std::uint16_t point) {
  return {{"Helv", point, FATTR_SEL_BOLD, CLR_WHITE},
          {"Helv", point, FATTR_SEL_BOLD, CLR_YELLOW},
          {"Helv", point, 0, CLR_WHITE}};
}

// One row's height in the current font.
LONG RowHeight(HPS ps) {
  const TextMetrics metrics = MeasureText(ps, "Ag");
  return metrics.ascent + metrics.descent + metrics.ascent / 4;
}

}  // namespace

void DrawKeyHelp(ConsoleSurface& surface, const std::vector<KeyHelpRow>& rows) {
  if (surface.ps == 0 || surface.bitmap == 0) return;
  const HPS ps = surface.ps;
  const LONG k = LargestWholeScale({kBaseWidth, kBaseHeight}, {surface.width, surface.height});
  const LONG margin = kMargin * k;
  FillRect(ps, RECTL{0, 0, surface.width, surface.height}, CLR_BLACK);

  // The largest size at which the title, the rows and the closing line fit
  // the height, and the widest keys and text the width.
  HelpStyles styles = StylesAt(kPoints[std::size(kPoints) - 1]);
  LONG keysWidth = 0;
  LONG rowHeight = 0;
  for (std::uint16_t point : kPoints) {
    styles = StylesAt(point);
    if (!UseStyle(ps, styles.keys, k)) continue;
    keysWidth = 0;
    for (const KeyHelpRow& row : rows)
      keysWidth = std::max(keysWidth, MeasureText(ps, row.keys).width);
    rowHeight = RowHeight(ps);
    LONG doesWidth = 0;
    if (UseStyle(ps, styles.does, k))
      for (const KeyHelpRow& row : rows)
        doesWidth = std::max(doesWidth, MeasureText(ps, row.does).width);
    const LONG height = rowHeight * static_cast<LONG>(rows.size() + 4);
    const LONG width = keysWidth + margin + doesWidth;
    if (height <= surface.height - 2 * margin && width <= surface.width - 2 * margin) break;
  }
  if (rowHeight == 0) return;

  LONG baseline = surface.height - margin - rowHeight;
  if (UseStyle(ps, styles.title, k)) DrawText(ps, margin, baseline, kTitle);
  baseline -= rowHeight * 3 / 2;
  for (const KeyHelpRow& row : rows) {
    if (baseline < margin) break;
    // A row without keys heads the rows after it.
    if (row.keys.empty()) {
      if (UseStyle(ps, styles.title, k)) DrawText(ps, margin, baseline - rowHeight / 4, row.does);
      baseline -= rowHeight * 3 / 2;
      continue;
    }
    if (UseStyle(ps, styles.keys, k)) DrawText(ps, margin, baseline, row.keys);
    if (UseStyle(ps, styles.does, k)) DrawText(ps, 2 * margin + keysWidth, baseline, row.does);
    baseline -= rowHeight;
  }
  const TextStyle closing{"Helv", styles.does.point, 0, CLR_PALEGRAY};
  if (baseline - rowHeight / 2 >= margin && UseStyle(ps, closing, k))
    DrawText(ps, margin, baseline - rowHeight / 2, kClosing);
}
