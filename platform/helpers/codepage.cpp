// SPDX-License-Identifier: MIT
#include "platform/helpers/codepage.h"

#include <algorithm>
#include <array>
#include <cstdint>

namespace pm {
namespace {

// 0x80 to 0xFF.
constexpr std::array<std::uint16_t, 128> kUpperHalf = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7,  // 80
    0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5,  // 88
    0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,  // 90
    0x00FF, 0x00D6, 0x00DC, 0x00F8, 0x00A3, 0x00D8, 0x00D7, 0x0192,  // 98
    0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA,  // A0
    0x00BF, 0x00AE, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,  // A8
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x00C1, 0x00C2, 0x00C0,  // B0
    0x00A9, 0x2563, 0x2551, 0x2557, 0x255D, 0x00A2, 0x00A5, 0x2510,  // B8
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x00E3, 0x00C3,  // C0
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x00A4,  // C8
    0x00F0, 0x00D0, 0x00CA, 0x00CB, 0x00C8, 0x0131, 0x00CD, 0x00CE,  // D0
    0x00CF, 0x2518, 0x250C, 0x2588, 0x2584, 0x00A6, 0x00CC, 0x2580,  // D8
    0x00D3, 0x00DF, 0x00D4, 0x00D2, 0x00F5, 0x00D5, 0x00B5, 0x00FE,  // E0
    0x00DE, 0x00DA, 0x00DB, 0x00D9, 0x00FD, 0x00DD, 0x00AF, 0x00B4,  // E8
    0x00AD, 0x00B1, 0x2017, 0x00BE, 0x00B6, 0x00A7, 0x00F7, 0x00B8,  // F0
    0x00B0, 0x00A8, 0x00B7, 0x00B9, 0x00B3, 0x00B2, 0x25A0, 0x00A0,  // F8
};

// Decodes one sequence and moves at past it. The lead byte is consumed before any check, so each
// call advances by at least one byte and the callers' loops end even on invalid input. With E2 82
// 41 the first call returns U+FFFD and stops at 41, which the next call returns as 'A'.
char32_t NextUtf8(std::string_view text, std::size_t& at) {
  const auto lead = static_cast<unsigned char>(text[at++]);
  const Utf8Form form = Utf8FormOf(lead);
  if (form.length == 1) return lead;
  if (form.length == 0) return kReplacementCharacter;
  // Keeps only the lead's payload bits: the mask is 0x1F, 0x0F or 0x07 for lengths 2, 3 and 4, so
  // 0xE2 gives 2.
  char32_t value = lead & (0xFF >> (form.length + 1));
  for (int i = 1; i < form.length; ++i) {
    // Text that ends inside a sequence yields a single U+FFFD for the whole cut part, with at left
    // at the end.
    if (at >= text.size()) return kReplacementCharacter;
    const auto next = static_cast<unsigned char>(text[at]);
    // Only the second byte has a range that depends on the lead. E0 80 therefore fails here with
    // 80 still unread, and 80 then gets a U+FFFD of its own.
    const unsigned char low = i == 1 ? form.secondLow : 0x80;
    const unsigned char high = i == 1 ? form.secondHigh : 0xBF;
    // The part read so far is replaced; the byte that broke it starts the
    // next character.
    if (next < low || next > high) return kReplacementCharacter;
    value = (value << 6) | (next & 0x3F);
    ++at;
  }
  return value;
}

}  // namespace

// The order of the tests matters: E0, ED and F0 must be caught before the wider comparisons below
// them, which would give them the full range for the second byte.
Utf8Form Utf8FormOf(unsigned char lead) {
  if (lead < 0x80) return {1, 0, 0};
  // 80 to BF are continuation bytes; C0 and C1 could only encode values below 0x80, which one byte
  // already holds.
  if (lead < 0xC2) return {0, 0, 0};
  if (lead < 0xE0) return {2, 0x80, 0xBF};
  if (lead == 0xE0) return {3, 0xA0, 0xBF};
  // ED followed by A0 or more would encode the surrogates from U+D800 on.
  if (lead == 0xED) return {3, 0x80, 0x9F};
  if (lead < 0xF0) return {3, 0x80, 0xBF};
  if (lead == 0xF0) return {4, 0x90, 0xBF};
  if (lead < 0xF4) return {4, 0x80, 0xBF};
  // F4 90 would already be 0x110000, one past the last Unicode value.
  if (lead == 0xF4) return {4, 0x80, 0x8F};
  return {0, 0, 0};
}

std::size_t Utf8SequenceLength(std::string_view text, std::size_t position) {
  const Utf8Form form = Utf8FormOf(static_cast<unsigned char>(text[position]));
  const auto length = static_cast<std::size_t>(form.length);
  if (length <= 1) return length;
  // Since position is inside the text, this subtraction cannot wrap.
  if (text.size() - position < length) return 0;
  const auto second = static_cast<unsigned char>(text[position + 1]);
  if (second < form.secondLow || second > form.secondHigh) return 0;
  for (std::size_t i = 2; i < length; ++i)
    if ((static_cast<unsigned char>(text[position + i]) & 0xC0) != 0x80) return 0;
  return length;
}

bool IsValidUtf8(std::string_view text) {
  for (std::size_t position = 0; position < text.size();) {
    const std::size_t length = Utf8SequenceLength(text, position);
    if (length == 0) return false;
    position += length;
  }
  return true;
}

// Compares lengths only and does not validate. For 41 E2 82 it skips 82, finds E2 at back 2
// announcing 3 bytes, and returns just 41. Four bytes back suffice because no sequence is longer.
std::string_view WithoutCutSequence(std::string_view text) {
  // The last lead byte among the last four bytes, and what it announces.
  for (std::size_t back = 1; back <= 4 && back <= text.size(); ++back) {
    const auto byte = static_cast<unsigned char>(text[text.size() - back]);
    if ((byte & 0xC0) == 0x80) continue;  // a continuation byte
    const auto announced = static_cast<std::size_t>(std::max(1, Utf8FormOf(byte).length));
    return announced > back ? text.substr(0, text.size() - back) : text;
  }
  // Reached for empty text or when the bytes looked at are all continuation bytes; no lead was
  // cut, so nothing is removed.
  return text;
}

std::string ConvertText(std::string_view text, std::uint32_t from, std::uint32_t to) {
  // Every page other than 1208 counts as 850 here, so two such pages need no conversion. UTF-8 to
  // UTF-8 is copied as it stands, without replacing invalid parts.
  if ((from == kCodePageUtf8) == (to == kCodePageUtf8)) return std::string(text);
  if (to == kCodePageUtf8) return TextToUtf8(text, from);
  std::string out;
  out.reserve(text.size());
  for (std::size_t at = 0; at < text.size();) {
    // U+FFFD has no byte in code page 850, so each invalid part also becomes one '?'.
    const int byte = UnicodeToCp850(NextCharacter(text, at, from));
    out += byte < 0 ? '?' : static_cast<char>(byte);
  }
  return out;
}

bool IsKnownCodePage(std::uint32_t codePage) {
  return codePage == kCodePage850 || codePage == kCodePageUtf8;
}

// Replacement comes first, so the branches see only encodable values and a bad one is written as
// EF BF BD. U+20AC takes the three-byte branch: E0|2, 80|02, 80|2C, giving E2 82 AC.
void AppendUtf8(std::string& out, char32_t c) {
  if ((c >= 0xD800 && c < 0xE000) || c > 0x10FFFF) c = kReplacementCharacter;
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

char32_t NextCharacter(std::string_view text, std::size_t& at, std::uint32_t codePage) {
  if (codePage == kCodePageUtf8) return NextUtf8(text, at);
  return Cp850ToUnicode(static_cast<unsigned char>(text[at++]));
}

std::u32string DecodeText(std::string_view text, std::uint32_t codePage) {
  std::u32string out;
  out.reserve(text.size());
  for (std::size_t at = 0; at < text.size();) out += NextCharacter(text, at, codePage);
  return out;
}

std::string TextToUtf8(std::string_view text, std::uint32_t codePage) {
  std::string out;
  // A starting size only: a code page 850 byte can grow to three bytes, as 0xB0 (U+2591) does.
  out.reserve(text.size());
  for (std::size_t at = 0; at < text.size();) AppendUtf8(out, NextCharacter(text, at, codePage));
  return out;
}

// An invalid part counts as one character, so the result equals the length of what DecodeText
// returns.
std::size_t CountCharacters(std::string_view text, std::uint32_t codePage) {
  if (codePage != kCodePageUtf8) return text.size();
  std::size_t count = 0;
  for (std::size_t at = 0; at < text.size(); ++count) NextUtf8(text, at);
  return count;
}

// The result is a view into the caller's text and lives no longer than it. Invalid parts count as
// one character each and keep their original bytes; a count beyond the end gives the whole text.
std::string_view CutToCharacters(std::string_view text, std::size_t characters,
                                 std::uint32_t codePage) {
  if (codePage != kCodePageUtf8) return text.substr(0, characters);
  std::size_t at = 0;
  for (std::size_t count = 0; count < characters && at < text.size(); ++count) NextUtf8(text, at);
  return text.substr(0, at);
}

char32_t Cp850ToUnicode(unsigned char byte) { return byte < 0x80 ? byte : kUpperHalf[byte - 0x80]; }

// Searches the upper half in byte order: U+00E9 is found at index 2 and gives 0x82. The int result
// keeps -1 distinct from byte 0xFF.
int UnicodeToCp850(char32_t character) {
  if (character < 0x80) return static_cast<int>(character);
  for (int byte = 0x80; byte < 0x100; ++byte)
    if (kUpperHalf[byte - 0x80] == character) return byte;
  return -1;
}

std::string Cp850ToUtf8(std::string_view text) { return TextToUtf8(text, kCodePage850); }

}  // namespace pm
