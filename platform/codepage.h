// Code page 850, the 8-bit text of presentation files, window texts and
// resources: each byte is one character.
#pragma once

#include <string>
#include <string_view>

namespace pm {

// The Unicode character of a byte of code page 850. Bytes below 0x80 are
// ASCII (control characters stay control characters).
char32_t Cp850ToUnicode(unsigned char byte);
// The byte of code page 850 for a Unicode character; -1 when it has none.
int UnicodeToCp850(char32_t character);
// The text as UTF-8.
std::string Cp850ToUtf8(std::string_view text);

}  // namespace pm
