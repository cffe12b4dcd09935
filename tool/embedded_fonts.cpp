// SPDX-License-Identifier: MIT
#include "tool/embedded_fonts.h"

#include <cmath>

#include "platform/font_files.h"

// Finds a glyph for each character and collects what a PDF has to embed. GlyphFor asks the
// platform for a font file, FontOf reads each face once, and both remember failures as well. Use
// must be called for every glyph drawn, since it alone fills the subset and the characters for
// copying. Widths are scaled to the em: 1229 units of 2048 give 600.
int Thousandths(const TrueTypeFace& face, int units) {
  return static_cast<int>(std::lround(units * 1000.0 / face.unitsPerEm));
}

int EmbeddedFonts::FontOf(const std::string& file, long faceIndex) {
  const auto key = std::make_pair(file, faceIndex);
  if (const auto found = fontIndex_.find(key); found != fontIndex_.end()) return found->second;
  std::optional<TrueTypeFace> face = ReadTrueTypeFace(file, faceIndex);
  int index = -1;
  if (face) {
    // Taken before push_back, so it is the place the font is about to get.
    index = static_cast<int>(fonts_.size());
    auto font = std::make_unique<EmbeddedFont>();
    font->file = file;
    font->faceIndex = faceIndex;
    font->face = std::move(*face);
    fonts_.push_back(std::move(font));
  }
  fontIndex_.emplace(key, index);
  return index;
}

std::optional<EmbeddedGlyph> EmbeddedFonts::GlyphFor(char32_t character) {
  if (const auto found = glyphs_.find(character); found != glyphs_.end()) return found->second;
  std::optional<EmbeddedGlyph> glyph;
  if (const auto file = pm::TrueTypeFontFileFor(faceName_, character)) {
    const int font = FontOf(file->file, file->faceIndex);
    if (font >= 0) {
      const TrueTypeFace& face = fonts_[static_cast<std::size_t>(font)]->face;
      const std::uint16_t id = GlyphOf(face, character);
      // Glyph 0 is TrueType's glyph for a missing character.
      if (id != 0) {
        glyph = EmbeddedGlyph{font, id, Thousandths(face, AdvanceOf(face, id))};
      }
    }
  }
  return glyphs_.emplace(character, glyph).first->second;
}

char32_t EmbeddedFonts::ReplacementCharacter() { return GlyphFor(0xFFFD) ? 0xFFFD : U'?'; }

void EmbeddedFonts::Use(const EmbeddedGlyph& glyph, char32_t character) {
  EmbeddedFont& font = *fonts_[static_cast<std::size_t>(glyph.font)];
  font.used.insert(glyph.glyph);
  // emplace leaves an existing entry alone, where an assignment would replace it.
  font.unicode.emplace(glyph.glyph, character);
}

char32_t EmbeddedFonts::CharacterOf(const EmbeddedGlyph& glyph) const {
  const EmbeddedFont& font = *fonts_[static_cast<std::size_t>(glyph.font)];
  const auto found = font.unicode.find(glyph.glyph);
  return found == font.unicode.end() ? 0 : found->second;
}

std::string SubsetTag(const std::set<std::uint16_t>& glyphs, const std::string& name) {
  // FNV-1a over the glyph ids and the name.
  std::uint32_t hash = 2166136261u;
  const auto mix = [&hash](std::uint32_t byte) { hash = (hash ^ byte) * 16777619u; };
  // A set runs in ascending order, so the order of use does not change the tag.
  for (const std::uint16_t glyph : glyphs) mix(glyph >> 8), mix(glyph & 0xFF);
  for (const char c : name) mix(static_cast<unsigned char>(c));
  std::string tag;
  // Base 26, lowest digit first: a hash of 27 gives BBAAAA.
  for (int i = 0; i < 6; ++i, hash /= 26) tag.push_back(static_cast<char>('A' + hash % 26));
  return tag;
}
