// SPDX-License-Identifier: MIT
// The fonts a PDF's visible text is drawn with: each character gets the
// glyph of the installed TrueType font the screen would draw it with for a
// face (its own font, else the fallback that has the character); every font
// used is embedded once, with the glyphs the text used.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "tool/truetype_face.h"

struct EmbeddedGlyph {
  int font = 0;             // index into the fonts
  std::uint16_t glyph = 0;  // glyph id, and the text's code for it
  int advance = 0;          // in thousandths of the size
};

struct EmbeddedFont {
  std::string file;
  long faceIndex = 0;
  TrueTypeFace face;
  std::set<std::uint16_t> used;               // the glyphs the text drew
  std::map<std::uint16_t, char32_t> unicode;  // the character each stands for
  int object = 0;                             // the PDF object of the font, once given one
};

class EmbeddedFonts {
 public:
  explicit EmbeddedFonts(std::string faceName) : faceName_(std::move(faceName)) {}
  // The glyph that draws the character; nothing when no installed font of
  // TrueType outlines has it.
  std::optional<EmbeddedGlyph> GlyphFor(char32_t character);
  // The character drawn for one no font has (U+FFFD, else '?') and its
  // glyph.
  char32_t ReplacementCharacter();
  std::optional<EmbeddedGlyph> ReplacementGlyph() { return GlyphFor(ReplacementCharacter()); }
  // Records that the text drew the glyph for the character: the glyph goes
  // into the subset, and the first character drawn with it is what the
  // glyph gives back when the text is copied.
  void Use(const EmbeddedGlyph& glyph, char32_t character);
  // The character a copy of the glyph gives.
  char32_t CharacterOf(const EmbeddedGlyph& glyph) const;
  std::vector<std::unique_ptr<EmbeddedFont>>& Fonts() { return fonts_; }

 private:
  int FontOf(const std::string& file, long faceIndex);

  std::string faceName_;
  std::vector<std::unique_ptr<EmbeddedFont>> fonts_;
  std::map<std::pair<std::string, long>, int> fontIndex_;  // -1: not usable
  std::map<char32_t, std::optional<EmbeddedGlyph>> glyphs_;
};

// Font units of the face in thousandths of its em, rounded: the measure of
// glyph widths in a PDF.
int Thousandths(const TrueTypeFace& face, int units);

// The six-letter tag of a subset (ABCDEF+Name), the same for the same glyphs.
std::string SubsetTag(const std::set<std::uint16_t>& glyphs, const std::string& name);
