// SPDX-License-Identifier: MIT
// Code pages of text: 850, the 8-bit text of presentation files, window
// texts and resources (each byte one character), and 1208, UTF-8 (one to
// four bytes a character). Decoding never reads past the text; a byte
// sequence that is not UTF-8 decodes as U+FFFD, one for each maximal
// invalid part, as the Unicode standard recommends.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace pm {

inline constexpr std::uint32_t kCodePage850 = 850;
inline constexpr std::uint32_t kCodePageUtf8 = 1208;
inline constexpr char32_t kReplacementCharacter = 0xFFFD;

// Whether text in the code page can be decoded (850 and 1208).
bool IsKnownCodePage(std::uint32_t codePage);

// The Unicode character of a byte of code page 850. Bytes below 0x80 are
// ASCII (control characters stay control characters).
char32_t Cp850ToUnicode(unsigned char byte);
// The byte of code page 850 for a Unicode character; -1 when it has none.
int UnicodeToCp850(char32_t character);
// The text as UTF-8.
std::string Cp850ToUtf8(std::string_view text);

// The character that starts at text[at], moving `at` past it. Code page
// 1208 decodes UTF-8 (U+FFFD for an invalid part); any other code page is
// read as 850. `at` must be below text.size().
char32_t NextCharacter(std::string_view text, std::size_t& at, std::uint32_t codePage);
// The UTF-8 form of a character (U+FFFD for a surrogate or a value above
// U+10FFFF).
void AppendUtf8(std::string& out, char32_t character);

// The form a UTF-8 lead byte announces: its length (1 to 4; 0 for a byte
// that cannot lead) and the range of its second byte; later bytes are
// always 0x80-0xBF. The ranges rule out overlong forms, surrogates and
// values above U+10FFFF.
struct Utf8Form {
  int length;
  unsigned char secondLow, secondHigh;
};
Utf8Form Utf8FormOf(unsigned char lead);
// The length (1 to 4) of the valid UTF-8 sequence that starts at position,
// or 0 where none does. Position must be inside text.
std::size_t Utf8SequenceLength(std::string_view text, std::size_t position);
// True when every byte belongs to a valid UTF-8 sequence.
bool IsValidUtf8(std::string_view text);
// The UTF-8 text without a sequence cut off at its end (a lead byte whose
// continuation bytes the text does not hold all of).
std::string_view WithoutCutSequence(std::string_view text);

// The text's characters.
std::u32string DecodeText(std::string_view text, std::uint32_t codePage);
// The text as valid UTF-8.
std::string TextToUtf8(std::string_view text, std::uint32_t codePage);
// How many characters the text holds.
std::size_t CountCharacters(std::string_view text, std::uint32_t codePage);
// The first `characters` characters of the text: the bytes of whole
// characters only, never half a sequence.
std::string_view CutToCharacters(std::string_view text, std::size_t characters,
                                 std::uint32_t codePage);
// The text in another code page; a character that code page 850 lacks
// becomes '?'.
std::string ConvertText(std::string_view text, std::uint32_t from, std::uint32_t to);

// Text in the encoding of the locale's character type (file names, the
// system's messages) as UTF-8 text to show. A UTF-8 or ASCII locale
// decodes it as UTF-8 (file names are UTF-8 in practice under the C
// locale too), any other locale's encoding through iconv; what cannot be
// decoded shows as U+FFFD, as in TextToUtf8.
std::string LocaleTextToUtf8(std::string_view text);

}  // namespace pm
