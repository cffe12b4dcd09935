// SPDX-License-Identifier: MIT
// Realised fonts: a logical font at one size and slant, with its FreeType
// face and a cache of glyph images and advances. Realisations are shared by
// every logical font of the same file, size, slant and synthesis, so many
// lcids of one font cost one realisation. A character the font lacks is
// drawn by a fallback realisation that the font owns: the installed font
// that has it, at the same pixel size, slant and synthesis.
#pragma once

#include <array>
#include <cstdint>

#include "platform/devfonts/character_table.h"
#include "platform/devfonts/glyph_runs.h"
#include "platform/devfonts/logical_font.h"
#include "platform/gpi/internal.h"

namespace pm {

// Vertical metrics in pels, from the font's size metrics.
struct LineMetrics {
  std::int32_t ascender = 0;
  std::int32_t descender = 0;           // positive, below the baseline
  std::int32_t underscorePosition = 0;  // top row of the line, below the baseline is negative
  std::int32_t underscoreSize = 1;
  std::int32_t strikeoutPosition = 0;  // bottom row of the line
  std::int32_t strikeoutSize = 1;
};

class RealisedFont;

// The realisation of the logical font at the presentation space's current
// box and shear; null when the font has no file FreeType can open. The
// pointer is good until the next call: realisations are kept for at most
// kMaxRealisations combinations at a time, the one used longest ago going
// first, so text in thousands of sizes cannot pile them up.
RealisedFont* Realise(LogicalFont& font, const PresentationSpace& ps);

inline constexpr std::size_t kMaxRealisations = 256;
// How many realisations are kept now.
std::size_t RealisationCount();
// Bitmap faces held in memory that stay open at once: one, as a closed face
// still measures and draws Latin-1 from the glyphs it keeps (an open face
// costs about 90 KiB, its kept glyphs about 6).
inline constexpr std::size_t kMaxOpenHeldFaces = 1;
// How many bitmap faces held in memory are open now (at most
// kMaxOpenHeldFaces; the others are opened again when next needed).
std::size_t OpenHeldFaceCount();
// How many times a font file's face has been opened so far, first or again.
std::uint64_t FaceOpenings();
// How many times a part of a glyph above the cached sizes has been
// rasterised so far: once for many copies drawn near each other, never for
// a glyph whose box misses the target.
std::uint64_t LargeGlyphRasterisations();
// Drops every realisation and closes every font file, as before the first
// text; the next text opens what it needs again (benchmarks of a cold
// start, and checks that need fonts nothing has drawn with yet).
void CloseFontFiles();

class RealisedFont {
 public:
  virtual ~RealisedFont() = default;
  // When Realise last handed it out (a count of calls); the oldest is
  // dropped first.
  std::uint64_t lastUse = 0;
  const LineMetrics& Metrics() const { return metrics_; }
  // Advance of the character in pels, synthetic bold's extra pel included.
  std::int32_t Advance(char32_t character) {
    if (const std::int32_t* known = advances_.Find(character)) return *known;
    return advances_.Put(character, LoadAdvance(character));
  }
  // Where a character of a text in this font comes from: the realisation
  // that draws it (this font where it has a glyph, else the fallback that
  // has it, else this font with its missing glyph; good as long as this
  // font is) and its advance there. Kept per character, so measuring a
  // text costs one look-up a character.
  struct Placement {
    RealisedFont* source;
    std::int32_t advance;
  };
  const Placement& Place(char32_t character) {
    if (character < ascii_.size() && ascii_[character].source) return ascii_[character];
    return PlaceAfresh(character);
  }
  // The realisation that draws the character, as Place gives it.
  virtual RealisedFont& FontFor(char32_t character) = 0;
  // Draws the character with the pen at (penX, penY) in bitmap pels.
  virtual void Draw(char32_t character, Bitmap& bitmap, std::int32_t penX, std::int32_t penY,
                    std::uint32_t value) = 0;
  // Whether the font itself has a glyph for the character.
  virtual bool HasGlyph(char32_t character) = 0;
  // The advance of the character as drawing its glyph gives it (for sizes
  // whose glyphs are kept), for checking Advance against; 0 otherwise.
  virtual std::int32_t DrawnAdvance(char32_t character) = 0;

 protected:
  virtual std::int32_t LoadAdvance(char32_t character) = 0;
  LineMetrics metrics_;

 private:
  const Placement& PlaceAfresh(char32_t character);

  CharacterTable<std::int32_t> advances_;
  // ASCII, most of every text, in a plain table (null source: not yet
  // placed), the rest beside it.
  std::array<Placement, 128> ascii_{};
  CharacterTable<Placement> placements_;
};

}  // namespace pm
