// The failure texts: paths and words are joined in as they are, and the
// texts are told apart from one another and from near misses.
#include "canvas/messages.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Compares built texts with their literal wording, then runs both recognisers over built and
// damaged texts. A match needs the opening words in their exact case and the closing mark,
// whatever stands between.
TEST(FailureTexts, JoinThePathOrWordAsItIs) {
  EXPECT_EQ(PresentationNotFoundText("a b.tvx"), "Presentation file 'a b.tvx' not found");
  EXPECT_EQ(PresentationFaultText("color"), "Fout in presentatie bestand. (color)");
  EXPECT_EQ(BitmapInaccessibleText("%s%n.bmp"), "Cannot access bitmap file '%s%n.bmp'");
  // The path holds a zero byte, so the length is given: 27 characters through the opening quote, 3
  // of path and the closing quote make 31.
  EXPECT_EQ(BitmapInaccessibleText(std::string("a\0b", 3)), std::string("Cannot access bitmap file 'a\0b'", 31));
  EXPECT_STREQ(kProgramCaption, "Tavolux!");
}

TEST(FailureTexts, AreRecognisedOnlyWhole) {
  struct Case {
    std::string text;
    bool fault, bitmap;
  };
  // The text ending at its opening quote has 27 characters; that quote must not count as the
  // closing one too. An empty path gives 28 and matches.
  const Case cases[] = {
      {PresentationFaultText("colr"), true, false},
      {PresentationFaultText(""), true, false},
      {PresentationFaultText("Cannot access bitmap file 'x'"), true, false},
      {BitmapInaccessibleText("page.bmp"), false, true},
      {BitmapInaccessibleText(""), false, true},
      {PresentationNotFoundText("x.tvx"), false, false},
      {"Fout in presentatie bestand. (colr", false, false},
      {"Cannot access bitmap file 'page.bmp", false, false},
      {"Cannot access bitmap file '", false, false},
      {"fout in presentatie bestand. (colr)", false, false},
      {"", false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(IsPresentationFaultText(c.text), c.fault);
    EXPECT_EQ(IsBitmapInaccessibleText(c.text), c.bitmap);
  }
}

}  // namespace
