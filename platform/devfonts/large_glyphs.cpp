// SPDX-License-Identifier: MIT
#include "platform/devfonts/large_glyphs.h"

#include FT_OUTLINE_H

#include <algorithm>

#include "platform/devfonts/outline_simplify.h"

namespace pm {
namespace {

// The widest area rasterised at once: the rasteriser's runs start at 16-bit x.
constexpr std::int64_t kWidestPiece = 32768;
// Outlines are needed here, so embedded bitmaps are refused, and both loads of a glyph must use
// the same flags for the box to fit the outline rasterised later.
constexpr FT_Int32 kLargeLoad = FT_LOAD_NO_BITMAP | FT_LOAD_NO_HINTING;

// Division in C++ cuts towards zero, so negative positions are rounded by hand: -65 gives -((65 +
// 63) / 64) = -2. CeilPels mirrors this, so 65 gives 2 and 64 gives 1.
std::int64_t FloorPels(FT_Pos pos) { return pos >= 0 ? pos / 64 : -((-pos + 63) / 64); }
std::int64_t CeilPels(FT_Pos pos) { return -FloorPels(-pos); }

}  // namespace

// Rectangles that do not meet give a result whose Empty() is true, not a zeroed one.
PelRect Intersection(const PelRect& a, const PelRect& b) {
  return {std::max(a.left, b.left), std::max(a.bottom, b.bottom), std::min(a.right, b.right),
          std::min(a.top, b.top)};
}

void GlyphPiece::Index() {
  std::sort(spans.begin(), spans.end(), [](const GlyphSpan& a, const GlyphSpan& b) {
    return a.y != b.y ? a.y < b.y : a.x0 < b.x0;
  });
  // One entry more than there are rows, so that Row can read the end of the last one. For rows 10
  // to 12 with runs at y 10, 10 and 12 the starts are 0, 2, 2, 3; the empty row 11 begins and ends
  // at 2.
  const auto rows = static_cast<std::size_t>(std::max<std::int64_t>(area.top - area.bottom, 0));
  rowStarts.assign(rows + 1, 0);
  std::size_t i = 0;
  for (std::size_t row = 0; row <= rows; ++row) {
    while (i < spans.size() && spans[i].y < area.bottom + static_cast<std::int64_t>(row)) ++i;
    rowStarts[row] = i;
  }
}

LargeGlyph LoadLargeGlyph(FT_Face face, FT_UInt index) {
  LargeGlyph glyph;
  if (FT_Load_Glyph(face, index, kLargeLoad) != 0) return glyph;
  glyph.loaded = true;
  // The control box takes in the curves' control points, so it may be larger than the ink but
  // never cuts it. Its edges are then rounded outwards to whole pels.
  FT_Outline_Get_CBox(&face->glyph->outline, &glyph.box);
  glyph.pels = {FloorPels(glyph.box.xMin), FloorPels(glyph.box.yMin), CeilPels(glyph.box.xMax),
                CeilPels(glyph.box.yMax)};
  return glyph;
}

// The pointer goes into a vector, so it holds only until the next Place or Forget.
GlyphPiece* PieceStore::Holding(const void* font, char32_t character, const PelRect& rect) {
  if (owner != font) return nullptr;
  for (auto& [glyph, piece] : pieces)
    if (glyph == character && piece.Holds(rect)) return &piece;
  return nullptr;
}

GlyphPiece& PieceStore::Place(const void* font, char32_t character) {
  if (owner != font) {
    pieces.clear();
    owner = font;
  }
  // Below the limit a fresh piece is added. At the limit the least recently used one is handed
  // over with its old contents, which RasterisePiece clears.
  if (pieces.size() < kMaxPieces) return pieces.emplace_back(character, GlyphPiece{}).second;
  auto& oldest = *std::min_element(pieces.begin(), pieces.end(), [](const auto& a, const auto& b) {
    return a.second.lastUse < b.second.lastUse;
  });
  oldest.first = character;
  return oldest.second;
}

void PieceStore::Forget(const void* font) {
  if (owner != font) return;
  pieces.clear();
  owner = nullptr;
}

void RasterisePiece(FT_Face face, FT_UInt index, const LargeGlyph& glyph, const PelRect& needed,
                    const Bitmap& target, GlyphPiece& piece) {
  // The margin shrinks so that the width stays within kWidestPiece: 32000 needed pels leave at
  // most (32768 - 32000) / 2 = 384 on each side.
  const std::int64_t marginX =
      std::min<std::int64_t>(target.width, (kWidestPiece - (needed.right - needed.left)) / 2);
  const std::int64_t marginY =
      std::min<std::int64_t>(target.height, (kWidestPiece - (needed.top - needed.bottom)) / 2);
  const PelRect wanted{needed.left - marginX, needed.bottom - marginY, needed.right + marginX,
                       needed.top + marginY};
  // This also resets lastUse to 0, so the piece must be stamped after this call or it is the first
  // to be replaced.
  piece = GlyphPiece{};
  piece.area = Intersection(glyph.pels, wanted);
  // The outline is loaded again because the face's glyph slot holds just the last glyph loaded. On
  // failure the empty area keeps Holds from ever accepting the piece.
  if (FT_Load_Glyph(face, index, kLargeLoad) != 0) {
    piece.area = {};
    return;
  }
  // The area is rasterised with its lower-left pel at the origin and the
  // runs moved back.
  FT_Outline& outline = face->glyph->outline;
  // Pels times 64 are 26.6 units. The shift changes the slot's own outline, which is why it must
  // follow a fresh load.
  FT_Outline_Translate(&outline, static_cast<FT_Pos>(-piece.area.left * 64),
                       static_cast<FT_Pos>(-piece.area.bottom * 64));
  const auto width = static_cast<FT_Pos>(piece.area.right - piece.area.left);
  const auto height = static_cast<FT_Pos>(piece.area.top - piece.area.bottom);
  // Outside the area, edges are moved to a pel beyond it, so that the
  // rasteriser does not walk their cells far outside.
  OwnedOutline owned = SimplifiedForBox(outline, {-64, -64, (width + 1) * 64, (height + 1) * 64});
  FT_Outline simplified = owned.View();
  SpanSink sink{&piece.spans, static_cast<std::int32_t>(piece.area.left),
                static_cast<std::int32_t>(piece.area.bottom)};
  RasteriseOutline(face->glyph->library, simplified, {0, 0, width, height}, sink);
  piece.Index();
}

void BlitPiece(const GlyphPiece& piece, Bitmap& bitmap, std::int32_t penX, std::int32_t penY,
               std::uint32_t value, std::int32_t boldExtra) {
  // Limits the rows to those on the bitmap: with penY -5, a height of 10 and an area of rows 0 to
  // 19, rows 5 to 14 are drawn at y 0 to 9.
  const std::int64_t firstRow = std::max<std::int64_t>(piece.area.bottom, -std::int64_t{penY});
  const std::int64_t lastRow =
      std::min<std::int64_t>(piece.area.top, std::int64_t{bitmap.height} - penY);
  for (std::int64_t row = firstRow; row < lastRow; ++row) {
    const auto [first, last] = piece.Row(row);
    const auto y = static_cast<std::int32_t>(std::int64_t{penY} + row);
    for (std::size_t i = first; i < last; ++i) {
      const std::int64_t x0 = std::int64_t{penX} + piece.spans[i].x0;
      const std::int64_t x1 = std::int64_t{penX} + piece.spans[i].x1;
      // Tested before bold widens the run: one that covers -3 up to 0 is skipped, although a
      // boldExtra of 1 would reach pel 0.
      if (x1 <= 0 || x0 >= bitmap.width) continue;
      FillSpan(bitmap, y, static_cast<std::int32_t>(std::max<std::int64_t>(x0, 0)),
               static_cast<std::int32_t>(std::min<std::int64_t>(x1 + boldExtra, bitmap.width)),
               value);
    }
  }
}

}  // namespace pm
