// SPDX-License-Identifier: MIT
// Characters in UTF-8 and the ones a font lacks: the same text in code page
// 850 and in UTF-8 draws the same pels, and a character the chosen font has
// no glyph for comes from an installed font that has it, never as the
// missing glyph while any font has it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/devfonts/realised_font.h"
#include "platform/gpi/internal.h"
#include "platform/helpers/codepage.h"
#include "text_fixture.h"

namespace {

using texttest::Draw;
using texttest::InkIn;
using texttest::Measure;
using texttest::UseFont;

constexpr const char* kFaces[] = {"Helv", "Tms Rmn", "Courier", "System Proportional",
                                  "System Monospaced"};

struct Size {
  SHORT decipoints;  // a bitmap font of this size; 0: the outline font
  LONG box;          // the outline font's box in pels
};
constexpr Size kSizes[] = {{100, 0}, {180, 0}, {0, 12}, {0, 40}};

std::string Name(const char* face, const Size& size) {
  return std::string(face) + (size.decipoints ? " bitmap " + std::to_string(size.decipoints)
                                              : " outline " + std::to_string(size.box));
}

// Makes the font current; false when the face has no bitmap font that size.
bool Use(HPS ps, LONG lcid, const char* face, const Size& size, USHORT selection = 0) {
  if (size.decipoints) {
    const LONG match = texttest::BitmapMatch(face, size.decipoints);
    if (match == 0) return false;
    return UseFont(ps, lcid, face, match, selection, false) == FONT_MATCH;
  }
  if (UseFont(ps, lcid, face, 0, selection, true) != FONT_MATCH) return false;
  texttest::SetBox(ps, size.box, size.box);
  return true;
}

std::vector<std::uint32_t> Pels(HPS ps) { return pm::SelectedBitmap(ps)->rgb; }

// The pels of one character drawn alone at (10, 20), as set or not.
std::vector<bool> Shape(HPS ps, const std::string& character) {
  GpiErase(ps);
  Draw(ps, 10, 20, character);
  std::vector<bool> shape;
  for (const std::uint32_t pel : Pels(ps)) shape.push_back(pel != texttest::kWhite);
  return shape;
}

TEST(TextFallback, UpperHalfOf850DrawsTheSameInUtf8) {
  std::string upper;
  for (int byte = 0x80; byte < 0x100; ++byte) upper += static_cast<char>(byte);
  const std::string utf8 = pm::Cp850ToUtf8(upper);
  int compared = 0;
  for (const char* face : kFaces)
    for (const Size& size : kSizes)
      for (const USHORT selection : {USHORT{0}, USHORT(FATTR_SEL_BOLD | FATTR_SEL_UNDERSCORE)}) {
        const std::string name = Name(face, size) + " selection " + std::to_string(selection);
        const HPS in850 = texttest::MakeTextPS(3600, 70);
        const HPS inUtf8 = texttest::MakeTextPS(3600, 70);
        if (!Use(in850, 1, face, size, selection)) continue;
        ASSERT_TRUE(Use(inUtf8, 1, face, size, selection)) << name;
        ASSERT_TRUE(GpiSetCp(inUtf8, pm::kCodePageUtf8));
        Draw(in850, 5, 25, upper);
        Draw(inUtf8, 5, 25, utf8);
        ASSERT_TRUE(InkIn(in850).any) << name;
        EXPECT_TRUE(Pels(in850) == Pels(inUtf8)) << name;
        const texttest::TextBox a = Measure(in850, upper);
        const texttest::TextBox b = Measure(inUtf8, utf8);
        EXPECT_EQ(a.concat.x, b.concat.x) << name;
        EXPECT_EQ(a.topRight.y, b.topRight.y) << name;
        EXPECT_EQ(a.bottomRight.y, b.bottomRight.y) << name;
        // The current position moves by the characters' advances as well.
        POINTL at850{}, atUtf8{};
        GpiQueryCurrentPosition(in850, &at850);
        GpiQueryCurrentPosition(inUtf8, &atUtf8);
        EXPECT_EQ(at850.x, atUtf8.x) << name;
        ++compared;
      }
  EXPECT_GE(compared, 20);
}

// Characters beyond code page 850, and the line-drawing characters of 850
// that the bitmap fonts lack.
const char* const kBeyond850[] = {
    "\xE2\x82\xAC", "\xE2\x80\x94", "\xE2\x80\x9C", "\xE2\x80\x9D", "\xE2\x80\x98",
    "\xE2\x80\x99", "\xE2\x80\xA6", "\xE2\x80\xA2", "\xCF\x89",     "\xD0\x96",
    "\xC4\x85",     "\xC5\x82",     "\xC5\x91",     "\xC5\x99",     "\xC5\x9F",
    "\xC4\x9F",     "\xC4\xB0",     "\xE2\x89\xA4", "\xE2\x86\x92", "\xE2\x9C\x93",
    "\xE2\x95\x94", "\xE2\x95\x90", "\xE2\x96\x92", "\xE2\x96\x88", "\xE4\xB8\xAD",
};
// A code point no font has (unassigned): the font's missing glyph.
const char kNoFontHasIt[] = "\xCD\xB8";

TEST(TextFallback, EveryCharacterDrawsAGlyphThatIsNotTheMissingOne) {
  int fonts = 0;
  for (const char* face : kFaces)
    for (const Size& size : kSizes) {
      const HPS ps = texttest::MakeTextPS(120, 90);
      if (!Use(ps, 1, face, size)) continue;
      ASSERT_TRUE(GpiSetCp(ps, pm::kCodePageUtf8));
      ++fonts;
      const std::vector<bool> missing = Shape(ps, kNoFontHasIt);
      for (const char* character : kBeyond850) {
        const std::string name = Name(face, size) + " U+" + character;
        const std::vector<bool> shape = Shape(ps, character);
        EXPECT_TRUE(InkIn(ps).any) << name;
        EXPECT_NE(shape, missing) << name;
        EXPECT_GT(Measure(ps, character).concat.x, 0) << name;
      }
    }
  EXPECT_GE(fonts, 15);
}

TEST(TextFallback, FallbackGlyphsTakeTheStyleAndTheLines) {
  const std::string zhe = "\xD0\x96\xD0\x96\xD0\x96";  // three Cyrillic Zhe
  for (const Size& size : {Size{140, 0}, Size{0, 24}}) {
    const std::string name = Name("Helv", size);
    const HPS plain = texttest::MakeTextPS(200, 60);
    const HPS bold = texttest::MakeTextPS(200, 60);
    const HPS lined = texttest::MakeTextPS(200, 60);
    ASSERT_TRUE(Use(plain, 1, "Helv", size)) << name;
    ASSERT_TRUE(Use(bold, 1, "Helv", size, FATTR_SEL_BOLD)) << name;
    ASSERT_TRUE(Use(lined, 1, "Helv", size, FATTR_SEL_UNDERSCORE | FATTR_SEL_STRIKEOUT)) << name;
    for (const HPS ps : {plain, bold, lined}) {
      GpiSetCp(ps, pm::kCodePageUtf8);
      Draw(ps, 10, 20, zhe);
    }
    const texttest::Ink plainInk = InkIn(plain);
    ASSERT_TRUE(plainInk.any) << name;
    if (size.decipoints) {
      // The bitmap font's own height: the fallback is drawn at its pels.
      const texttest::TextBox box = Measure(plain, zhe);
      EXPECT_LE(plainInk.top - 20, box.topLeft.y) << name;
      EXPECT_GE(plainInk.top - 20, box.topLeft.y / 2) << name;
    }
    EXPECT_GT(InkIn(bold).pels, plainInk.pels) << name;
    // Underscore and strikeout run under and through all three glyphs.
    const texttest::TextBox box = Measure(lined, zhe);
    int fullRows = 0;
    for (LONG y = 0; y < 60; ++y) {
      bool full = true;
      for (LONG x = 10; x < 10 + box.concat.x; ++x) full = full && texttest::IsSet(lined, x, y);
      if (full) ++fullRows;
    }
    EXPECT_GE(fullRows, 2) << name;
  }
}

// A combining mark takes no room and is drawn over its base: in a
// proportional face (whose marks hang over the glyph before them) and in a
// monospaced one (whose marks have a cell of their own).
TEST(TextFallback, CombiningMarksDrawOverTheirBase) {
  const char* const marks[] = {"\xCC\x81", "\xCC\x88", "\xCC\x8A"};  // acute, diaeresis, ring
  for (const char* face : kFaces)
    for (const Size& size : kSizes) {
      const HPS base = texttest::MakeTextPS(120, 90);
      const HPS marked = texttest::MakeTextPS(120, 90);
      if (!Use(base, 1, face, size)) continue;
      ASSERT_TRUE(Use(marked, 1, face, size));
      GpiSetCp(base, pm::kCodePageUtf8);
      GpiSetCp(marked, pm::kCodePageUtf8);
      Draw(base, 20, 20, "ex");
      const texttest::Ink e = InkIn(base, 0, 0, 20 + Measure(base, "e").concat.x, 90);
      for (const char* mark : marks) {
        const std::string name = Name(face, size) + " mark " + mark;
        const std::string text = std::string("e") + mark + "x";
        GpiErase(marked);
        Draw(marked, 20, 20, text);
        EXPECT_EQ(Measure(marked, text).concat.x, Measure(base, "ex").concat.x) << name;
        // The mark's ink lies above the e, within its span (a pel of slack
        // each way); the x after it is where it was.
        const texttest::Ink above = InkIn(marked, 0, e.top, 120, 90);
        ASSERT_TRUE(above.any) << name;
        EXPECT_GE(above.left, e.left - 1) << name;
        EXPECT_LE(above.right, e.right + 1) << name;
        const LONG xStart = 20 + Measure(base, "e").concat.x;
        EXPECT_EQ(InkIn(marked, xStart, 0, 120, e.top).pels, InkIn(base, xStart, 0, 120, e.top).pels)
            << name;
      }
    }
}

}  // namespace
