// SPDX-License-Identifier: MIT
// The failure texts: paths and words are joined in as they are, never read
// as formats.
#include "presentation/messages.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Words such as '%s%n' must come out unchanged, and a zero byte within a name must survive, so
// both sides are compared as std::string with their full length.
TEST(FailureTexts, JoinThePathOrWordAsItIs) {
  struct Case {
    std::string text, expected;
  };
  // This error brings its own wording and advice, which take the place of 'Cannot access'. The
  // errors made below from a reason alone, or a reason and a number, show neither in the text.
  const PageBitmapError jpeg("a JPEG file", "a JPEG file", "use a BMP or PNG file");
  // The number is how many further bitmaps failed: 0 adds nothing, 1 adds ' and 1 more'. The
  // expected text with the zero byte needs its length spelled out, 27 + 3 + 1 = 31, or it would
  // end at that byte.
  const Case cases[] = {
      {PresentationNotFoundText("a b.tvx"), "Presentation file 'a b.tvx' not found"},
      {PresentationNotFoundText(""), "Presentation file '' not found"},
      {PresentationFaultText("color"), "Fout in presentatie bestand. (color)"},
      {PresentationFaultText("%s%s%n"), "Fout in presentatie bestand. (%s%s%n)"},
      {BitmapInaccessibleText("%s%n.bmp"), "Cannot access bitmap file '%s%n.bmp'"},
      {BitmapInaccessibleText(std::string("a\0b", 3)),
       std::string("Cannot access bitmap file 'a\0b'", 31)},
      {UnusableBitmapsText("%s.bmp", 0), "Cannot access bitmap file '%s.bmp'"},
      {UnusableBitmapsText("a.bmp", 1), "Cannot access bitmap file 'a.bmp' and 1 more"},
      {UnusableBitmapsText("a.bmp", 999), "Cannot access bitmap file 'a.bmp' and 999 more"},
      {PageBitmapFailureText("x.bmp", PageBitmapError("file truncated")),
       "Cannot access bitmap file 'x.bmp'"},
      {PageBitmapFailureText("%s.jpg", jpeg), "'%s.jpg' is a JPEG file; use a BMP or PNG file"},
      {UnusableBitmapsText("x.jpg", 0, jpeg), "'x.jpg' is a JPEG file; use a BMP or PNG file"},
      {UnusableBitmapsText("x.jpg", 2, jpeg),
       "'x.jpg' is a JPEG file; use a BMP or PNG file (and 2 more that cannot be used)"},
      {UnusableBitmapsText("a.bmp", 2, PageBitmapError("read error", 5)),
       "Cannot access bitmap file 'a.bmp' and 2 more"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.text, c.expected);
}

}  // namespace
