// SPDX-License-Identifier: MIT
// X logical font description names and the fonts.dir files that list them:
// the installed bitmap fonts are known from these names alone, without
// opening a font file.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pm {

// The fourteen fields of an XLFD name, numbers parsed.
struct XlfdName {
  std::string foundry;
  std::string family;
  std::string weight;    // "medium", "bold", "demibold", ...
  std::string slant;     // "r", "i", "o", ...
  std::string setWidth;  // "normal", ...
  std::string addStyle;  // "sans", or empty
  int pixelSize = 0;
  int pointSize = 0;  // decipoints
  int resolutionX = 0;
  int resolutionY = 0;
  char spacing = 0;      // 'p', 'm' or 'c'
  int averageWidth = 0;  // tenths of a pel
  std::string charsetRegistry;
  std::string charsetEncoding;
};

// Parses "-foundry-family-...-registry-encoding"; nullopt when the name
// does not have fourteen fields or a number field is not a number from 0 to
// 32767.
std::optional<XlfdName> ParseXlfd(std::string_view name);

struct FontsDirEntry {
  std::string file;  // as listed, relative to the folder
  XlfdName name;
};

// The entries of a fonts.dir file: a count line, then "file xlfd" lines.
// Lines that do not parse are skipped.
std::vector<FontsDirEntry> ParseFontsDir(std::string_view text);

}  // namespace pm
