// SPDX-License-Identifier: MIT
// Inside the console library: the text styles and drawing steps that the
// console, the overview and the key table share.
#pragma once

#include <cstdint>
#include <string_view>

#include "platform/pm_types.h"

namespace console {

// A style of the console's texts; the point size grows with the text scale
// (beyond 24 points from the outline font of the face).
struct TextStyle {
  const char* face;
  std::uint16_t point;
  std::uint16_t typeBits;
  LONG colour;
};

// Makes the style's font current in ps (and its colour, and the code page of
// the texts drawn after it: the presentation's); false when the font cache
// has no font for it.
bool UseStyle(HPS ps, const TextStyle& style, std::int32_t textScale);
void DrawText(HPS ps, LONG x, LONG baseline, std::string_view text);
// Text centred in rect, in the current font.
void DrawCentred(HPS ps, const RECTL& rect, std::string_view text);
// Fills rect (right and top exclusive) with colour.
void FillRect(HPS ps, const RECTL& rect, LONG colour);
// A frame of thickness pels just outside rect.
void FrameRect(HPS ps, const RECTL& rect, LONG colour, LONG thickness = 1);

}  // namespace console

struct ConsoleSurface;
struct Sheet;

namespace console {

// A bitmap of width by height (at least 1 by 1) at bitCount bits a pel.
HBITMAP MakeBitmap(HPS ps, LONG width, LONG height, USHORT bitCount);
// Draws sheet into the surface's 640 by 480 preview canvas, as the canvas
// would show it.
void RenderIntoPreview(ConsoleSurface& surface, const Sheet* sheet);

}  // namespace console
