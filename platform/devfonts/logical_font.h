// SPDX-License-Identifier: MIT
// A logical font of a presentation space: which file it draws with and how,
// as GpiCreateLogFont resolved it. Realised (sized, with glyphs) only when
// text is measured or drawn.
#pragma once

#include <cstdint>
#include <string>

#include "platform/devfonts/registry.h"
#include "platform/pm_gpi.h"

namespace pm {

class RealisedFont;
struct PresentationSpace;

struct LogicalFont {
  FONTMETRICS metrics{};  // the public font's record
  std::string file;       // the file FreeType opens; empty: none found
  long faceIndexInFile = 0;
  // Outline fonts take their size from the character box and slant from
  // the character shear; fixed fonts draw at fixedEm pels, box and shear
  // ignored (a bitmap font, or an outline file standing in for one).
  bool scalable = false;
  LONG fixedEm = 0;
  bool synthesiseBold = false;
  bool synthesiseItalic = false;
  bool underscore = false;
  bool strikeout = false;

  // The realisation used last, kept to skip the look-up while the
  // presentation space's box and shear stay the same and no realisation
  // has been dropped since (lastGeneration).
  RealisedFont* lastRealised = nullptr;
  std::uint64_t lastGeneration = 0;
  std::uint32_t lastWidth = 0;
  std::uint32_t lastHeight = 0;
  long lastShear = 0;
};

// The logical font of the presentation space's current character set: the
// lcid's font, or the default font for LCID_DEFAULT (made on first use).
// Null when the current lcid is not defined (which GpiSetCharSet prevents).
LogicalFont* CurrentLogicalFont(PresentationSpace& ps);

// The default font, the one lcid 0 stands for and unknown faces get:
// "System Proportional" 10 points at the display resolution (the Lucida
// Sans bitmap font), or that face's outline font at 14 pels without it.
LogicalFont MakeDefaultFont();

}  // namespace pm
