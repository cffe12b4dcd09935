// Realised fonts: a logical font at one size and slant, with its FreeType
// face and a cache of glyph images and advances. Realisations are shared by
// every logical font of the same file, size, slant and synthesis, so many
// lcids of one font cost one realisation.
#pragma once

#include <array>
#include <bitset>
#include <cstdint>
#include <vector>

#include "platform/devfonts/logical_font.h"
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

// Vertical metrics in pels, from the font's size metrics.
struct LineMetrics {
  std::int32_t ascender = 0;
  std::int32_t descender = 0;  // positive, below the baseline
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
  // Advance of the character (a code page 850 byte) in pels, synthetic
  // bold's extra pel included.
  std::int32_t Advance(unsigned char byte) {
    if (!advanceKnown_[byte]) LoadAdvance(byte);
    return advances_[byte];
  }
  // Draws the character with the pen at (penX, penY) in bitmap pels.
  virtual void Draw(unsigned char byte, Bitmap& bitmap, std::int32_t penX, std::int32_t penY,
                    std::uint32_t value) = 0;
  // Whether the font has a glyph for the character.
  virtual bool HasGlyph(unsigned char byte) = 0;
  // The advance of the character as drawing its glyph gives it (for sizes
  // whose glyphs are kept), for checking Advance against; 0 otherwise.
  virtual std::int32_t DrawnAdvance(unsigned char byte) = 0;

 protected:
  virtual void LoadAdvance(unsigned char byte) = 0;
  void SetAdvance(unsigned char byte, std::int32_t advance) {
    advances_[byte] = advance;
    advanceKnown_.set(byte);
  }
  LineMetrics metrics_;

 private:
  std::array<std::int32_t, 256> advances_{};
  std::bitset<256> advanceKnown_;
};

}  // namespace pm
