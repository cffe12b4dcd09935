// The three failure texts that loading tells the user, formatted in one
// place for the reader and the tool.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "canvas/page_bitmap.h"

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
