// SPDX-License-Identifier: MIT
// Measuring and drawing text: where the ink lands, how boxes grow, styles,
// lines, huge boxes and code page 850.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "platform/gpi/internal.h"
#include "platform/devfonts/realised_font.h"
#include "text_fixture.h"

namespace {

using texttest::Draw;
using texttest::InkIn;
using texttest::Measure;
using texttest::SetBox;
using texttest::SetShear;
using texttest::UseFont;

struct FontCase {
  const char* face;
  SHORT decipoints;  // 0: the outline font with a box of `box` pels
  USHORT selection;
  LONG box;
};

std::string Name(const FontCase& c) {
  return std::string(c.face) + " " + std::to_string(c.decipoints) + "/" + std::to_string(c.box) +
         " sel " + std::to_string(c.selection);
}

void Use(HPS ps, LONG lcid, const FontCase& c) {
  if (c.decipoints) {
    ASSERT_EQ(
        UseFont(ps, lcid, c.face, texttest::BitmapMatch(c.face, c.decipoints), c.selection, false),
        FONT_MATCH);
  } else {
    ASSERT_EQ(UseFont(ps, lcid, c.face, 0, c.selection, true), FONT_MATCH);
    SetBox(ps, c.box, c.box);
  }
}

const FontCase kFonts[] = {
    {"Helv", 120, 0, 0},
    {"Tms Rmn", 240, FATTR_SEL_BOLD, 0},
    {"Courier", 100, FATTR_SEL_ITALIC, 0},
    {"System Monospaced", 140, FATTR_SEL_ITALIC, 0},  // synthesised italic
    {"System Proportional", 180, 0, 0},
    {"Tms Rmn", 0, 0, 30},
    {"Helv", 0, FATTR_SEL_BOLD, 48},
};

TEST(TextDraw, InkSitsOnTheBaselineFromTheStartPoint) {
  LONG lcid = 1;
  for (const FontCase& c : kFonts) {
    const HPS ps = texttest::MakeTextPS(300, 120);
    Use(ps, lcid++, c);
    const texttest::TextBox box = Measure(ps, "Hp");
    const POINTL start{20, 50};
    Draw(ps, start.x, start.y, "Hp");
    const texttest::Ink ink = InkIn(ps);
    ASSERT_TRUE(ink.any) << Name(c);
    EXPECT_GE(ink.left, start.x) << Name(c);  // nothing left of the start
    EXPECT_LE(ink.left, start.x + 4) << Name(c);
    EXPECT_GT(ink.top, start.y + box.topLeft.y / 2) << Name(c);  // H stands on the baseline
    EXPECT_LE(ink.top, start.y + box.topLeft.y + 1) << Name(c);
    EXPECT_LT(ink.bottom, start.y) << Name(c);  // p hangs below it
    EXPECT_GE(ink.bottom, start.y + box.bottomLeft.y - 1) << Name(c);
    EXPECT_LE(ink.right, start.x + box.concat.x + 2) << Name(c);
    // The H's foot is on the baseline row itself.
    EXPECT_TRUE(InkIn(ps, start.x, start.y, start.x + box.concat.x / 2, start.y + 1).any)
        << Name(c);
    EXPECT_FALSE(InkIn(ps, start.x, start.y - 1, start.x + box.concat.x / 3, start.y).any)
        << Name(c);
    POINTL at{};
    GpiQueryCurrentPosition(ps, &at);
    EXPECT_EQ(at.x, start.x + box.concat.x) << Name(c);
    EXPECT_EQ(at.y, start.y) << Name(c);
  }
}

TEST(TextDraw, TextBoxCornersAndPartialRequests) {
  const HPS ps = texttest::MakeTextPS(10, 10);
  UseFont(ps, 1, "Helv", texttest::BitmapMatch("Helv", 140), 0, false);
  const texttest::TextBox box = Measure(ps, "Sheet");
  EXPECT_EQ(box.topLeft.x, 0);
  EXPECT_GT(box.topLeft.y, 0);
  EXPECT_EQ(box.bottomLeft.x, 0);
  EXPECT_LT(box.bottomLeft.y, 0);
  EXPECT_GT(box.topRight.x, 0);
  EXPECT_EQ(box.topRight.y, box.topLeft.y);
  EXPECT_EQ(box.bottomRight.x, box.topRight.x);
  EXPECT_EQ(box.bottomRight.y, box.bottomLeft.y);
  EXPECT_EQ(box.concat.x, box.topRight.x);
  EXPECT_EQ(box.concat.y, 0);
  // The font's ascender, not the string's ink: "..." is as tall as "Sheet".
  EXPECT_EQ(Measure(ps, "...").topLeft.y, box.topLeft.y);
  EXPECT_EQ(Measure(ps, "").concat.x, 0);

  POINTL two[5] = {{-7, -7}, {-7, -7}, {-7, -7}, {-7, -7}, {-7, -7}};
  EXPECT_TRUE(GpiQueryTextBox(ps, 5, "Sheet", 2, two));
  EXPECT_EQ(two[0].y, box.topLeft.y);
  EXPECT_EQ(two[1].y, box.bottomLeft.y);
  EXPECT_EQ(two[2].x, -7);
  EXPECT_FALSE(GpiQueryTextBox(ps, -1, "Sheet", 5, two));
  EXPECT_FALSE(GpiQueryTextBox(ps, 5, nullptr, 5, two));
}

TEST(TextDraw, BoxesGrowWithSize) {
  const HPS ps = texttest::MakeTextPS(10, 10);
  for (const char* face :
       {"Helv", "Tms Rmn", "Courier", "System Proportional", "System Monospaced"}) {
    LONG lcid = 1;
    texttest::TextBox last{};
    for (SHORT size : {80, 100, 120, 140, 180, 240}) {
      const HPS own = texttest::MakeTextPS(10, 10);
      UseFont(own, lcid, face, texttest::BitmapMatch(face, size), 0, false);
      const texttest::TextBox box = Measure(own, "Presentation");
      EXPECT_GT(box.concat.x, last.concat.x) << face << " " << size;
      EXPECT_GT(box.topLeft.y, last.topLeft.y) << face << " " << size;
      last = box;
    }
    UseFont(ps, 100 + static_cast<LONG>(face[0]) + static_cast<LONG>(face[1]), face, 0, 0, true);
    LONG lastWidth = 0;
    LONG lastHeight = 0;
    for (LONG pels : {6, 13, 40, 120, 400, 5000}) {
      SetBox(ps, pels, pels);
      const texttest::TextBox box = Measure(ps, "Presentation");
      EXPECT_GT(box.concat.x, lastWidth) << face << " " << pels;
      EXPECT_GT(box.topLeft.y - box.bottomLeft.y, lastHeight) << face << " " << pels;
      lastWidth = box.concat.x;
      lastHeight = box.topLeft.y - box.bottomLeft.y;
    }
    // The box's width and height size the font apart.
    SetBox(ps, 40, 40);
    const texttest::TextBox square = Measure(ps, "Presentation");
    SetBox(ps, 80, 40);
    const texttest::TextBox wide = Measure(ps, "Presentation");
    EXPECT_NEAR(wide.concat.x, 2 * square.concat.x, square.concat.x / 10 + 2) << face;
    EXPECT_EQ(wide.topLeft.y, square.topLeft.y) << face;
  }
}

TEST(TextDraw, BoldIsAtLeastAsWideAndInkier) {
  for (const FontCase& regular :
       {FontCase{"Helv", 120, 0, 0}, FontCase{"Tms Rmn", 80, 0, 0},
        FontCase{"System Monospaced", 100, 0, 0}, FontCase{"Courier", 0, 0, 24},
        FontCase{"System Proportional", 0, 0, 30}}) {
    FontCase bold = regular;
    bold.selection = FATTR_SEL_BOLD;
    const HPS a = texttest::MakeTextPS(400, 60);
    const HPS b = texttest::MakeTextPS(400, 60);
    Use(a, 1, regular);
    Use(b, 1, bold);
    EXPECT_GE(Measure(b, "Bold text").concat.x, Measure(a, "Bold text").concat.x) << Name(regular);
    Draw(a, 5, 20, "Bold text");
    Draw(b, 5, 20, "Bold text");
    EXPECT_GT(InkIn(b).pels, InkIn(a).pels) << Name(regular);
  }
}

// Mean x of the ink in rows y0 .. y1 - 1.
double InkCentre(HPS ps, LONG y0, LONG y1) {
  const texttest::Ink ink = InkIn(ps, 0, y0, INT32_MAX, y1);
  return ink.any ? (ink.left + ink.right) / 2.0 : -1;
}

TEST(TextDraw, ShearMovesTheTopOfAnUprightStrokeRight) {
  struct Case {
    POINTL shear;
    double lean;  // x moved per y
  };
  const Case cases[] = {{{0, 1}, 0.0}, {{2, 4}, 0.5}, {{1, 1}, 1.0}, {{5, 0}, 0.0}};
  for (const Case& c : cases) {
    const HPS ps = texttest::MakeTextPS(200, 120);
    UseFont(ps, 1, "Helv", 0, 0, true);
    SetBox(ps, 80, 80);
    SetShear(ps, c.shear.x, c.shear.y);
    Draw(ps, 40, 20, "l");
    const texttest::Ink ink = InkIn(ps);
    ASSERT_TRUE(ink.any);
    const double bottom = InkCentre(ps, ink.bottom, ink.bottom + 3);
    const double top = InkCentre(ps, ink.top - 3, ink.top);
    const double rise = ink.top - ink.bottom - 3;
    EXPECT_NEAR(top - bottom, c.lean * rise, 3.0) << c.shear.x << "," << c.shear.y;
  }
}

TEST(TextDraw, ItalicBitmapFontsLeanRight) {
  for (const char* face : {"Helv", "System Monospaced"}) {  // own file; synthesised
    const HPS ps = texttest::MakeTextPS(100, 60);
    UseFont(ps, 1, face, texttest::BitmapMatch(face, 240), FATTR_SEL_ITALIC, false);
    SetShear(ps, 0, 1);
    Draw(ps, 20, 10, "l");
    const texttest::Ink ink = InkIn(ps);
    ASSERT_TRUE(ink.any);
    EXPECT_GT(InkCentre(ps, ink.top - 2, ink.top), InkCentre(ps, ink.bottom, ink.bottom + 2) + 2)
        << face;
  }
}

// Whether some row in y0 .. y1 - 1 is set from x0 to x1 without a gap.
bool FullRowBetween(HPS ps, LONG y0, LONG y1, LONG x0, LONG x1) {
  for (LONG y = y0; y < y1; ++y) {
    bool full = true;
    for (LONG x = x0; x < x1 && full; ++x) full = texttest::IsSet(ps, x, y);
    if (full) return true;
  }
  return false;
}

TEST(TextDraw, UnderscoreAndStrikeoutAreLinesAcrossTheText) {
  struct Case {
    FontCase font;
    bool below;  // where the line must be: under the baseline, else above it
  };
  const Case cases[] = {
      {{"Helv", 120, FATTR_SEL_UNDERSCORE, 0}, true},
      {{"Tms Rmn", 180, FATTR_SEL_STRIKEOUT, 0}, false},
      {{"Courier", 0, FATTR_SEL_UNDERSCORE, 40}, true},
      {{"System Proportional", 0, FATTR_SEL_STRIKEOUT, 40}, false},
  };
  const std::string text = "a    a";  // the line must bridge the spaces
  for (const Case& c : cases) {
    FontCase plain = c.font;
    plain.selection = 0;
    const HPS lined = texttest::MakeTextPS(300, 100);
    const HPS bare = texttest::MakeTextPS(300, 100);
    if (c.font.decipoints) {
      Use(lined, 1, c.font);
      Use(bare, 1, plain);
    } else {
      // Lines of an outline font come from its logical font's selection.
      ASSERT_EQ(UseFont(lined, 1, c.font.face, 0, c.font.selection, true), FONT_MATCH);
      ASSERT_EQ(UseFont(bare, 1, c.font.face, 0, 0, true), FONT_MATCH);
      SetBox(lined, c.font.box, c.font.box);
      SetBox(bare, c.font.box, c.font.box);
    }
    const LONG width = Measure(lined, text).concat.x;
    const LONG baseline = 40;
    Draw(lined, 10, baseline, text);
    Draw(bare, 10, baseline, text);
    const LONG y0 = c.below ? 0 : baseline;
    const LONG y1 = c.below ? baseline : 100;
    EXPECT_TRUE(FullRowBetween(lined, y0, y1, 10, 10 + width)) << Name(c.font);
    EXPECT_FALSE(FullRowBetween(bare, 0, 100, 10, 10 + width)) << Name(c.font);
    EXPECT_FALSE(InkIn(lined, 0, 0, 10, 100).any) << Name(c.font);  // from the start point
  }
}

TEST(TextDraw, HugeBoxDrawsOnlyInsideAndMeasuresInProportion) {
  const HPS ps = texttest::MakeTextPS(320, 240);
  UseFont(ps, 1, "Tms Rmn", 0, 0, true);
  SetBox(ps, 100, 100);
  const LONG small = Measure(ps, "Tavolux!").concat.x;
  SetBox(ps, 65535, 65535);
  const texttest::TextBox huge = Measure(ps, "Tavolux!");
  EXPECT_NEAR(huge.concat.x, small * 655.35, small * 655.35 * 0.03);
  EXPECT_GT(huge.topLeft.y, 40000);
  SetShear(ps, 2, 4);
  Draw(ps, -20000, -5000, "Tavolux!");
  POINTL at{};
  GpiQueryCurrentPosition(ps, &at);
  EXPECT_EQ(at.x, -20000 + huge.concat.x);
  // Parts of the huge glyphs cover the bitmap; the sanitizer build checks
  // that nothing is written outside it.
  EXPECT_TRUE(InkIn(ps).any);
  // Far away from the bitmap nothing is drawn at all.
  GpiErase(ps);
  Draw(ps, 5000000, 5000000, "Tavolux!");
  EXPECT_FALSE(InkIn(ps).any);
}

// Thousands of copies of a glyph far larger than the target, each one pel
// further left and up, as a line's depth is drawn: the part of the glyph
// that lands is rasterised a few times, not once a copy, and draws the
// at least the pels of the last copy drawn alone; a glyph whose box misses the target is
// never rasterised.
TEST(TextDraw, CopiesOfAHugeGlyphAreRasterisedOnceForMany) {
  constexpr LONG kCopies = 2000;
  const HPS ps = texttest::MakeTextPS(200, 150);
  UseFont(ps, 1, "Helv", 0, 0, true);
  SetBox(ps, 30000, 30000);
  // The pen so that the copies carry the bitmap across the left edge of the
  // W's first stroke.
  const LONG x = -3300, y = -15000;
  const std::uint64_t before = pm::LargeGlyphRasterisations();
  for (LONG k = kCopies; k >= 1; --k) Draw(ps, x + k, y - k, "W");
  const std::uint64_t made = pm::LargeGlyphRasterisations() - before;
  EXPECT_GE(made, 1u);
  EXPECT_LE(made, 2u * kCopies / 150 + 2);
  EXPECT_TRUE(InkIn(ps).any);

  // The last copy drawn alone into a fresh bitmap sets no pel that the
  // picture of all copies lacks.
  const HPS alone = texttest::MakeTextPS(200, 150);
  UseFont(alone, 1, "Helv", 0, 0, true);
  SetBox(alone, 30000, 30000);
  Draw(alone, x + 1, y - 1, "W");
  EXPECT_TRUE(InkIn(alone).any);
  for (LONG py = 0; py < 150; ++py)
    for (LONG px = 0; px < 200; ++px) {
      if (texttest::IsSet(alone, px, py)) {
        ASSERT_TRUE(texttest::IsSet(ps, px, py)) << px << "," << py;
      }
    }

  const std::uint64_t beforeMiss = pm::LargeGlyphRasterisations();
  GpiErase(ps);
  Draw(ps, -200000, y, "WWW");
  Draw(ps, x, 100000, "W");
  EXPECT_EQ(pm::LargeGlyphRasterisations(), beforeMiss);
  EXPECT_FALSE(InkIn(ps).any);
}

TEST(TextDraw, SplashBoxDrawsInsideTheCanvas) {
  const HPS ps = gpitest::MakeCanvas();  // the 4-bit canvas
  UseFont(ps, 1, "Tms Rmn", 0, 0, true);
  SetBox(ps, 120, 200);
  SetShear(ps, 2, 4);
  GpiSetColor(ps, CLR_RED);
  Draw(ps, 20, 80, "Tavolux!");
  long red = 0;
  for (LONG pel : gpitest::AllPels(ps)) {
    ASSERT_TRUE(pel == 0 || pel == CLR_RED) << pel;  // no shades: only glyph pels change
    red += pel == CLR_RED;
  }
  EXPECT_GT(red, 1000);
}

TEST(TextDraw, NoShadesInAnyFont) {
  LONG lcid = 1;
  for (const FontCase& c : kFonts) {
    const HPS ps = texttest::MakeTextPS(300, 100);
    Use(ps, lcid++, c);
    GpiSetColor(ps, CLR_DARKGREEN);
    Draw(ps, 10, 40, "Shades?");
    for (LONG pel : gpitest::AllPels(ps))
      ASSERT_TRUE(pel == 0xFFFFFF || pel == 0x008000) << Name(c);
  }
}

TEST(TextDraw, OriginOfThePresentationSpaceShiftsTheText) {
  const HPS plain = texttest::MakeTextPS(200, 60);
  const HPS shifted = texttest::MakeTextPS(200, 60);
  pm::LookUpPS(shifted)->origin = {30, 10};
  for (HPS ps : {plain, shifted}) {
    UseFont(ps, 1, "Helv", texttest::BitmapMatch("Helv", 140), 0, false);
    Draw(ps, 50, 30, "Origin");
  }
  const texttest::Ink a = InkIn(plain);
  const texttest::Ink b = InkIn(shifted);
  ASSERT_TRUE(a.any);
  EXPECT_EQ(b.left, a.left - 30);
  EXPECT_EQ(b.bottom, a.bottom - 10);
  EXPECT_EQ(b.pels, a.pels);
}

TEST(TextDraw, CodePage850BytesDrawTheirLetters) {
  struct Case {
    const char* accented;
    const char* base;
  };
  const Case cases[] = {{"\x82", "e"}, {"\x81", "u"}, {"\x8E", "A"}, {"\xA4", "n"}};
  for (const FontCase& font : {FontCase{"Helv", 180, 0, 0}, FontCase{"Tms Rmn", 0, 0, 40},
                               FontCase{"System Proportional", 140, 0, 0}}) {
    for (const Case& c : cases) {
      const HPS accented = texttest::MakeTextPS(80, 80);
      const HPS base = texttest::MakeTextPS(80, 80);
      Use(accented, 1, font);
      Use(base, 1, font);
      Draw(accented, 10, 20, c.accented);
      Draw(base, 10, 20, c.base);
      const texttest::Ink withMark = InkIn(accented);
      const texttest::Ink without = InkIn(base);
      ASSERT_TRUE(withMark.any) << Name(font) << " " << c.base;
      // The letter with its mark above: same foot, higher top, same advance.
      EXPECT_EQ(withMark.bottom, without.bottom) << Name(font) << " " << c.base;
      EXPECT_GT(withMark.top, without.top) << Name(font) << " " << c.base;
      EXPECT_EQ(Measure(accented, c.accented).concat.x, Measure(base, c.base).concat.x)
          << Name(font) << " " << c.base;
    }
  }
}

TEST(TextDraw, SyntheticRecordsMeasureAndDraw) {
  texttest::RegistryGuard guard(std::make_unique<texttest::SyntheticRegistry>(3));
  const HPS ps = texttest::MakeTextPS(300, 100);
  LONG lastHeight = 0;
  for (LONG match : {1000, 1001, 1002}) {  // ems of 10, 12 and 14 pels
    ASSERT_EQ(UseFont(ps, match, "Synthetic", match, 0, false), FONT_MATCH);
    const texttest::TextBox box = Measure(ps, "Synthetic");
    const LONG height = box.topLeft.y - box.bottomLeft.y;
    EXPECT_GT(height, lastHeight);
    EXPECT_NEAR(height, 10 + 2 * (match - 1000), 5);
    lastHeight = height;
    GpiErase(ps);
    Draw(ps, 10, 40, "Synthetic");
    const texttest::Ink ink = InkIn(ps);
    ASSERT_TRUE(ink.any);
    EXPECT_GE(ink.left, 10);
    EXPECT_LE(ink.right, 10 + box.concat.x + 1);
  }
  // The synthetic outline record takes its size from the box.
  ASSERT_EQ(UseFont(ps, 50, "Synthetic", 0, 0, true), FONT_MATCH);
  SetBox(ps, 60, 60);
  const texttest::TextBox big = Measure(ps, "Synthetic");
  EXPECT_GT(big.topLeft.y - big.bottomLeft.y, 50);
}

}  // namespace

namespace {

TEST(TextDraw, BitmapFontsIgnoreBoxAndShear) {
  const HPS a = texttest::MakeTextPS(200, 60);
  const HPS b = texttest::MakeTextPS(200, 60);
  for (HPS ps : {a, b}) UseFont(ps, 1, "Courier", texttest::BitmapMatch("Courier", 140), 0, false);
  SetBox(b, 90, 300);
  SetShear(b, 2, 4);
  EXPECT_EQ(Measure(a, "Fixed").concat.x, Measure(b, "Fixed").concat.x);
  Draw(a, 10, 20, "Fixed");
  Draw(b, 10, 20, "Fixed");
  EXPECT_EQ(gpitest::AllPels(a), gpitest::AllPels(b));
}

}  // namespace
