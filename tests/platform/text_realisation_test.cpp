// Realisations of fonts at many sizes: only a bounded number is kept, and
// text measures and draws the same after its realisation was dropped.
#include <gtest/gtest.h>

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

}  // namespace
