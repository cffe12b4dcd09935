// SPDX-License-Identifier: MIT
// The installed font files that draw a face's characters, for a document
// that carries the glyphs it shows: the same fonts, tried in the same
// order, as the screen draws the face's text with.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace pm {

struct TrueTypeFontFile {
  std::string file;
  long faceIndex = 0;  // the face in a collection (.ttc)
};

// The font of TrueType outlines that draws the character for the face (a
// face name of the font list, such as "System Proportional"): the face's
// outline font when it has the character, else the first font the screen's
// fallback tries that has it; nothing when no such font has it.
std::optional<TrueTypeFontFile> TrueTypeFontFileFor(std::string_view faceName, char32_t character);

}  // namespace pm
