// SPDX-License-Identifier: MIT
// The order a line's characters are shown in from left to right.
#include "tool/visual_order.h"

#include <gtest/gtest.h>

namespace {

TEST(VisualOrder, RightToLeftRunsAreShownReversedAndTheRestAsWritten) {
  struct Case {
    const char* what;
    std::u32string line;
    std::u32string shown;
    bool rightToLeft;
  };
  // clang-format off
  const Case cases[] = {
      {"left to right only", U"plain text (1)", U"plain text (1)", false},
      {"Hebrew alone", U"\u05E9\u05DC\u05D5\u05DD \u05E2\u05D5\u05DC\u05DD",
       U"\u05DD\u05DC\u05D5\u05E2 \u05DD\u05D5\u05DC\u05E9", true},
      {"brackets mirrored", U"\u05D0 (\u05D1)", U"(\u05D1) \u05D0", true},
      {"a number in Hebrew keeps its digits' order", U"\u05D0 123 \u05D1",
       U"\u05D1 123 \u05D0", true},
      {"a Hebrew word in an English line", U"say \u05D0\u05D1 now", U"say \u05D1\u05D0 now", false},
      {"a number after a Hebrew word in an English line", U"say \u05D0\u05D1 12 now",
       U"say 12 \u05D1\u05D0 now", false},
      {"English words in a Hebrew line", U"\u05D0\u05D1 one two", U"one two \u05D1\u05D0", true},
      {"points stay with their letter", U"\u05E9\u05C1\u05DC", U"\u05DC\u05E9\u05C1", true},
      {"a neutral start takes the first letter's direction", U"- \u05D0\u05D1",
       U"\u05D1\u05D0 -", true},
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(VisualOrder(c.line), c.shown);
    EXPECT_EQ(ReadsRightToLeft(c.line), c.rightToLeft);
  }
}

}  // namespace
