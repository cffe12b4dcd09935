// The code pages of texts: 850, the 8-bit text of presentation files,
// window texts and resources (each byte is one character), and 1208, UTF-8
// (a character is a sequence of one to four bytes).
#pragma once

#include <cstddef>
#include <cstdint>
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

inline constexpr std::uint16_t kCodePage850 = 850;
inline constexpr std::uint16_t kCodePageUtf8 = 1208;

// The character a bad byte of a UTF-8 text stands for.
inline constexpr char32_t kReplacementCharacter = 0xFFFD;

// The length (1 to 4) of the valid UTF-8 sequence that starts at position,
// or 0 where none does: a continuation byte, a lead byte without all its
// continuation bytes, an overlong form, a surrogate, or a value above
// U+10FFFF. Position must be inside text.
std::size_t Utf8SequenceLength(std::string_view text, std::size_t position);
// True when every byte belongs to a valid sequence.
bool IsValidUtf8(std::string_view text);

// The character at position in the code page, and the position after it.
// In UTF-8 a byte that starts no valid sequence is U+FFFD on its own.
char32_t NextCharacter(std::string_view text, std::size_t& position, std::uint16_t codePage);
// The number of characters of the text (each bad UTF-8 byte counts as one).
std::size_t CharacterCount(std::string_view text, std::uint16_t codePage);
// The text up to its first count characters; never ends inside a sequence.
std::string_view CutToCharacters(std::string_view text, std::size_t count,
                                 std::uint16_t codePage);
// The UTF-8 text without a sequence cut off at its end (a lead byte whose
// continuation bytes the text does not hold all of).
std::string_view WithoutCutSequence(std::string_view text);
// The UTF-8 of a character (U+FFFD for one above U+10FFFF or a surrogate).
void AppendUtf8(std::string& out, char32_t character);
// The text of the code page as valid UTF-8: a bad byte of a UTF-8 text
// becomes U+FFFD.
std::string TextToUtf8(std::string_view text, std::uint16_t codePage);
// The text in another code page; a character that code page 850 lacks
// becomes '?'.
std::string ConvertText(std::string_view text, std::uint16_t from, std::uint16_t to);

}  // namespace pm
