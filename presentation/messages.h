// The three failure texts that loading tells the user, formatted in one
// place for the reader and the tool.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// The presentation file cannot be opened.
std::string PresentationNotFoundText(std::string_view path);
// A line starts with no keyword, or the file cannot be read to its end
// (then the system's reason takes the word's place).
std::string PresentationFaultText(std::string_view word);
// The page bitmap cannot be opened or used.
std::string BitmapInaccessibleText(std::string_view path);
// The page bitmaps of one load that cannot be used: the first one's text,
// and " and N more" when others followed.
std::string UnusableBitmapsText(std::string_view first, std::size_t more);
