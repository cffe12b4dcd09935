// SPDX-License-Identifier: MIT
// Making logical fonts: from font attributes to the file and the way it is
// drawn (bitmap or outline, styles from files or synthesised, lines).
#include "platform/devfonts/logical_font.h"

#include <algorithm>
#include <cstring>

#include "platform/devfonts/face_map.h"
#include "platform/devfonts/logical_font_make.h"
#include "platform/devfonts/outline_files.h"
#include "platform/gpi/internal.h"

namespace pm {
namespace {

constexpr USHORT kStyleBits = FATTR_SEL_BOLD | FATTR_SEL_ITALIC;
constexpr const char* kDefaultFace = "System Proportional";
constexpr SHORT kDefaultPointSize = 100;
constexpr LONG kDefaultEm = 14;

// The em in pels of a record that draws at a fixed size.
LONG FixedEmOf(const FONTMETRICS& m) {
  if (m.lEmHeight > 0) return m.lEmHeight;
  const LONG fromSize = (m.sNominalPointSize * std::max<LONG>(m.sYDeviceRes, 1) + 360) / 720;
  return fromSize > 0 ? fromSize : kDefaultEm;
}

// A file to draw a record with that has none (synthetic records): the
// face's outline file, else whatever fontconfig has for the face's family.
void FindStandInFile(LogicalFont& font, const std::string& faceName, USHORT style) {
  if (const PublicFont* outline = PublicFonts().OutlineFont(faceName, style);
      outline && !outline->file.empty()) {
    font.file = outline->file;
    font.faceIndexInFile = outline->faceIndexInFile;
    return;
  }
  std::optional<OutlineFile> file = MatchOutlineFile(OutlineFamilyOf(faceName), false, false);
  if (!file) return;
  font.file = file->file;
  font.faceIndexInFile = file->faceIndex;
}

// The logical font drawn with the public font in the wanted style.
LogicalFont FromPublicFont(const PublicFont& chosen, const std::string& faceName, USHORT wanted) {
  LogicalFont font;
  font.metrics = chosen.metrics;
  font.file = chosen.file;
  font.faceIndexInFile = chosen.faceIndexInFile;
  font.scalable = (chosen.metrics.fsDefn & FM_DEFN_OUTLINE) != 0;
  font.fixedEm = font.scalable ? 0 : FixedEmOf(chosen.metrics);
  // What the chosen record lacks of the wanted style is drawn by hand.
  font.synthesiseBold = chosen.synthesiseBold || ((wanted & FATTR_SEL_BOLD) &&
                                                  !(chosen.metrics.fsSelection & FATTR_SEL_BOLD));
  font.synthesiseItalic =
      chosen.synthesiseItalic ||
      ((wanted & FATTR_SEL_ITALIC) && !(chosen.metrics.fsSelection & FATTR_SEL_ITALIC));
  if (font.file.empty()) FindStandInFile(font, faceName, 0);
  return font;
}

}  // namespace

LogicalFont MakeDefaultFont() {
  for (const PublicFont* candidate : PublicFonts().FontsOfFace(kDefaultFace)) {
    const FONTMETRICS& m = candidate->metrics;
    if (!(m.fsDefn & FM_DEFN_OUTLINE) && m.sNominalPointSize == kDefaultPointSize &&
        m.sXDeviceRes == kDisplayFontResolution && m.sYDeviceRes == kDisplayFontResolution)
      return FromPublicFont(*candidate, kDefaultFace, 0);
  }
  LogicalFont font;
  std::strncpy(font.metrics.szFacename, kDefaultFace, FACESIZE - 1);
  font.fixedEm = kDefaultEm;
  FindStandInFile(font, kDefaultFace, 0);
  return font;
}

LogicalFontMade MakeLogicalFont(const FATTRS& attrs) {
  const std::string faceName(attrs.szFacename, strnlen(attrs.szFacename, FACESIZE));
  const USHORT wanted = attrs.fsSelection & kStyleBits;
  const FontRegistry& registry = PublicFonts();

  LogicalFontMade made{{}, FONT_MATCH};
  bool found = false;
  if (attrs.lMatch != 0) {
    const PublicFont* byMatch = registry.FontByMatch(attrs.lMatch);
    if (byMatch && SameFaceName(byMatch->metrics.szFacename, faceName) &&
        !(byMatch->metrics.fsDefn & FM_DEFN_OUTLINE)) {
      const PublicFont* variant = wanted ? registry.StyledVariant(attrs.lMatch, wanted) : nullptr;
      made.font = FromPublicFont(variant ? *variant : *byMatch, faceName, wanted);
      found = true;
    }
  }
  // No bitmap font asked for (or none of that match): the face's outline font.
  if (!found) {
    if (const PublicFont* outline = registry.OutlineFont(faceName, wanted)) {
      made.font = FromPublicFont(*outline, faceName, wanted);
      made.font.scalable = true;
      made.font.fixedEm = 0;
      found = true;
    }
  }
  if (!found) {
    made.font = MakeDefaultFont();
    made.font.synthesiseBold = made.font.synthesiseBold || (wanted & FATTR_SEL_BOLD);
    made.font.synthesiseItalic = made.font.synthesiseItalic || (wanted & FATTR_SEL_ITALIC);
    made.result = FONT_DEFAULT;
  }
  made.font.underscore = (attrs.fsSelection & FATTR_SEL_UNDERSCORE) != 0;
  made.font.strikeout = (attrs.fsSelection & FATTR_SEL_STRIKEOUT) != 0;
  return made;
}

LogicalFont* CurrentLogicalFont(PresentationSpace& ps) {
  auto found = ps.logicalFonts.find(ps.charSet);
  if (found != ps.logicalFonts.end()) return found->second.get();
  if (ps.charSet != LCID_DEFAULT) return nullptr;
  auto& slot = ps.logicalFonts[LCID_DEFAULT];
  slot = std::make_shared<LogicalFont>(MakeDefaultFont());
  return slot.get();
}

}  // namespace pm
