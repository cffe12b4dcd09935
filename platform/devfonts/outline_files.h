// SPDX-License-Identifier: MIT
// Outline font files, found through fontconfig when they are first needed.
#pragma once

#include <optional>
#include <string>

namespace pm {

struct OutlineFile {
  std::string file;
  long faceIndex = 0;
  std::string family;   // the family fontconfig matched
  bool bold = false;    // the file itself is bold
  bool italic = false;  // the file itself is italic or oblique
};

// The best installed file for the family in that style, or nullopt when
// fontconfig finds no file at all.
std::optional<OutlineFile> MatchOutlineFile(const char* family, bool bold, bool italic);

}  // namespace pm
