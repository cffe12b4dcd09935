// SPDX-License-Identifier: MIT
// One face of a TrueType font file (a .ttf, or one face of a .ttc
// collection), read into memory: the glyph of each character, the glyphs'
// advances and the face's measures, and a subset of it to embed in a
// document: the same glyph ids, only the outlines of the glyphs used.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

struct TrueTypeTable {
  std::uint32_t offset = 0;  // from the start of the file
  std::uint32_t length = 0;
};

struct TrueTypeFace {
  std::vector<std::uint8_t> file;               // the whole file
  std::map<std::string, TrueTypeTable> tables;  // the face's tables, by tag
  std::string postScriptName;                   // letters, digits, '-' and '_' only
  std::uint16_t unitsPerEm = 1000;
  std::uint16_t glyphCount = 0;
  std::uint16_t metricsCount = 0;  // advances in hmtx; the last one repeats
  bool longOffsets = false;        // loca holds 32-bit offsets
  std::int16_t ascender = 0;
  std::int16_t descender = 0;  // below the baseline, negative
  std::int16_t box[4] = {};    // xMin, yMin, xMax, yMax of every glyph
  // The cmap subtable used: its offset in the file and format (4 or 12; 0
  // for none).
  std::uint32_t cmapOffset = 0;
  std::uint16_t cmapFormat = 0;
};

// Reads the face of the file; nothing when it cannot be read, is no font of
// TrueType outlines (glyf) with a Unicode character map, or its licence
// forbids embedding its outlines.
std::optional<TrueTypeFace> ReadTrueTypeFace(const std::string& path, long faceIndex);
// The face of bytes already read, with or without a character map (a
// subset has none); fallbackName names it when its name table does not.
std::optional<TrueTypeFace> ParseTrueTypeFace(std::vector<std::uint8_t> file, long faceIndex,
                                              std::string_view fallbackName);

// The glyph id of the character; 0 when the face lacks it.
std::uint16_t GlyphOf(const TrueTypeFace& face, char32_t character);
// The advance width of the glyph in font units.
std::uint16_t AdvanceOf(const TrueTypeFace& face, std::uint16_t glyph);

// The length of the glyph's outline data; 0 for an empty glyph.
std::uint32_t OutlineBytes(const TrueTypeFace& face, std::uint16_t glyph);

// The glyphs a composite glyph is made of; none for a simple one.
std::vector<std::uint16_t> ComponentsOf(const TrueTypeFace& face, std::uint16_t glyph);

// A font file of the face's glyph outlines, hinting and measures, without a
// character map: every glyph id as in the face, but only the used glyphs
// (glyph 0, the given ones and the parts of the composite ones among them)
// keep their outlines and metrics; the others are empty. Empty when the
// face's glyph data is broken.
std::vector<std::uint8_t> SubsetTrueTypeFace(const TrueTypeFace& face,
                                             const std::set<std::uint16_t>& used);
