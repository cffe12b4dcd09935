// SPDX-License-Identifier: MIT
// Drawing one sheet into the canvas: the page background, then each line
// in the place the layout gives it, with bullet, shadow and depth.
#include "render/renderer.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <limits>

#include "fonts/fonts.h"
#include "presentation/model.h"
#include "canvas/canvas.h"
#include "canvas/page_background.h"
#include "render/layout.h"

namespace {

void DrawText(HPS ps, const Line& line, std::int32_t x, std::int32_t y) {
  const POINTL start{x, y};
  const auto length =
      static_cast<LONG>(std::min<std::size_t>(line.text.size(), std::numeric_limits<LONG>::max()));
  GpiCharStringAt(ps, &start, length, line.text.data());
}

// A filled disc of radius r / 2 around the bullet's centre.
void DrawBullet(HPS ps, const PlacedLine& placed) {
  GpiSetColor(ps, placed.line->colour);
  const POINTL centre{placed.bulletX, placed.bulletY};
  GpiMove(ps, &centre);
  GpiFullArc(ps, DRO_FILL, MAKEFIXED(placed.bulletRadius / 2, 0));
}

// Shifts a coordinate by k pels, wrapping in 32 bits as the layout does.
std::int32_t Shifted(std::int32_t value, std::int32_t k) {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(value) +
                                   static_cast<std::uint32_t>(k));
}

}  // namespace

void RenderSheet(HPS ps, const Sheet* sheet) {
  DrawPageBackground(ps);
  GpiSetCp(ps, presentation.codePage);

  for (const PlacedLine& placed : PlaceLines(*sheet, presentation.width, presentation.height)) {
    const Line& line = *placed.line;
    SelectFont(ps, line.font);
    if (placed.bullet) DrawBullet(ps, placed);
    const std::int32_t x = placed.x;
    const std::int32_t y = placed.y;
    if (const std::int32_t s = line.shadow; s != 0) {
      GpiSetColor(ps, CLR_BLACK);
      DrawText(ps, line, Shifted(x, s), Shifted(y, -s));
    }
    if (const std::int32_t d = line.depth; d != 0) {
      GpiSetColor(ps, CLR_BLACK);
      for (std::int32_t k = d; k >= 1; --k) DrawText(ps, line, Shifted(x, k), Shifted(y, -k));
    }
    GpiSetColor(ps, line.colour);
    DrawText(ps, line, x, y);
  }
}

// The sheet is drawn once into a bitmap of one pel, put into the canvas's
// presentation space for the time (its fonts are known there): glyphs are
// made when they are drawn, whatever the bitmap keeps of them.
void PrepareSheet(const Sheet* sheet) {
  if (sheet == nullptr) return;
  const BITMAPINFOHEADER header{12, 1, 1, 1, 4};
  const HBITMAP pel = GpiCreateBitmap(
      SheetCanvas.ps, reinterpret_cast<const BITMAPINFOHEADER2*>(&header), 0, nullptr, nullptr);
  if (pel == 0) return;
  const HBITMAP canvas = GpiSetBitmap(SheetCanvas.ps, pel);
  RenderSheet(SheetCanvas.ps, sheet);
  GpiSetBitmap(SheetCanvas.ps, canvas);
  GpiDeleteBitmap(pel);
}
