// SPDX-License-Identifier: MIT
// The registry of public fonts: which fonts the device lists for a face
// name, with their metrics records, and where each font's file is. The
// default registry reads the installed bitmap fonts (fonts.dir of the 75 and
// 100 dpi folders) and finds one outline font per face through fontconfig;
// tests replace it with one of their own (synthetic metrics records).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/gpi/device.h"
#include "platform/pm_gpi.h"

namespace pm {

struct PublicFont {
  FONTMETRICS metrics{};  // lMatch is unique among the fonts of a registry
  std::string file;       // font file for FreeType; empty for synthetic fonts
  long faceIndexInFile = 0;
  // For fonts that stand in for a style the family lacks: draw the style
  // by hand (bold by a second pass one pel to the right, italic by shear).
  bool synthesiseBold = false;
  bool synthesiseItalic = false;
};

class FontRegistry {
 public:
  virtual ~FontRegistry() = default;
  // Every public font of the face (matched without regard to the case of A
  // to Z), in a fixed order: the bitmap fonts, then the outline font.
  virtual std::vector<const PublicFont*> FontsOfFace(const std::string& faceName) const = 0;
  // The font with that match number, or null.
  virtual const PublicFont* FontByMatch(LONG match) const = 0;
  // The outline font that stands for the face in the given selection
  // (FATTR_SEL_BOLD and FATTR_SEL_ITALIC of fsSelection), or null.
  virtual const PublicFont* OutlineFont(const std::string& faceName, USHORT selection) const = 0;
  // The font of the same family, size and resolution as the bitmap font
  // `match` in the given selection (FATTR_SEL_BOLD, FATTR_SEL_ITALIC), with
  // the synthesise flags set for what the family lacks; null when the
  // registry keeps no such fonts (the caller then synthesises both).
  virtual const PublicFont* StyledVariant(LONG match, USHORT selection) const {
    (void)match;
    (void)selection;
    return nullptr;
  }
};

// The registry in use; built from the installed fonts on first use.
const FontRegistry& PublicFonts();
// Makes ahead what the first text waits for: fontconfig's configuration,
// the registry in use and the outline files of the five faces. It fills
// only what is otherwise made on first use, and may run on a thread of its
// own while nothing else uses the fonts.
void PrepareFonts();
// Replaces the registry (tests); null returns to the installed fonts.
// Returns the registry that was in use before, if it was a replaced one.
std::unique_ptr<FontRegistry> ReplacePublicFonts(std::unique_ptr<FontRegistry> registry);

}  // namespace pm
