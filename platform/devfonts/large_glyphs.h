// SPDX-License-Identifier: MIT
// Glyphs above the sizes whose images are kept: only the part of a glyph
// around the target is rasterised, and kept as runs for the copies drawn
// nearby (shadow, depth, the same letter again), so time and memory follow
// the target's size, not the glyph's.
#pragma once

#include <ft2build.h>
#include FT_FREETYPE_H

#include <cstdint>
#include <utility>
#include <vector>

#include "platform/devfonts/glyph_runs.h"

namespace pm {

// A rectangle of pels, right and top exclusive, in 64-bit arithmetic.
struct PelRect {
  std::int64_t left = 0, bottom = 0, right = 0, top = 0;
  bool Empty() const { return left >= right || bottom >= top; }
};

PelRect Intersection(const PelRect& a, const PelRect& b);

// The runs of set pels of a large glyph over one area of it, relative to the
// pen, sorted by row, with where each row's runs start.
struct GlyphPiece {
  PelRect area;
  std::uint64_t lastUse = 0;  // when it was last drawn from
  std::vector<GlyphSpan> spans;
  std::vector<std::size_t> rowStarts;  // area rows + 1 entries

  bool Holds(const PelRect& rect) const {
    return !area.Empty() && rect.left >= area.left && rect.right <= area.right &&
           rect.bottom >= area.bottom && rect.top <= area.top;
  }
  // Sorts the runs by row and notes where each row starts.
  void Index();
  std::pair<std::size_t, std::size_t> Row(std::int64_t row) const {
    const auto at = static_cast<std::size_t>(row - area.bottom);
    return {rowStarts[at], rowStarts[at + 1]};
  }
};

// A glyph above the cached sizes: its outline's box (26.6, relative to the
// pen) and its pels' bounds.
struct LargeGlyph {
  bool loaded = false;  // the outline could be loaded
  FT_BBox box{};
  PelRect pels;
};

// The outline box of the glyph at the face's active size and transform.
LargeGlyph LoadLargeGlyph(FT_Face face, FT_UInt index);

// The pieces of large glyphs rasterised last, all of one realisation: the
// copies of one line (shadow, depth, text) are drawn in one font, and a
// line may show one letter at several places. Whoever rasterises in
// another font takes the store over, so the pieces of every font together
// never exceed kMaxPieces.
struct PieceStore {
  static constexpr std::size_t kMaxPieces = 8;
  const void* owner = nullptr;
  std::vector<std::pair<char32_t, GlyphPiece>> pieces;
  std::uint64_t clock = 0;
  std::uint64_t rasterisations = 0;  // pieces made so far

  GlyphPiece* Holding(const void* font, char32_t character, const PelRect& rect);
  // A place for a new piece of the font's glyph.
  GlyphPiece& Place(const void* font, char32_t character);
  void Forget(const void* font);
};

// Rasterises the glyph over the needed pels and a margin of one target's
// size each way, so that copies drawn a few pels apart (depth, shadow)
// reuse one rasterisation. The face's size and transform must be active.
void RasterisePiece(FT_Face face, FT_UInt index, const LargeGlyph& glyph, const PelRect& needed,
                    const Bitmap& target, GlyphPiece& piece);

// The piece's runs that lie in the target's rows, clipped as the
// rasteriser clips to the target: a run that misses the target leaves no
// pel, and synthetic bold widens a run by one pel within the target.
void BlitPiece(const GlyphPiece& piece, Bitmap& bitmap, std::int32_t penX, std::int32_t penY,
               std::uint32_t value, std::int32_t boldExtra);

}  // namespace pm
