// SPDX-License-Identifier: MIT
// The registry of the installed fonts: the bitmap fonts of the 75 and 100
// dpi folders, known from their fonts.dir names alone, and one outline font
// per face whose file fontconfig finds when it is first asked for.
#include <algorithm>
#include <array>
#include <cstring>
#include <deque>
#include <fstream>
#include <map>
#include <sstream>
#include <tuple>

#include "platform/devfonts/face_map.h"
#include "platform/devfonts/outline_files.h"
#include "platform/devfonts/registry.h"
#include "platform/devfonts/xlfd.h"

namespace pm {
namespace {

// Read in this order by FindBitmapFonts, so of two Latin-1 entries with the same key the one from
// the earlier folder stays.
constexpr std::array<const char*, 2> kBitmapFolders = {"/usr/share/fonts/X11/75dpi",
                                                       "/usr/share/fonts/X11/100dpi"};

// Selection index: bit 0 italic, bit 1 bold.
constexpr int kStyleCount = 4;
// Bold italic gives 2 | 1 = 3 and plain gives 0. AddBitmapRecord, AddOutlineRecord and
// ResolveOutlines test the same two bits, so the layout must change in all of them together.
constexpr int StyleIndex(bool bold, bool italic) { return (bold ? 2 : 0) | (italic ? 1 : 0); }
constexpr int StyleIndex(USHORT selection) {
  return StyleIndex((selection & FATTR_SEL_BOLD) != 0, (selection & FATTR_SEL_ITALIC) != 0);
}

// The em of the outline records: 12 points at the display resolution.
constexpr LONG kOutlineRecordEm = (120 * kDisplayFontResolution + 360) / 720;

// strncpy writes no terminator when the name fills the space, so the last byte is set by hand;
// longer names are cut to FACESIZE - 1 characters.
void CopyName(char (&target)[FACESIZE], const char* name) {
  std::strncpy(target, name, FACESIZE - 1);
  target[FACESIZE - 1] = '\0';
}

// Metrics of a record from its pixel size: ascent four fifths of the em.
// The exact values come from the file once the font is realised.
void FillSizeMetrics(FONTMETRICS& m, LONG em, LONG averageWidth, bool fixedPitch) {
  m.lEmHeight = em;
  // Rounded to the nearest pel, with the descender taking the rest so that the two always add up
  // to the em: an em of 16 gives (64 + 2) / 5 = 13 and 3.
  m.lMaxAscender = (em * 4 + 2) / 5;
  m.lMaxDescender = em - m.lMaxAscender;
  m.lXHeight = (em + 1) / 2;
  m.lLowerCaseAscent = m.lMaxAscender;
  m.lLowerCaseDescent = m.lMaxDescender;
  m.lInternalLeading = 0;
  // The lower bound of 1 keeps small sizes from losing the leading, and likewise the underscore
  // below: an em of 7 would otherwise give 7 / 8 = 0.
  m.lExternalLeading = std::max<LONG>(1, em / 8);
  m.lAveCharWidth = averageWidth;
  m.lMaxCharInc = fixedPitch ? averageWidth : averageWidth * 2;
  m.lEmInc = fixedPitch ? averageWidth : em;
  m.lMaxBaselineExt = m.lMaxAscender + m.lMaxDescender;
  m.lUnderscoreSize = std::max<LONG>(1, em / 14);
  m.lUnderscorePosition = std::max<LONG>(1, em / 10);
  m.lStrikeoutSize = m.lUnderscoreSize;
  m.lStrikeoutPosition = em / 3;
  m.usCodePage = 850;
  m.sFirstChar = 32;
  m.sLastChar = 255;
  m.sDefaultChar = 0;
  m.sBreakChar = 0;
  m.sInlineDir = 0;
  m.fsType = fixedPitch ? 0x0001 : 0;
}

// The defaulted comparison goes by the fields in the order they are declared: face, style, pixel
// size, point size, then resolutions. That order decides the sequence in which bitmap records are
// made and so their match numbers; moving a field renumbers the fonts.
struct BitmapKey {
  int face;
  int style;
  int pixelSize;
  int pointSize;
  int resolutionX;
  int resolutionY;
  auto operator<=>(const BitmapKey&) const = default;
};

struct BitmapCandidate {
  std::string file;
  XlfdName name;
};

// Builds its records once in the constructor and afterwards answers lookups from them. A match
// number is a record's position plus one, so the order of construction fixes the numbers. Bitmap
// records are complete from the start, while outline records get their file when FontByMatch or
// OutlineFont first touches their face. Lookups are const but fill in those files and the cache of
// partly synthesised fonts. The pointers handed out point into storage that does not move, and
// live as long as the registry.
class InstalledRegistry final : public FontRegistry {
 public:
  InstalledRegistry() {
    // Needed only while the records are built: each takes over its file path, and the two later
    // maps copy the keys.
    std::map<BitmapKey, BitmapCandidate> bitmaps = FindBitmapFonts();
    // Listed first, face by face: regular bitmap fonts (by resolution and
    // size, as the map orders them), then the face's outline font.
    for (int face = 0; face < static_cast<int>(kFaceMappings.size()); ++face) {
      // With three regular bitmap fonts for face 0, these get matches 1 to 3 and the four outline
      // styles 4 to 7, after which face 1 starts at 8.
      for (const auto& [key, candidate] : bitmaps)
        if (key.face == face && key.style == 0)
          listed_[face].push_back(AddBitmapRecord(face, key, candidate));
      // A record is made for each of the four styles, but only the regular one is listed; the
      // others are reached through OutlineFont or by their match number.
      for (int style = 0; style < kStyleCount; ++style)
        outline_[face][style] = AddOutlineRecord(face, style);
      listed_[face].push_back(outline_[face][0]);
    }
    // The styled bitmap fonts, found only through StyledVariant.
    for (const auto& [key, candidate] : bitmaps)
      if (key.style != 0) styled_[key] = AddBitmapRecord(key.face, key, candidate);
    // Runs after the listing is complete, because FontByMatchRecord looks the regular records up
    // in listed_. The result leads from a match number back to the key that StyledVariant varies.
    for (int face = 0; face < static_cast<int>(kFaceMappings.size()); ++face)
      for (const auto& [key, candidate] : bitmaps)
        if (key.face == face && key.style == 0) regularKeys_[FontByMatchRecord(key)] = key;
  }

  // Does not look for outline files, so a listed outline record may still have an empty file. An
  // unknown face gives an empty list.
  std::vector<const PublicFont*> FontsOfFace(const std::string& faceName) const override {
    const int face = FaceIndex(faceName);
    if (face < 0) return {};
    return {listed_[face].begin(), listed_[face].end()};
  }

  const PublicFont* FontByMatch(LONG match) const override {
    // Match numbers start at 1, so 0, negative numbers and numbers past the last record give null.
    if (match < 1 || match > static_cast<LONG>(records_.size())) return nullptr;
    const PublicFont& font = records_[static_cast<std::size_t>(match - 1)];
    // Finds the files for the whole face, not just this style, before the record is handed out.
    if (font.metrics.fsDefn & FM_DEFN_OUTLINE) ResolveOutlines(FaceIndex(font.metrics.szFacename));
    return &font;
  }

  const PublicFont* OutlineFont(const std::string& faceName, USHORT selection) const override {
    const int face = FaceIndex(faceName);
    if (face < 0) return nullptr;
    ResolveOutlines(face);
    return outline_[face][StyleIndex(selection)];
  }

  const PublicFont* StyledVariant(LONG match, USHORT selection) const override {
    const auto regular = regularKeys_.find(match);
    // Outline fonts, styled bitmap fonts and unknown matches have no entry here and give null.
    if (regular == regularKeys_.end()) return nullptr;
    const bool bold = (selection & FATTR_SEL_BOLD) != 0;
    const bool italic = (selection & FATTR_SEL_ITALIC) != 0;
    // The exact style, then the styles that leave one part to synthesise.
    const std::array<std::pair<bool, bool>, 3> tries = {
        {{bold, italic}, {bold, false}, {false, italic}}};
    // For bold italic the order is bold italic, bold, italic. For bold alone the second try
    // repeats the first and the third is plain, which is skipped because the regular font is no
    // styled variant.
    for (const auto& [tryBold, tryItalic] : tries) {
      if (!tryBold && !tryItalic) continue;
      // Only the style changes, so a variant must agree with the regular font in pixel size, point
      // size and both resolutions.
      BitmapKey key = regular->second;
      key.style = StyleIndex(tryBold, tryItalic);
      const auto found = styled_.find(key);
      if (found == styled_.end()) continue;
      if (tryBold == bold && tryItalic == italic) return found->second;
      // Asked for bold italic with just a bold file present, this returns the bold font with
      // synthesiseItalic set.
      PublicFont& partial = Partial(found->second, bold && !tryBold, italic && !tryItalic);
      return &partial;
    }
    // Without a styled file the caller keeps the regular font; MakeLogicalFont then has both parts
    // synthesised.
    return nullptr;
  }

 private:
  static int FaceIndex(std::string_view faceName) {
    const FaceMapping* mapping = FindFaceMapping(faceName);
    // The mapping points into kFaceMappings, so the difference is its index, the same index that
    // listed_, outline_ and resolved_ use.
    return mapping ? static_cast<int>(mapping - kFaceMappings.data()) : -1;
  }

  static std::map<BitmapKey, BitmapCandidate> FindBitmapFonts() {
    std::map<BitmapKey, BitmapCandidate> found;
    for (const char* folder : kBitmapFolders) {
      std::ifstream in(std::string(folder) + "/fonts.dir", std::ios::binary);
      // A folder that is not installed is passed over; with neither present the registry holds
      // outline records alone.
      if (!in) continue;
      std::ostringstream text;
      text << in.rdbuf();
      for (FontsDirEntry& entry : ParseFontsDir(text.str())) {
        const XlfdName& name = entry.name;
        const bool unicode = name.charsetRegistry == "iso10646" && name.charsetEncoding == "1";
        const bool latin1 = name.charsetRegistry == "iso8859" && name.charsetEncoding == "1";
        if ((!unicode && !latin1) || name.setWidth != "normal") continue;
        const int face = MappedFace(name);
        if (face < 0) continue;
        // Demibold counts as bold and oblique as italic. Weights other than these and medium, and
        // slants other than these and roman, are dropped by the two tests below.
        const bool bold = name.weight == "bold" || name.weight == "demibold";
        const bool italic = name.slant == "i" || name.slant == "o";
        if (!bold && name.weight != "medium") continue;
        if (!italic && name.slant != "r") continue;
        const BitmapKey key{face,           StyleIndex(bold, italic), name.pixelSize,
                            name.pointSize, name.resolutionX,         name.resolutionY};
        // One record per font: the Unicode file over its Latin-1 twin.
        const auto existing = found.find(key);
        // A Latin-1 entry never replaces an earlier one, while a Unicode entry replaces whatever
        // is there, so the result does not depend on which of the twins comes first.
        if (existing != found.end() && !unicode) continue;
        found[key] = BitmapCandidate{std::string(folder) + "/" + entry.file, std::move(entry.name)};
      }
    }
    return found;
  }

  static int MappedFace(const XlfdName& name) {
    // The foundry, family and added style must all match exactly; the first mapping that fits
    // wins.
    for (std::size_t face = 0; face < kFaceMappings.size(); ++face) {
      const FaceMapping& mapping = kFaceMappings[face];
      if (name.foundry == mapping.foundry && name.family == mapping.family &&
          name.addStyle == mapping.addStyle)
        return static_cast<int>(face);
    }
    return -1;
  }

  PublicFont* AddBitmapRecord(int face, const BitmapKey& key, const BitmapCandidate& candidate) {
    PublicFont& font = records_.emplace_back();
    FONTMETRICS& m = font.metrics;
    CopyName(m.szFacename, kFaceMappings[face].faceName);
    CopyName(m.szFamilyname, kFaceMappings[face].familyName);
    // Anything but proportional spacing counts as fixed pitch, character cell fonts included.
    const bool fixedPitch = candidate.name.spacing != 'p';
    // XLFD gives the average width in tenths of a pel, rounded here to whole pels: 67 becomes 72 /
    // 10 = 7.
    FillSizeMetrics(m, key.pixelSize, (candidate.name.averageWidth + 5) / 10, fixedPitch);
    m.sXDeviceRes = static_cast<SHORT>(key.resolutionX);
    m.sYDeviceRes = static_cast<SHORT>(key.resolutionY);
    // In tenths of a point, as XLFD has it: 120 is 12 points. A bitmap font has a single size, so
    // minimum and maximum equal it.
    m.sNominalPointSize = static_cast<SHORT>(key.pointSize);
    m.sMinimumPointSize = m.sNominalPointSize;
    m.sMaximumPointSize = m.sNominalPointSize;
    m.usWeightClass = (key.style & 2) ? 7 : 5;
    m.usWidthClass = 5;
    m.fsSelection = static_cast<USHORT>(((key.style & 1) ? FATTR_SEL_ITALIC : 0) |
                                        ((key.style & 2) ? FATTR_SEL_BOLD : 0));
    m.fsDefn = 0;
    // The record is already in the deque, so the size is its position plus one.
    m.lMatch = static_cast<LONG>(records_.size());
    font.file = candidate.file;
    return &font;
  }

  PublicFont* AddOutlineRecord(int face, int style) {
    PublicFont& font = records_.emplace_back();
    FONTMETRICS& m = font.metrics;
    CopyName(m.szFacename, kFaceMappings[face].faceName);
    CopyName(m.szFamilyname, kFaceMappings[face].outlineFamily);
    // Faces 1 and 4 get fixed-pitch metrics by their place in kFaceMappings, so reordering that
    // table must be followed here.
    FillSizeMetrics(m, kOutlineRecordEm, (kOutlineRecordEm + 1) / 2, face == 1 || face == 4);
    m.sXDeviceRes = static_cast<SHORT>(kDisplayFontResolution);
    m.sYDeviceRes = static_cast<SHORT>(kDisplayFontResolution);
    m.sNominalPointSize = 120;
    m.sMinimumPointSize = 10;
    m.sMaximumPointSize = 32767;
    m.usWeightClass = (style & 2) ? 7 : 5;
    m.usWidthClass = 5;
    m.fsSelection = static_cast<USHORT>(((style & 1) ? FATTR_SEL_ITALIC : 0) |
                                        ((style & 2) ? FATTR_SEL_BOLD : 0));
    m.fsDefn = FM_DEFN_OUTLINE;
    m.lMatch = static_cast<LONG>(records_.size());
    return &font;
  }

  // The bitmap font `base` with the part of the style it lacks drawn by hand.
  PublicFont& Partial(const PublicFont* base, bool bold, bool italic) const {
    // Keyed by the base font's match and the missing parts, so asking again returns the same
    // object. The copy keeps the base's metrics, lMatch included.
    const auto key = std::make_tuple(base->metrics.lMatch, bold, italic);
    const auto found = partials_.find(key);
    if (found != partials_.end()) return *found->second;
    auto partial = std::make_unique<PublicFont>(*base);
    partial->synthesiseBold = bold;
    partial->synthesiseItalic = italic;
    return *partials_.emplace(key, std::move(partial)).first->second;
  }

  // Finds the face's outline files on first need; a style the family has
  // no file of takes the nearest one and synthesises the rest.
  void ResolveOutlines(int face) const {
    if (face < 0 || resolved_[face]) return;
    // Set before the search, so a face without files is not searched for again on later calls.
    resolved_[face] = true;
    for (int style = 0; style < kStyleCount; ++style) {
      const bool bold = (style & 2) != 0;
      const bool italic = (style & 1) != 0;
      std::optional<OutlineFile> file =
          MatchOutlineFile(kFaceMappings[face].outlineFamily, bold, italic);
      // The fallback family is asked for the same style, and is tried only when the face's own
      // family yields nothing.
      if (!file) file = MatchOutlineFile(kFallbackOutlineFamily, bold, italic);
      if (!file) continue;
      PublicFont* font = outline_[face][style];
      font->file = file->file;
      font->faceIndexInFile = file->faceIndex;
      // Synthesised only where the file found lacks the part: bold italic wanted and a plain bold
      // file found gives italic by hand.
      font->synthesiseBold = bold && !file->bold;
      font->synthesiseItalic = italic && !file->italic;
    }
  }

  LONG FontByMatchRecord(const BitmapKey& key) const {
    // The style need not be compared, as the bitmap fonts in listed_ are all regular.
    for (const PublicFont* font : listed_[key.face]) {
      const FONTMETRICS& m = font->metrics;
      if (!(m.fsDefn & FM_DEFN_OUTLINE) && m.sNominalPointSize == key.pointSize &&
          m.sXDeviceRes == key.resolutionX && m.sYDeviceRes == key.resolutionY &&
          m.lEmHeight == key.pixelSize)
        return m.lMatch;
    }
    return 0;
  }

  // Every record, lMatch = position + 1. A deque: records never move.
  // The outline records' files are filled in when first needed.
  mutable std::deque<PublicFont> records_;
  std::array<std::vector<const PublicFont*>, kFaceMappings.size()> listed_;
  // Pointers into records_, not const, so that the const ResolveOutlines can complete the records.
  std::array<std::array<PublicFont*, kStyleCount>, kFaceMappings.size()> outline_{};
  mutable std::array<bool, kFaceMappings.size()> resolved_{};
  std::map<BitmapKey, const PublicFont*> styled_;
  std::map<LONG, BitmapKey> regularKeys_;
  // Held by pointer, so the address of a font handed out stays good as the map grows.
  mutable std::map<std::tuple<LONG, bool, bool>, std::unique_ptr<PublicFont>> partials_;
};

// A function-local static is made on first use, so it is ready even when called during static
// initialisation.
std::unique_ptr<FontRegistry>& ReplacedRegistry() {
  static std::unique_ptr<FontRegistry> replaced;
  return replaced;
}

}  // namespace

const FontRegistry& PublicFonts() {
  // The installed registry is built at the first call that finds no replacement; while one is set,
  // the folders are not read.
  if (const auto& replaced = ReplacedRegistry()) return *replaced;
  static const InstalledRegistry installed;
  return installed;
}

// Passing null brings the installed registry back. The caller now owns the previous registry, and
// references and font pointers taken from it last only as long as it is kept.
std::unique_ptr<FontRegistry> ReplacePublicFonts(std::unique_ptr<FontRegistry> registry) {
  std::unique_ptr<FontRegistry> previous = std::move(ReplacedRegistry());
  ReplacedRegistry() = std::move(registry);
  return previous;
}

}  // namespace pm
