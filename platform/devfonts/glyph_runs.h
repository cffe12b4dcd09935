// SPDX-License-Identifier: MIT
// Glyph images as runs of set pels: collected from FreeType's rasteriser
// (a pel is set at half coverage or more, so text has no shades) or from a
// mono bitmap strike, and filled into a bitmap.
#pragma once

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_IMAGE_H

#include <cstdint>
#include <optional>
#include <vector>

#include "platform/gpi/internal.h"

namespace pm {

// One run of set pels of a glyph: row y, pels x0 <= x < x1, relative to the
// pen on the baseline, y up.
struct GlyphSpan {
  std::int32_t y;
  std::int32_t x0;
  std::int32_t x1;
};

struct GlyphImage {
  std::vector<GlyphSpan> spans;
  // Ink bounds relative to the pen (empty when there are no spans).
  std::int32_t left = 0, right = 0, bottom = 0, top = 0;
  bool notdef = false;  // the font has no glyph for the character
};

// Where the rasteriser's runs go, moved by (dx, dy).
struct SpanSink {
  std::vector<GlyphSpan>* spans;
  std::int32_t dx = 0;
  std::int32_t dy = 0;
};

// Rasterises the outline clipped to `clip` (pels) into the sink's runs.
void RasteriseOutline(FT_Library library, FT_Outline& outline, const FT_BBox& clip, SpanSink& sink);

// A mono bitmap glyph as FreeType renders it: `rows` rows of `width` pels
// from `buffer` on, the first pel of a row in the high bit of its first
// byte; a negative pitch keeps the rows bottom up. `left` and `top` place
// it against the pen.
struct MonoGlyph {
  const unsigned char* buffer;
  int pitch;
  unsigned rows;
  unsigned width;
  std::int32_t left;
  std::int32_t top;
  std::int32_t advance;  // in pels
};

// The glyph just loaded into the slot, if it is a mono bitmap or has no
// pels at all.
std::optional<MonoGlyph> MonoGlyphOf(FT_GlyphSlot slot);

// Rows of a mono bitmap glyph as runs; a synthesised italic shifts each row
// right by a pel for every `italicRise` rows above the baseline (0: none).
void BitmapToSpans(const MonoGlyph& glyph, std::int32_t italicRise, std::vector<GlyphSpan>& spans);

// Draws a mono bitmap glyph with the pen at (penX, penY), clipped to the
// bitmap, as its runs from BitmapToSpans, each widened by `widen` pels,
// would be drawn by FillGlyph; without keeping the runs.
void FillMonoGlyph(const MonoGlyph& glyph, std::int32_t italicRise, std::int32_t widen,
                   Bitmap& bitmap, std::int32_t penX, std::int32_t penY, std::uint32_t value);

// Sets the image's ink bounds from its runs.
void BoundGlyph(GlyphImage& image);

// Draws the glyph with the pen at (penX, penY), clipped to the bitmap.
void FillGlyph(const GlyphImage& glyph, Bitmap& bitmap, std::int32_t penX, std::int32_t penY,
               std::uint32_t value);

}  // namespace pm
