// SPDX-License-Identifier: MIT
// Widths come from the fonts' metrics, never from drawing: over every
// installed bitmap font and the outline fonts at sizes whose glyphs are
// kept, upright, sheared and in synthesised styles, the width measured
// before any glyph is drawn equals the advance the drawn glyph gives.
#include <gtest/gtest.h>

#include <string>

#include "platform/devfonts/realised_font.h"
#include "text_fixture.h"

namespace {

using texttest::UseFont;

constexpr const char* kFaces[] = {"System Proportional", "Courier", "Helv", "Tms Rmn",
                                  "System Monospaced"};
constexpr USHORT kSelections[] = {0, FATTR_SEL_BOLD, FATTR_SEL_ITALIC,
                                  FATTR_SEL_BOLD | FATTR_SEL_ITALIC};

// Compares, for every byte, the width of a realisation nothing has drawn
// with yet against its drawn glyphs'; the number of bytes compared.
int ExpectWidthsEqualDrawnAdvances(HPS ps, const std::string& what) {
  pm::CloseFontFiles();  // no glyph of any font drawn yet
  pm::LogicalFont* logical = pm::CurrentLogicalFont(*pm::LookUpPS(ps));
  if (!logical) {
    ADD_FAILURE() << what << ": no logical font";
    return 0;
  }
  pm::RealisedFont* font = pm::Realise(*logical, *pm::LookUpPS(ps));
  if (!font) {
    ADD_FAILURE() << what << ": no realisation";
    return 0;
  }
  int compared = 0;
  for (int byte = 1; byte < 256; ++byte) {
    const auto b = static_cast<unsigned char>(byte);
    const std::int32_t measured = font->Advance(b);
    const std::int32_t drawn = font->DrawnAdvance(b);
    EXPECT_EQ(measured, drawn) << what << " byte " << byte;
    if (measured == drawn) ++compared;
  }
  return compared;
}

TEST(TextAdvances, BitmapFontsMeasureAsTheyDraw) {
  const HPS ps = texttest::MakeTextPS(10, 10);
  LONG lcid = 1;
  int fonts = 0;
  for (const char* face : kFaces)
    for (const pm::PublicFont* candidate : pm::PublicFonts().FontsOfFace(face)) {
      if (candidate->metrics.fsDefn & FM_DEFN_OUTLINE) continue;
      for (const USHORT selection : kSelections) {
        const std::string what = std::string(face) + " match " +
                                 std::to_string(candidate->metrics.lMatch) + " selection " +
                                 std::to_string(selection);
        ASSERT_NE(UseFont(ps, lcid++, face, candidate->metrics.lMatch, selection, false), GPI_ERROR)
            << what;
        EXPECT_GT(ExpectWidthsEqualDrawnAdvances(ps, what), 0) << what;
        ++fonts;
      }
    }
  EXPECT_GT(fonts, 0) << "no bitmap fonts installed";
}

TEST(TextAdvances, OutlineFontsMeasureAsTheyDraw) {
  const HPS ps = texttest::MakeTextPS(10, 10);
  struct Box {
    LONG width, height;
    LONG shearX, shearY;
  };
  constexpr Box kBoxes[] = {{7, 7, 0, 1},   {13, 13, 0, 1}, {30, 30, 0, 1},  {17, 25, 0, 1},
                            {40, 40, 1, 3}, {96, 96, 0, 1}, {250, 250, 0, 1}};
  LONG lcid = 1;
  for (const char* face : kFaces)
    for (const USHORT selection : kSelections) {
      ASSERT_EQ(UseFont(ps, lcid++, face, 0, selection, true), FONT_MATCH) << face;
      for (const Box& box : kBoxes) {
        texttest::SetBox(ps, box.width, box.height);
        texttest::SetShear(ps, box.shearX, box.shearY);
        const std::string what = std::string(face) + " selection " + std::to_string(selection) +
                                 " box " + std::to_string(box.width) + "x" +
                                 std::to_string(box.height) + " shear " +
                                 std::to_string(box.shearX);
        EXPECT_GT(ExpectWidthsEqualDrawnAdvances(ps, what), 0) << what;
      }
    }
}

}  // namespace
