// SPDX-License-Identifier: MIT
// The registry built from the installed fonts.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "platform/devfonts/registry.h"
#include "text_fixture.h"

namespace {

// Checks the font registry that pm::PublicFonts() returns against the fonts installed on the
// machine, so the results depend on those fonts as well as on the code. The tests reach records in
// two ways: by face name through FontsOfFace and OutlineFont, and by match number through
// FontByMatch and StyledVariant. texttest::BitmapMatch links the two by turning a face and a size
// in decipoints (120 is 12 points) into a match number, with 0 meaning no such font. The tests
// only query the registry and keep their own sets locally, so they can run in any order.
constexpr SHORT kStandardSizes[] = {80, 100, 120, 140, 180, 240};

bool IsOutline(const pm::PublicFont* font) { return font->metrics.fsDefn & FM_DEFN_OUTLINE; }

TEST(RegistryInstalled, StandardSizesAt100DpiForEveryFace) {
  // The Lucida families have all six sizes as well.
  for (const char* face :
       {"Helv", "Tms Rmn", "Courier", "System Proportional", "System Monospaced"})
    for (SHORT size : kStandardSizes)
      EXPECT_NE(texttest::BitmapMatch(face, size), 0) << face << " " << size;
}

// The minimum of 13 is six standard sizes times two resolutions, plus the one outline record at
// the end.
TEST(RegistryInstalled, FaceListsRegularBitmapsAtBothResolutionsThenOneOutline) {
  for (const char* face :
       {"Helv", "Tms Rmn", "Courier", "System Proportional", "System Monospaced"}) {
    const auto fonts = pm::PublicFonts().FontsOfFace(face);
    // Stops the test on a short list, because fonts.back() below needs at least one element.
    ASSERT_GE(fonts.size(), 13u) << face;
    std::set<SHORT> resolutions;
    // Leaves out the last record, which must be the outline. Writing i + 1 < size() rather than i
    // < size() - 1 keeps the unsigned arithmetic from wrapping at size 0.
    for (std::size_t i = 0; i + 1 < fonts.size(); ++i) {
      const FONTMETRICS& m = fonts[i]->metrics;
      EXPECT_FALSE(IsOutline(fonts[i])) << face << " " << i;
      EXPECT_EQ(m.fsSelection & (FATTR_SEL_BOLD | FATTR_SEL_ITALIC), 0) << face;
      EXPECT_STREQ(m.szFacename, face);
      EXPECT_EQ(m.sXDeviceRes, m.sYDeviceRes);
      EXPECT_GT(m.lEmHeight, 0);
      EXPECT_GT(m.lAveCharWidth, 0);
      resolutions.insert(m.sXDeviceRes);
    }
    // Comparing whole sets demands both resolutions and rules out a third.
    EXPECT_EQ(resolutions, (std::set<SHORT>{75, 100})) << face;
    EXPECT_TRUE(IsOutline(fonts.back())) << face;
    EXPECT_STREQ(fonts.back()->metrics.szFacename, face);
  }
}

TEST(RegistryInstalled, OneRecordPerSizeAndResolution) {
  for (const char* face : {"Helv", "System Proportional"}) {
    // Keyed by size and resolution together, so 120 decipoints at 75 dpi and at 100 dpi are two
    // valid records, while a second 120 at 100 makes insert() report false.
    std::set<std::pair<SHORT, SHORT>> seen;
    for (const pm::PublicFont* font : pm::PublicFonts().FontsOfFace(face)) {
      if (IsOutline(font)) continue;
      EXPECT_TRUE(seen.insert({font->metrics.sNominalPointSize, font->metrics.sXDeviceRes}).second)
          << face << " " << font->metrics.sNominalPointSize;
      // The Unicode file wins over its Latin-1 twin.
      EXPECT_EQ(font->file.find("ISO8859"), std::string::npos) << font->file;
    }
  }
}

TEST(RegistryInstalled, MatchNumbersAreUniqueAndFindTheirFont) {
  // Declared outside the face loop, so a match number may not repeat across faces either.
  std::set<LONG> matches;
  for (const char* face :
       {"Helv", "Tms Rmn", "Courier", "System Proportional", "System Monospaced"})
    for (const pm::PublicFont* font : pm::PublicFonts().FontsOfFace(face)) {
      EXPECT_NE(font->metrics.lMatch, 0);
      EXPECT_TRUE(matches.insert(font->metrics.lMatch).second);
      // Compares pointers: the lookup must return the very record that the face list holds, not an
      // equal copy.
      EXPECT_EQ(pm::PublicFonts().FontByMatch(font->metrics.lMatch), font);
    }
  // Zero and negative numbers belong to no record here and must give null.
  EXPECT_EQ(pm::PublicFonts().FontByMatch(0), nullptr);
  EXPECT_EQ(pm::PublicFonts().FontByMatch(-5), nullptr);
}

TEST(RegistryInstalled, FaceNamesIgnoreCaseOfLettersOnly) {
  const auto helv = pm::PublicFonts().FontsOfFace("Helv");
  // Compares the lists of record pointers, so both spellings must give the same records in the
  // same order. The unknown names below show that a trailing space or a longer name is no match.
  EXPECT_EQ(pm::PublicFonts().FontsOfFace("hELV"), helv);
  EXPECT_EQ(pm::PublicFonts().FontsOfFace("TMS RMN"), pm::PublicFonts().FontsOfFace("Tms Rmn"));
  for (const char* unknown : {"Helv ", "Helvetica", "", "Tms_Rmn"})
    EXPECT_TRUE(pm::PublicFonts().FontsOfFace(unknown).empty()) << unknown;
}

TEST(RegistryInstalled, OutlineFontsHaveFilesAndStylesSynthesiseWhatIsMissing) {
  for (const char* face :
       {"Helv", "Tms Rmn", "Courier", "System Proportional", "System Monospaced"}) {
    const pm::PublicFont* regular = pm::PublicFonts().OutlineFont(face, 0);
    ASSERT_NE(regular, nullptr) << face;
    EXPECT_FALSE(regular->file.empty()) << face;
    EXPECT_FALSE(regular->synthesiseBold || regular->synthesiseItalic) << face;
    const pm::PublicFont* bold = pm::PublicFonts().OutlineFont(face, FATTR_SEL_BOLD);
    ASSERT_NE(bold, nullptr);
    // Every family here has a bold file of its own.
    EXPECT_NE(bold->file, regular->file) << face;
    // Only the bold flag is tested, since a separate bold file leaves nothing to embolden.
    EXPECT_FALSE(bold->synthesiseBold) << face;
  }
  // The Nimbus families have italics; DejaVu Sans here does not.
  EXPECT_FALSE(pm::PublicFonts().OutlineFont("Helv", FATTR_SEL_ITALIC)->synthesiseItalic);
  const pm::PublicFont* sansItalic =
      pm::PublicFonts().OutlineFont("System Proportional", FATTR_SEL_ITALIC);
  // Sharing the upright file means that the slant has to be synthesised. Where a separate italic
  // file is installed, the condition is false and nothing is asserted.
  if (sansItalic->file == pm::PublicFonts().OutlineFont("System Proportional", 0)->file) {
    EXPECT_TRUE(sansItalic->synthesiseItalic);
  }
}

TEST(RegistryInstalled, StyledVariantsComeFromFilesOrSynthesis) {
  const LONG helv12 = texttest::BitmapMatch("Helv", 120);
  // StyledVariant starts from the match number of the regular 12 point font and returns the record
  // for the requested style.
  const pm::PublicFont* boldItalic =
      pm::PublicFonts().StyledVariant(helv12, FATTR_SEL_BOLD | FATTR_SEL_ITALIC);
  ASSERT_NE(boldItalic, nullptr);
  // Searches for part of the name, so the directory and extension around it do not matter.
  EXPECT_NE(boldItalic->file.find("helvBO12"), std::string::npos) << boldItalic->file;
  EXPECT_FALSE(boldItalic->synthesiseBold || boldItalic->synthesiseItalic);
  // Lucida Typewriter has a bold but no italic: bold file, italic by hand.
  const LONG typewriter = texttest::BitmapMatch("System Monospaced", 120);
  const pm::PublicFont* slanted =
      pm::PublicFonts().StyledVariant(typewriter, FATTR_SEL_BOLD | FATTR_SEL_ITALIC);
  ASSERT_NE(slanted, nullptr);
  EXPECT_NE(slanted->file.find("lutBS12"), std::string::npos) << slanted->file;
  // The two flags are independent: the bold comes from the file, so only the italic may be marked
  // as synthesised.
  EXPECT_FALSE(slanted->synthesiseBold);
  EXPECT_TRUE(slanted->synthesiseItalic);
}

}  // namespace
