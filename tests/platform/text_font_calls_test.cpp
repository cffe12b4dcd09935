// SPDX-License-Identifier: MIT
// Public fonts, logical fonts and character attributes of a presentation
// space.
#include <gtest/gtest.h>

#include <vector>

#include "text_fixture.h"

namespace {

using texttest::Attributes;
using texttest::RegistryGuard;
using texttest::SyntheticRegistry;

// Tests the public font query, logical fonts and character attributes through the Gpi calls of a
// presentation space. The query tests put a synthetic registry in place, so that font counts and
// lMatch values are known in advance; the logical font tests use the registry already there. A
// font is created under an lcid first, then made current, and only then measured or drawn. This
// handle stands for no presentation space, for the calls that must refuse it.
constexpr HPS kNoPS = 0x7FFFFF;

TEST(TextQueryFonts, CountThenCopyAsManyAsAsked) {
  RegistryGuard guard(std::make_unique<SyntheticRegistry>(4));  // 5 fonts
  const HPS ps = gpitest::MakePS();
  struct Case {
    LONG asked;
    bool buffer;
    LONG copied;
    LONG result;
  };
  // clang-format off
  const Case cases[] = {
      {0, false, 0, 5},  // count query: the number of fonts
      {0, true, 0, 5},   {2, true, 2, 3}, {5, true, 5, 0}, {9, true, 5, 0},
      {3, false, 0, 5},  // nothing to copy into
  };
  // clang-format on
  for (const Case& c : cases) {
    // One record more than the largest request, all zeroed, so lMatch stays 0 wherever the call
    // wrote nothing.
    std::vector<FONTMETRICS> metrics(10);
    LONG count = c.asked;
    // count goes in as the room available and comes back as the number copied; the result is what
    // was left out. Asking for 2 of 5 gives count 2 and result 3, asking for 9 gives 5 and 0. The
    // odd capitals of the name show that case is ignored.
    const LONG result = GpiQueryFonts(ps, QF_PUBLIC, "sYNTHETIC", &count, sizeof(FONTMETRICS),
                                      c.buffer ? metrics.data() : nullptr);
    EXPECT_EQ(result, c.result) << c.asked;
    EXPECT_EQ(count, c.copied) << c.asked;
    for (LONG i = 0; i < count; ++i) EXPECT_EQ(metrics[i].lMatch, 1000 + i);
    for (LONG i = count; i < 10; ++i) EXPECT_EQ(metrics[i].lMatch, 0) << "written past count";
  }
}

TEST(TextQueryFonts, UnknownFacesPrivateFontsAndBadArguments) {
  RegistryGuard guard(std::make_unique<SyntheticRegistry>(2));
  const HPS ps = gpitest::MakePS();
  LONG count = 0;
  // The trailing space makes this another name: faces compare over their whole length.
  EXPECT_EQ(GpiQueryFonts(ps, QF_PUBLIC, "Synthetic ", &count, 220, nullptr), 0);
  EXPECT_EQ(GpiQueryFonts(ps, QF_PRIVATE, "Synthetic", &count, 220, nullptr), 0);
  EXPECT_EQ(GpiQueryFonts(kNoPS, QF_PUBLIC, "Synthetic", &count, 220, nullptr), GPI_ALTERROR);
  EXPECT_EQ(GpiQueryFonts(ps, QF_PUBLIC, "Synthetic", nullptr, 220, nullptr), GPI_ALTERROR);
}

TEST(TextQueryFonts, ShortRecordLengthCopiesOnlyThatMuch) {
  RegistryGuard guard(std::make_unique<SyntheticRegistry>(2));
  const HPS ps = gpitest::MakePS();
  // Room for three records of 64 bytes; the fill shows whether the third, which is not asked for,
  // was touched.
  std::vector<unsigned char> buffer(3 * 64, 0xAB);
  LONG count = 2;
  // The registry holds two bitmap fonts and one outline font, so copying two leaves 1.
  EXPECT_EQ(GpiQueryFonts(ps, QF_PUBLIC, "Synthetic", &count, 64,
                          reinterpret_cast<FONTMETRICS*>(buffer.data())),
            1);
  EXPECT_EQ(count, 2);
  EXPECT_EQ(buffer[0], 'S');
  // Records follow each other at the caller's length, not at sizeof(FONTMETRICS), so the second
  // starts at byte 64.
  EXPECT_EQ(buffer[64 + 32], 'S');  // szFacename of the second record
  EXPECT_EQ(buffer[128], 0xAB);
}

TEST(TextLogicalFonts, LcidMustBePositiveAndNew) {
  const HPS ps = gpitest::MakePS();
  const FATTRS helv = Attributes("Helv", texttest::BitmapMatch("Helv", 120), 0, false);
  EXPECT_EQ(GpiCreateLogFont(ps, nullptr, 0, &helv), GPI_ERROR);
  EXPECT_EQ(GpiCreateLogFont(ps, nullptr, -3, &helv), GPI_ERROR);
  EXPECT_EQ(GpiCreateLogFont(ps, nullptr, 1, &helv), FONT_MATCH);
  // The same lcid is refused a second time even with identical attributes.
  EXPECT_EQ(GpiCreateLogFont(ps, nullptr, 1, &helv), GPI_ERROR);
  // lcid 2 is still free here and on the next line, so only the null attributes or the bad handle
  // can cause the error.
  EXPECT_EQ(GpiCreateLogFont(ps, nullptr, 2, nullptr), GPI_ERROR);
  EXPECT_EQ(GpiCreateLogFont(kNoPS, nullptr, 2, &helv), GPI_ERROR);
  // lcids belong to their presentation space.
  EXPECT_EQ(GpiCreateLogFont(gpitest::MakePS(), nullptr, 1, &helv), FONT_MATCH);
}

TEST(TextLogicalFonts, MatchOutlineAndUnknownFaces) {
  const HPS ps = gpitest::MakePS();
  struct Case {
    FATTRS attrs;
    LONG result;
  };
  const Case cases[] = {
      {Attributes("Helv", texttest::BitmapMatch("Helv", 120), 0, false), FONT_MATCH},
      {Attributes("tms rmn", 0, 0, true), FONT_MATCH},
      {Attributes("Courier", 0, FATTR_SEL_BOLD, true), FONT_MATCH},
      // A match of another face falls back to the face's own outline font.
      {Attributes("Courier", texttest::BitmapMatch("Helv", 120), 0, false), FONT_MATCH},
      {Attributes("Wingdings", 0, 0, true), FONT_DEFAULT},
      {Attributes("Helvetica", 0, 0, false), FONT_DEFAULT},
  };
  // The cases share one presentation space, which refuses an lcid already in use, so each takes
  // the next one.
  LONG lcid = 1;
  for (const Case& c : cases) {
    EXPECT_EQ(GpiCreateLogFont(ps, nullptr, lcid, &c.attrs), c.result) << c.attrs.szFacename;
    // FONT_DEFAULT is no failure: the lcid is defined and can be selected like a matched one.
    EXPECT_TRUE(GpiSetCharSet(ps, lcid));
    const texttest::TextBox box = texttest::Measure(ps, "Hello");
    EXPECT_GT(box.concat.x, 0) << c.attrs.szFacename;  // every font measures
    ++lcid;
  }
}

TEST(TextLogicalFonts, CharSetOnlyForDefinedLcids) {
  const HPS ps = gpitest::MakePS();
  EXPECT_EQ(GpiQueryCharSet(ps), LCID_DEFAULT);
  // A refused lcid leaves the current one as it was; 7 is accepted below once a font exists under
  // it.
  EXPECT_FALSE(GpiSetCharSet(ps, 7));
  EXPECT_FALSE(GpiSetCharSet(ps, -1));
  EXPECT_EQ(GpiQueryCharSet(ps), LCID_DEFAULT);
  texttest::UseFont(ps, 7, "Helv", 0, 0, true);
  EXPECT_EQ(GpiQueryCharSet(ps), 7);
  EXPECT_TRUE(GpiSetCharSet(ps, LCID_DEFAULT));
  EXPECT_EQ(GpiQueryCharSet(ps), LCID_DEFAULT);
  EXPECT_GT(texttest::Measure(ps, "Default").concat.x, 0);
  EXPECT_FALSE(GpiSetCharSet(kNoPS, 0));
}

TEST(TextLogicalFonts, BoxShearAndCodePageAreKept) {
  const HPS ps = gpitest::MakePS();
  EXPECT_EQ(GpiQueryCp(ps), 850u);
  // Width and height differ, as do the shear's x and y, so values returned in the wrong order
  // would show.
  const SIZEF box{MAKEFIXED(120, 0), MAKEFIXED(200, 0)};
  EXPECT_TRUE(GpiSetCharBox(ps, &box));
  SIZEF boxBack{};
  EXPECT_TRUE(GpiQueryCharBox(ps, &boxBack));
  EXPECT_EQ(boxBack.cx, box.cx);
  EXPECT_EQ(boxBack.cy, box.cy);
  const POINTL shear{2, 4};
  EXPECT_TRUE(GpiSetCharShear(ps, &shear));
  POINTL shearBack{};
  EXPECT_TRUE(GpiQueryCharShear(ps, &shearBack));
  EXPECT_EQ(shearBack.x, 2);
  EXPECT_EQ(shearBack.y, 4);
  EXPECT_FALSE(GpiSetCharBox(ps, nullptr));
  EXPECT_FALSE(GpiQueryCharShear(kNoPS, &shearBack));
}

TEST(TextLogicalFonts, MoreThan254LcidsAllSelectAndDraw) {
  const HPS ps = texttest::MakeTextPS(60, 30);
  const LONG match = texttest::BitmapMatch("Helv", 100);
  constexpr LONG kFonts = 600;
  for (LONG lcid = 1; lcid <= kFonts; ++lcid) {
    // Odd lcids are plain and even ones bold, so neighbouring lcids ask for different fonts.
    const USHORT selection = static_cast<USHORT>(lcid % 2 ? 0 : FATTR_SEL_BOLD);
    const FATTRS attrs = Attributes("Helv", match, selection, false);
    ASSERT_EQ(GpiCreateLogFont(ps, nullptr, lcid, &attrs), FONT_MATCH) << lcid;
  }
  // Both ends of the range, and the values around 255, where a number held in one byte would run
  // out.
  for (LONG lcid : {1, 254, 255, 256, 599, 600}) {
    // Without this, ink left by the previous lcid would satisfy the check.
    GpiErase(ps);
    ASSERT_TRUE(GpiSetCharSet(ps, lcid)) << lcid;
    texttest::Draw(ps, 2, 10, "Hi");
    EXPECT_TRUE(texttest::InkIn(ps).any) << lcid;
  }
}

}  // namespace
