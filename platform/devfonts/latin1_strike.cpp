// SPDX-License-Identifier: MIT
#include "platform/devfonts/latin1_strike.h"

#include <cstdlib>
#include <cstring>
#include <limits>
#include <map>

namespace pm {
namespace {

// Tells whether a value survives the narrowing casts into Record unchanged.
template <typename Field, typename Value>
bool Fits(Value value) {
  return value >= std::numeric_limits<Field>::min() && value <= std::numeric_limits<Field>::max();
}

}  // namespace

void Latin1Strike::Make(FT_Face face) {
  // Emptied first, so that each early return leaves Empty() true.
  glyphs_.clear();
  bits_.clear();
  if (FT_IS_SCALABLE(face) || face->num_fixed_sizes != 1 || FT_Select_Size(face, 0) != 0) return;
  // Clears a transform left on the face, so that the glyphs are kept upright and unshifted.
  FT_Set_Transform(face, nullptr, nullptr);
  ascender = face->size->metrics.ascender;
  descender = face->size->metrics.descender;
  std::map<FT_UInt, std::uint16_t> made;  // glyph index to record
  for (char32_t character = 0; character < record_.size(); ++character) {
    // Index 0 is the missing glyph. Characters without a glyph share its record, while present_
    // keeps them apart for Has.
    const FT_UInt index = FT_Get_Char_Index(face, static_cast<FT_ULong>(character));
    present_[character] = index != 0;
    if (const auto known = made.find(index); known != made.end()) {
      record_[character] = known->second;
      continue;
    }
    std::optional<MonoGlyph> glyph;
    // A glyph that cannot be loaded, just like one out of range, gives up the whole strike rather
    // than leaving a gap.
    if (FT_Load_Glyph(face, index, FT_LOAD_TARGET_MONO | FT_LOAD_RENDER) == 0)
      glyph = MonoGlyphOf(face->glyph);
    // The sign of the pitch tells the order of the rows; its size is the bytes per row, so 24 rows
    // at pitch -2 take 48 bytes.
    const unsigned pitch = glyph ? static_cast<unsigned>(std::abs(glyph->pitch)) : 0;
    if (!glyph || !Fits<std::int16_t>(glyph->left) || !Fits<std::int16_t>(glyph->top) ||
        !Fits<std::int16_t>(glyph->advance) || !Fits<std::uint16_t>(glyph->width) ||
        !Fits<std::uint16_t>(glyph->rows) || !Fits<std::int16_t>(glyph->pitch)) {
      glyphs_.clear();  // the face is left to draw its own glyphs
      bits_.clear();
      return;
    }
    const std::size_t offset = bits_.size();
    const std::size_t bytes = std::size_t{pitch} * glyph->rows;
    // Record keeps the offset in 32 bits, so the end of the data must fit as well.
    if (!Fits<std::uint32_t>(offset + bytes)) {
      glyphs_.clear();
      bits_.clear();
      return;
    }
    // The rows are kept as FreeType gives them, pitch and order alike.
    bits_.insert(bits_.end(), glyph->buffer, glyph->buffer + bytes);
    glyphs_.push_back(
        Record{static_cast<std::uint32_t>(offset), static_cast<std::int16_t>(glyph->left),
               static_cast<std::int16_t>(glyph->top), static_cast<std::int16_t>(glyph->advance),
               static_cast<std::uint16_t>(glyph->width), static_cast<std::uint16_t>(glyph->rows),
               static_cast<std::int16_t>(glyph->pitch)});
    // At most 256 records are made, one per character at worst, so the index fits 16 bits.
    record_[character] = made[index] = static_cast<std::uint16_t>(glyphs_.size() - 1);
  }
  glyphs_.shrink_to_fit();
  bits_.shrink_to_fit();
}

// The bitmap is not copied: the result points into bits_ and is good until the next Make or the
// end of the strike.
MonoGlyph Latin1Strike::Glyph(char32_t character) const {
  const Record& record = glyphs_[record_[character]];
  return MonoGlyph{bits_.data() + record.offset,
                   record.pitch,
                   record.rows,
                   record.width,
                   record.left,
                   record.top,
                   record.advance};
}

}  // namespace pm
