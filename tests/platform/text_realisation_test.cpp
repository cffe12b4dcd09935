// SPDX-License-Identifier: MIT
// Realisations of fonts at many sizes: only a bounded number is kept, and
// text measures and draws the same after its realisation was dropped, or
// after its bitmap face was closed because many others were opened; a
// closed face draws Latin-1 text it never drew before without opening its
// file again, every pel as FreeType renders the glyphs.
#include <ft2build.h>
#include FT_FREETYPE_H
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/devfonts/realised_font.h"
#include "text_fixture.h"

namespace {

using texttest::Measure;
using texttest::SetBox;
using texttest::UseFont;

// A presentation file may ask for every point size there is; each is a
// new box of the face's one outline font.
TEST(TextRealisations, ManySizesKeepABoundedNumber) {
  const HPS ps = texttest::MakeTextPS(200, 100);
  ASSERT_EQ(UseFont(ps, 1, "Tms Rmn", 0, 0, true), FONT_MATCH);
  for (LONG size = 8; size < 8 + static_cast<LONG>(3 * pm::kMaxRealisations); ++size) {
    SetBox(ps, size, size);
    EXPECT_GT(Measure(ps, "Ab").concat.x, 0) << size;
    EXPECT_LE(pm::RealisationCount(), pm::kMaxRealisations) << size;
  }
  for (LONG size = 300; size < 300 + static_cast<LONG>(2 * pm::kMaxRealisations); ++size) {
    SetBox(ps, size, size);
    Measure(ps, "Ab");
  }
  EXPECT_LE(pm::RealisationCount(), pm::kMaxRealisations);
}

// Fonts whose realisation went while others were realised: a bitmap font
// and an outline size used before the churn, and one used all through it.
TEST(TextRealisations, DroppedRealisationsComeBackTheSame) {
  const HPS ps = texttest::MakeTextPS(400, 120);
  const LONG match = texttest::BitmapMatch("Helv", 120);
  ASSERT_NE(match, 0);
  ASSERT_EQ(UseFont(ps, 1, "Helv", match, 0, false), FONT_MATCH);
  const texttest::TextBox bitmapBefore = Measure(ps, "Sheet text");
  ASSERT_EQ(UseFont(ps, 2, "Tms Rmn", 0, 0, true), FONT_MATCH);
  SetBox(ps, 40, 40);
  const texttest::TextBox outlineBefore = Measure(ps, "Sheet text");
  texttest::Draw(ps, 5, 60, "Sheet text");
  const texttest::Ink inkBefore = texttest::InkIn(ps);
  ASSERT_TRUE(inkBefore.any);

  ASSERT_EQ(UseFont(ps, 3, "Courier", 0, 0, true), FONT_MATCH);
  for (LONG size = 50; size < 50 + static_cast<LONG>(2 * pm::kMaxRealisations); ++size) {
    SetBox(ps, size, size);
    Measure(ps, "x");
    GpiSetCharSet(ps, 2);  // the outline font at 40 stays in use
    SetBox(ps, 40, 40);
    EXPECT_EQ(Measure(ps, "Sheet text").concat.x, outlineBefore.concat.x) << size;
    GpiSetCharSet(ps, 3);
  }

  GpiSetCharSet(ps, 1);
  const texttest::TextBox bitmapAfter = Measure(ps, "Sheet text");
  EXPECT_EQ(bitmapAfter.concat.x, bitmapBefore.concat.x);
  EXPECT_EQ(bitmapAfter.topLeft.y, bitmapBefore.topLeft.y);
  EXPECT_EQ(bitmapAfter.bottomLeft.y, bitmapBefore.bottomLeft.y);
  GpiSetCharSet(ps, 2);
  SetBox(ps, 40, 40);
  GpiErase(ps);
  texttest::Draw(ps, 5, 60, "Sheet text");
  const texttest::Ink inkAfter = texttest::InkIn(ps);
  EXPECT_EQ(inkAfter.pels, inkBefore.pels);
  EXPECT_EQ(inkAfter.left, inkBefore.left);
  EXPECT_EQ(inkAfter.right, inkBefore.right);
  EXPECT_EQ(inkAfter.top, inkBefore.top);
}

// Every pel of the presentation space's bitmap.
std::vector<std::uint32_t> Pels(HPS ps) { return pm::SelectedBitmap(ps)->rgb; }

// Realises more bitmap fonts than stay open at once, each for one text;
// how many there were.
int OpenManyBitmapFaces(HPS ps, LONG firstLcid) {
  int opened = 0;
  LONG lcid = firstLcid;
  for (const char* face : {"Courier", "Tms Rmn", "System Proportional"})
    for (const pm::PublicFont* font : pm::PublicFonts().FontsOfFace(face)) {
      if (font->metrics.fsDefn & FM_DEFN_OUTLINE) continue;
      if (UseFont(ps, lcid++, face, font->metrics.lMatch, 0, false) != FONT_MATCH) continue;
      Measure(ps, "Other");
      ++opened;
      EXPECT_LE(pm::OpenHeldFaceCount(), pm::kMaxOpenHeldFaces) << face;
    }
  return opened;
}

// A bitmap font whose face was closed measures and draws every pel as it
// did with its face open all along: text measured before the close, text
// first seen after it (Latin-1 and beyond, which opens the face again),
// and text drawn without being measured.
TEST(TextRealisations, ClosedBitmapFacesComeBackTheSame) {
  // Ascii, Latin-1 and, in code page 850, a dotless i and a florin.
  const std::string text = "Sheet \x8e\x99 \xd5\x9f";
  const LONG match = texttest::BitmapMatch("Helv", 120);
  ASSERT_NE(match, 0);
  const HPS ps = texttest::MakeTextPS(200, 40);
  LONG helv = 1;  // a new lcid for each case, the fonts of the case after it

  pm::CloseFontFiles();
  ASSERT_EQ(UseFont(ps, helv, "Helv", match, FATTR_SEL_BOLD, false), FONT_MATCH);
  const texttest::TextBox boxBefore = Measure(ps, text);
  texttest::Draw(ps, 4, 12, text);
  const std::vector<std::uint32_t> pelsBefore = Pels(ps);
  ASSERT_TRUE(texttest::InkIn(ps).any);

  struct Case {
    const char* what;
    const char* measuredBefore;  // while the face is open
    bool measureAfter;
  };
  const Case cases[] = {
      {"measured before the close", text.c_str(), false},
      {"measured after the close", "e", true},
      {"drawn without measuring", "e", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    pm::CloseFontFiles();
    GpiErase(ps);
    helv += 1000;
    ASSERT_EQ(UseFont(ps, helv, "Helv", match, FATTR_SEL_BOLD, false), FONT_MATCH);
    Measure(ps, c.measuredBefore);
    ASSERT_GT(OpenManyBitmapFaces(ps, helv + 1), static_cast<int>(pm::kMaxOpenHeldFaces));
    GpiSetCharSet(ps, helv);
    if (c.measureAfter) {
      const texttest::TextBox box = Measure(ps, text);
      EXPECT_EQ(box.concat.x, boxBefore.concat.x);
      EXPECT_EQ(box.topLeft.y, boxBefore.topLeft.y);
      EXPECT_EQ(box.bottomLeft.y, boxBefore.bottomLeft.y);
    }
    texttest::Draw(ps, 4, 12, text);
    const std::vector<std::uint32_t> pels = Pels(ps);
    ASSERT_EQ(pels.size(), pelsBefore.size());
    long differing = 0;
    for (std::size_t i = 0; i < pels.size(); ++i) differing += pels[i] != pelsBefore[i];
    EXPECT_EQ(differing, 0);
    EXPECT_LE(pm::OpenHeldFaceCount(), pm::kMaxOpenHeldFaces);
  }
}

// The pels FreeType's own glyphs of the font's file give the text (Unicode
// code points) drawn black on white from the pen at (x, y), y up: each
// glyph's mono bitmap set from its left and top, the pen moved by its
// advance.
std::vector<std::uint32_t> FreeTypePels(const pm::PublicFont& font, const std::u32string& text,
                                        LONG width, LONG height, LONG x, LONG y) {
  std::vector<std::uint32_t> pels(static_cast<std::size_t>(width * height), texttest::kWhite);
  FT_Library library = nullptr;
  FT_Face face = nullptr;
  if (FT_Init_FreeType(&library) != 0) return {};
  if (FT_New_Face(library, font.file.c_str(), font.faceIndexInFile, &face) == 0) {
    FT_Select_Charmap(face, FT_ENCODING_UNICODE);
    FT_Select_Size(face, 0);
    LONG pen = x;
    for (const char32_t character : text) {
      if (FT_Load_Char(face, character, FT_LOAD_RENDER | FT_LOAD_TARGET_MONO) != 0) continue;
      const FT_GlyphSlot glyph = face->glyph;
      for (unsigned row = 0; row < glyph->bitmap.rows; ++row)
        for (unsigned column = 0; column < glyph->bitmap.width; ++column) {
          const unsigned char* bits = glyph->bitmap.buffer + row * glyph->bitmap.pitch;
          if (!(bits[column >> 3] & (0x80 >> (column & 7)))) continue;
          const LONG px = pen + glyph->bitmap_left + static_cast<LONG>(column);
          const LONG py = y + glyph->bitmap_top - 1 - static_cast<LONG>(row);
          if (px >= 0 && px < width && py >= 0 && py < height)
            pels[static_cast<std::size_t>(py * width + px)] = 0;
        }
      pen += static_cast<LONG>((glyph->advance.x + 32) >> 6);
    }
    FT_Done_Face(face);
  }
  FT_Done_FreeType(library);
  return pels;
}

// Latin-1 characters a face draws for the first time after it was closed
// come from what it kept of its glyphs: no font file is opened, and the
// pels are FreeType's, for faces and sizes of each family.
TEST(TextRealisations, ClosedBitmapFacesDrawNewLatin1TextWithoutOpeningTheirFiles) {
  // In code page 850: "Quartz jog: \u00e9\u00fc\u00c4\u00df \u00b1\u00bd."
  const std::string text = "Quartz jog: \x82\x81\x8e\xe1 \xf1\xab.";
  const std::u32string unicode = U"Quartz jog: \u00e9\u00fc\u00c4\u00df \u00b1\u00bd.";
  struct Case {
    const char* face;
    SHORT decipoints;
  };
  constexpr Case cases[] = {{"Helv", 120},
                            {"Tms Rmn", 240},
                            {"Courier", 80},
                            {"System Proportional", 140},
                            {"System Monospaced", 100}};
  constexpr LONG kWidth = 420;
  constexpr LONG kHeight = 48;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.face);
    const LONG match = texttest::BitmapMatch(c.face, c.decipoints);
    ASSERT_NE(match, 0);
    const pm::PublicFont* font = pm::PublicFonts().FontByMatch(match);
    ASSERT_NE(font, nullptr);
    pm::CloseFontFiles();
    const HPS ps = texttest::MakeTextPS(kWidth, kHeight);
    ASSERT_EQ(UseFont(ps, 1, c.face, match, 0, false), FONT_MATCH);
    Measure(ps, "Z");  // the face opens for this letter only
    ASSERT_GT(OpenManyBitmapFaces(ps, 2), static_cast<int>(pm::kMaxOpenHeldFaces));
    GpiSetCharSet(ps, 1);
    const std::uint64_t openings = pm::FaceOpenings();
    Measure(ps, text);
    texttest::Draw(ps, 3, 14, text);
    EXPECT_EQ(pm::FaceOpenings(), openings) << "the closed face was opened again";
    const std::vector<std::uint32_t> expected =
        FreeTypePels(*font, unicode, kWidth, kHeight, 3, 14);
    const std::vector<std::uint32_t> pels = Pels(ps);
    ASSERT_EQ(pels.size(), expected.size());
    long differing = 0;
    for (std::size_t i = 0; i < pels.size(); ++i) differing += pels[i] != expected[i];
    EXPECT_EQ(differing, 0);
    EXPECT_GT(texttest::InkIn(ps).pels, 100);
    // The face was closed: a character beyond Latin-1 (a dotless i) opens it.
    Measure(ps, "\xd5");
    EXPECT_EQ(pm::FaceOpenings(), openings + 1);
  }
}

// Text of a closed face cut by the edges of the bitmap shows exactly the
// pels of the same text drawn whole: at the left and right edges and at
// the bottom, in styles the file has and in a synthesised italic.
TEST(TextRealisations, ClosedBitmapFacesCutByTheEdgesKeepTheirPels) {
  const std::string text = "Wide bold Wavy \x82\xe1";
  struct Case {
    const char* face;
    USHORT selection;
  };
  constexpr Case cases[] = {{"Helv", FATTR_SEL_BOLD},
                            {"System Monospaced", FATTR_SEL_ITALIC},
                            {"System Monospaced", FATTR_SEL_BOLD | FATTR_SEL_ITALIC}};
  constexpr LONG kWhole = 300;
  constexpr LONG kHeight = 40;
  constexpr LONG kCut = 60;  // the narrow bitmap's width
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.face) + " " + std::to_string(c.selection));
    const LONG match = texttest::BitmapMatch(c.face, 180);
    ASSERT_NE(match, 0);
    pm::CloseFontFiles();
    const HPS whole = texttest::MakeTextPS(kWhole, kHeight);
    ASSERT_EQ(UseFont(whole, 1, c.face, match, c.selection, false), FONT_MATCH);
    texttest::Draw(whole, 10, 12, text);
    ASSERT_GT(OpenManyBitmapFaces(whole, 2), static_cast<int>(pm::kMaxOpenHeldFaces));
    const std::vector<std::uint32_t> wholePels = Pels(whole);
    // Windows onto the whole text: its left end, its right end, its foot.
    struct Window {
      LONG left;    // of the whole bitmap, where the narrow one starts
      LONG bottom;  // likewise
    };
    for (const Window w : {Window{20, 0}, Window{kWhole - kCut - 60, 0}, Window{100, 14}}) {
      const HPS cut = texttest::MakeTextPS(kCut, kHeight);
      ASSERT_EQ(UseFont(cut, 1, c.face, match, c.selection, false), FONT_MATCH);
      texttest::Draw(cut, 10 - w.left, 12 - w.bottom, text);
      const std::vector<std::uint32_t> pels = Pels(cut);
      long differing = 0;
      for (LONG y = 0; y < kHeight; ++y)
        for (LONG x = 0; x < kCut; ++x) {
          const LONG wy = y + w.bottom;
          const std::uint32_t expected =
              wy < kHeight ? wholePels[static_cast<std::size_t>(wy * kWhole + x + w.left)]
                           : texttest::kWhite;
          differing += pels[static_cast<std::size_t>(y * kCut + x)] != expected;
        }
      EXPECT_EQ(differing, 0) << "window at " << w.left << "," << w.bottom;
      EXPECT_TRUE(texttest::InkIn(cut).any);
    }
  }
}

}  // namespace
