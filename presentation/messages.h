// SPDX-License-Identifier: MIT
// The three failure texts that loading tells the user, formatted in one
// place for the reader and the tool.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "canvas/page_bitmap.h"
#include "platform/helpers/codepage.h"

// A message for the user in two forms: its bytes, the file's words and the
// names as they came (for the error stream and the tool), and the text the
// program shows itself (boxes, the console), in UTF-8, each part decoded by
// its own encoding.
struct UserMessage {
  std::string bytes;
  std::string shown;
};

// The message a text function makes of one part that comes in the
// locale's encoding: a file name or a system's message.
template <class MakeText>
UserMessage WithLocaleText(const MakeText& make, std::string_view part) {
  return {make(part), make(pm::LocaleTextToUtf8(part))};
}

// The presentation file cannot be opened.
std::string PresentationNotFoundText(std::string_view path);
// A line starts with no keyword, or the file cannot be read to its end
// (then the system's reason takes the word's place).
std::string PresentationFaultText(std::string_view word);
// The page bitmap cannot be opened or used.
std::string BitmapInaccessibleText(std::string_view path);
// The page bitmap is whole but of a form the program cannot use: "'x.jpg'
// is a JPEG file; use a BMP or PNG file".
std::string BitmapUnusableText(std::string_view path, std::string_view form,
                               std::string_view remedy);
// The text for a page bitmap that failed: the unusable form's when the
// decoder named one, else BitmapInaccessibleText.
std::string PageBitmapFailureText(std::string_view path, const PageBitmapError& failure);
// The page bitmaps of one load that cannot be used: the first one's text
// (with the form its failure names, if any), and " and N more" when others
// followed (" (and N more that cannot be used)" after a named form).
std::string UnusableBitmapsText(std::string_view first, std::size_t more,
                                const PageBitmapError& failure = PageBitmapError());
