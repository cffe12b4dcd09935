// SPDX-License-Identifier: MIT
// The Latin-1 glyphs of a bitmap face's one strike, kept as packed mono
// bitmaps beside the face (about 6 KiB for a face of 24 pels): text in
// those characters is measured and drawn from them while the face is
// closed, so a closed face is opened again only for characters beyond
// Latin-1.
#pragma once

#include <ft2build.h>
#include FT_FREETYPE_H

#include <array>
#include <cstdint>
#include <vector>

#include "platform/devfonts/glyph_runs.h"

namespace pm {

class Latin1Strike {
 public:
  // Renders the characters below 256 of the face's one strike (selected on
  // the face's own size), as a realisation of it would; stays empty for a
  // face of another number of strikes or with glyphs beyond the records.
  void Make(FT_Face face);
  bool Empty() const { return glyphs_.empty(); }
  // The character's glyph (the face's missing glyph where it has none);
  // `character` is below 256 and the strike not empty.
  MonoGlyph Glyph(char32_t character) const;
  // Whether the face has a glyph of its own for the character.
  bool Has(char32_t character) const { return present_[character]; }
  // The strike's ascender and descender in 26.6 pels, as its size gives them.
  FT_Pos ascender = 0;
  FT_Pos descender = 0;

 private:
  struct Record {
    std::uint32_t offset;
    std::int16_t left;
    std::int16_t top;
    std::int16_t advance;
    std::uint16_t width;
    std::uint16_t rows;
    std::int16_t pitch;
  };
  std::array<std::uint16_t, 256> record_{};  // into glyphs_, by character
  std::array<bool, 256> present_{};
  std::vector<Record> glyphs_;  // one for each glyph index met
  std::vector<unsigned char> bits_;
};

}  // namespace pm
