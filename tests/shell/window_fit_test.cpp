// SPDX-License-Identifier: MIT
// The window title and frame size that a loaded presentation asks for.
#include <gtest/gtest.h>

#include <string>

#include "shell/tavolux.h"

namespace {

TEST(WindowTitle, JoinsProgramNameAndTitle) {
  EXPECT_EQ(WindowTitle(std::string("Garden plan")), "Tavolux! : Garden plan");
  EXPECT_EQ(WindowTitle(std::string("")), "Tavolux! : ");
}

TEST(WindowTitle, WithoutATitleShowsTheProgramNameAlone) {
  EXPECT_EQ(WindowTitle(std::nullopt), "Tavolux!");
}

TEST(WindowTitle, KeepsLongTitlesAndFormatCharactersWhole) {
  // Longer than any fixed title buffer, with bytes of code page 850 and
  // printf directives that must stay plain text.
  std::string title;
  for (int i = 0; i < 40; ++i) title += "Gr\x81n %s %n %d ";
  const std::string shown = WindowTitle(title);
  EXPECT_EQ(shown.size(), 11 + title.size());
  EXPECT_EQ(shown.substr(11), title);
}

TEST(FrameSizeForPage, SixteenBitArithmetic) {
  struct Case {
    LONG width, height, titleBar, menu;
    LONG cx, cy;
  };
  const Case cases[] = {
      {600, 400, 22, 25, 600, 447},             // the usual case
      {0, 0, 22, 25, 0, 47},                    // no size entry
      {640, 480, 0, 25, 640, 505},              // no title bar without a window manager
      {70000, 65536 + 100, 22, 25, 4464, 147},  // only the low 16 bits count
      {40000, 40000, 22, 25, -25536, -25489},   // the low 16 bits taken as signed
      {100, 32767, 22, 25, 100, -32722},        // the sum is cut to 16 bits, signed
      {-1, -10, 22, 25, -1, 37},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
    const SIZEL size = FrameSizeForPage(c.width, c.height, c.titleBar, c.menu);
    EXPECT_EQ(size.cx, c.cx);
    EXPECT_EQ(size.cy, c.cy);
  }
}

}  // namespace
