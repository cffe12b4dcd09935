// SPDX-License-Identifier: MIT
// Fonts for the characters a font lacks: the fonts fontconfig sorts for a
// family and style, the first of them (outline fonts before bitmap ones,
// colour fonts never: text has no shades) that has the character. Each
// family and style is sorted once, when a character first needs it, and
// every answer is kept per character.
#pragma once

#include <string>
#include <string_view>

namespace pm {

struct FallbackFile {
  std::string file;
  long faceIndex = 0;
  bool bold = false;      // the file itself is bold
  bool italic = false;    // the file itself is italic or oblique
  bool trueType = false;  // outlines of TrueType (glyf) form, which a document can carry
};

// The installed font that draws the character for the family and style;
// null when no installed font has it. Good until the program ends.
const FallbackFile* FallbackFileFor(std::string_view family, bool bold, bool italic,
                                    char32_t character);

// The same rule among the fonts of TrueType outlines only: the first of the
// same list that has the character and whose glyphs are TrueType outlines.
const FallbackFile* TrueTypeFallbackFileFor(std::string_view family, bool bold, bool italic,
                                            char32_t character);

// Whether any installed font has the character.
bool AnyFontHasCharacter(char32_t character);

}  // namespace pm
