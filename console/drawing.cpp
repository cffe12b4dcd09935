// SPDX-License-Identifier: MIT
// The drawing steps the console's pictures share.
#include "console/drawing.h"

#include "canvas/canvas.h"
#include "console/console.h"
#include "fonts/fonts.h"
#include "presentation/model.h"

namespace console {

// Sets up fonts and draws text and rectangles in whatever presentation space the caller passes.
// UseStyle comes before DrawText and DrawCentred, which use the font and colour then current;
// FillRect and FrameRect change that colour as well, so text after them needs its style set again.
bool UseStyle(HPS ps, const TextStyle& style, std::int32_t textScale) {
  const auto point = static_cast<std::uint16_t>(style.point * textScale);
  const FontEntry* font = ObtainFont(SheetCanvas.ps, style.face, point, style.typeBits);
  if (ShareFont(ps, font) == 0 || SelectFont(ps, font) == 0) return false;
  GpiSetColor(ps, style.colour);
  // Every text drawn here, the program's own and the presentation's, is in
  // the presentation's code page.
  GpiSetCp(ps, presentation.codePage);
  return true;
}

void DrawText(HPS ps, LONG x, LONG baseline, std::string_view text) {
  const POINTL at{x, baseline};
  GpiCharStringAt(ps, &at, TextLength(text), text.data());
}

void DrawCentred(HPS ps, const RECTL& rect, std::string_view text) {
  const TextMetrics metrics = MeasureText(ps, text);
  const LONG x = (rect.xLeft + rect.xRight - metrics.width) / 2;
  // With yBottom 0, yTop 40, ascent 20 and descent 4 the baseline is 12, so the text spans 8 to
  // 32.
  const LONG y = (rect.yBottom + rect.yTop - metrics.ascent + metrics.descent) / 2;
  DrawText(ps, x, y, text);
}

void FillRect(HPS ps, const RECTL& rect, LONG colour) {
  if (rect.xRight <= rect.xLeft || rect.yTop <= rect.yBottom) return;
  GpiSetColor(ps, colour);
  const POINTL from{rect.xLeft, rect.yBottom};
  const POINTL to{rect.xRight - 1, rect.yTop - 1};
  GpiMove(ps, &from);
  GpiBox(ps, DRO_FILL, &to, 0, 0);
}

void FrameRect(HPS ps, const RECTL& rect, LONG colour, LONG thickness) {
  GpiSetColor(ps, colour);
  for (LONG i = 1; i <= thickness; ++i) {
    // Ring i runs i pels outside rect: for xLeft 10, xRight 20 and i 1 the box goes from 9 to 20,
    // just round pels 10 to 19.
    const POINTL from{rect.xLeft - i, rect.yBottom - i};
    const POINTL to{rect.xRight - 1 + i, rect.yTop - 1 + i};
    GpiMove(ps, &from);
    GpiBox(ps, DRO_OUTLINE, &to, 0, 0);
  }
}

}  // namespace console
