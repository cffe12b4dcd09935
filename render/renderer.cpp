// Drawing one sheet into the canvas: the page background, then each line
// from the top down, placed by its alignment, with bullet, shadow and depth.
#include "render/renderer.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <limits>

#include "fonts/fonts.h"
#include "presentation/model.h"
#include "canvas/page_background.h"

namespace {

constexpr std::int32_t kTopGap = 10;
constexpr std::int32_t kMargin = 10;

// Layout arithmetic is 32-bit and wraps like the machine's registers: each
// step is formed in 64 bits and cut back to its low 32 bits, so neither
// huge page sizes nor huge text boxes overflow.
constexpr std::int32_t Wrap32(std::int64_t value) {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(value));
}
constexpr std::int32_t Add(std::int32_t a, std::int32_t b) {
  return Wrap32(std::int64_t{a} + b);
}
constexpr std::int32_t Subtract(std::int32_t a, std::int32_t b) {
  return Wrap32(std::int64_t{a} - b);
}
constexpr std::int32_t Multiply(std::int32_t a, std::int32_t b) {
  return Wrap32(std::int64_t{a} * b);
}

void DrawText(HPS ps, const Line& line, std::int32_t x, std::int32_t y) {
  const POINTL start{x, y};
  const auto length =
      static_cast<LONG>(std::min<std::size_t>(line.text.size(), std::numeric_limits<LONG>::max()));
  GpiCharStringAt(ps, &start, length, line.text.data());
}

// A filled disc of radius r / 2 around (left margin + r, top - A).
void DrawBullet(HPS ps, const Line& line, std::int32_t r, std::int32_t top, std::int32_t ascent) {
  GpiSetColor(ps, line.colour);
  const POINTL centre{Add(kMargin, r), Subtract(top, ascent)};
  GpiMove(ps, &centre);
  GpiFullArc(ps, DRO_FILL, MAKEFIXED(r / 2, 0));
}

}  // namespace

void RenderSheet(HPS ps, const Sheet* sheet) {
  DrawPageBackground(ps);
  GpiSetCp(ps, presentation.codePage);

  const std::int32_t width = presentation.width;
  std::int32_t y = Subtract(presentation.height, kTopGap);
  // A first line aligned other than C, L or R starts at the left margin.
  std::int32_t x = kMargin;

  for (const Line* line = sheet->lines; line != nullptr; line = line->next) {
    SelectFont(ps, line->font);
    const std::int32_t ascent = line->textBox[TXTBOX_TOPLEFT].y;
    const std::int32_t textWidth = line->textBox[TXTBOX_BOTTOMRIGHT].x;

    switch (line->align) {
      case 'C':
        x = Subtract(width, textWidth) / 2;
        break;
      case 'L':
        x = kMargin;
        if (sheet->mode == 'B') {
          const std::int32_t r = ascent / 3;
          DrawBullet(ps, *line, r, y, ascent);
          x = Add(kMargin, Multiply(3, r));
        }
        break;
      case 'R':
        x = Subtract(Subtract(width, textWidth), kMargin);
        break;
      default:
        break;  // keeps the previous line's x
    }

    y = Subtract(y, Multiply(5, ascent) / 4);

    if (const std::int32_t s = line->shadow; s != 0) {
      GpiSetColor(ps, CLR_BLACK);
      DrawText(ps, *line, Add(x, s), Subtract(y, s));
    }
    if (const std::int32_t d = line->depth; d != 0) {
      GpiSetColor(ps, CLR_BLACK);
      for (std::int32_t k = d; k >= 1; --k) DrawText(ps, *line, Add(x, k), Subtract(y, k));
    }
    GpiSetColor(ps, line->colour);
    DrawText(ps, *line, x, y);

    y = Subtract(y, ascent / 4);
  }
}
