// SPDX-License-Identifier: MIT
// The format's look-ups and its number reading.
#include "presentation/format.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "platform/helpers/ascii.h"

namespace {

// Every keyword is short and in small letters, so a word is folded once
// and then compared whole.
constexpr std::size_t kLongestKeyword = 6;
static_assert(std::all_of(kKeywords.begin(), kKeywords.end(), [](std::string_view keyword) {
  return keyword.size() <= kLongestKeyword &&
         std::all_of(keyword.begin(), keyword.end(), [](char c) { return AsciiLower(c) == c; });
}));

// A word of up to kLongestKeyword characters in one number: its bytes and
// its length, so that words that differ only by trailing zero bytes differ.
constexpr std::uint64_t PackWord(std::string_view word) {
  std::uint64_t packed = static_cast<std::uint64_t>(word.size()) << 56;
  for (std::size_t i = 0; i < word.size(); ++i)
    packed |= static_cast<std::uint64_t>(static_cast<unsigned char>(word[i])) << (8 * i);
  return packed;
}

constexpr std::array<std::uint64_t, kKeywords.size()> kPackedKeywords = [] {
  std::array<std::uint64_t, kKeywords.size()> packed{};
  for (std::size_t code = 0; code < kKeywords.size(); ++code)
    packed[code] = PackWord(kKeywords[code]);
  return packed;
}();

// The code of the one keyword of each first letter and length, -1 where
// there is none: no two keywords share both.
constexpr auto kByFirstLetterAndLength = [] {
  std::array<std::array<std::int8_t, kLongestKeyword + 1>, 26> table{};
  for (auto& codes : table) codes.fill(-1);
  for (std::size_t code = 0; code < kKeywords.size(); ++code) {
    std::int8_t& slot =
        table[static_cast<std::size_t>(kKeywords[code].front() - 'a')][kKeywords[code].size()];
    if (slot >= 0) throw "two keywords share their first letter and length";
    slot = static_cast<std::int8_t>(code);
  }
  return table;
}();

constexpr bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The bits each byte sets among the letters: a table per set, so that an
// argument is read one look-up a character.
template <std::size_t kCount>
constexpr std::array<std::uint16_t, 256> LetterBitsOf(const std::array<LetterBit, kCount>& letters) {
  std::array<std::uint16_t, 256> bits{};
  for (int c = 0; c < 256; ++c) {
    for (const LetterBit& entry : letters) {
      if (AsciiUpper(c) == entry.letter) bits[static_cast<std::size_t>(c)] |= entry.bit;
    }
  }
  return bits;
}
constexpr auto kTypeBitsOfByte = LetterBitsOf(kTypeLetters);
constexpr auto kFxBitsOfByte = LetterBitsOf(kFxLetters);

std::uint16_t ParseLetters(std::string_view argument,
                           const std::array<std::uint16_t, 256>& bitsOf) {
  std::uint16_t bits = 0;
  for (char c : argument) bits |= bitsOf[static_cast<unsigned char>(c)];
  return bits;
}

}  // namespace

NumberScan ScanNumber(std::string_view text, std::size_t from) {
  NumberScan scan;
  std::size_t at = std::min(from, text.size());
  while (at < text.size() && IsAsciiWhiteSpace(text[at])) ++at;
  if (at < text.size() && (text[at] == '+' || text[at] == '-')) {
    scan.negative = text[at] == '-';
    ++at;
  }
  std::uint32_t wrapped = 0;
  while (at < text.size() && IsDigit(text[at])) {
    const auto digit = static_cast<std::uint32_t>(text[at] - '0');
    scan.hasDigits = true;
    scan.magnitude = std::min(kNumberSaturation, scan.magnitude * 10 + digit);
    wrapped = wrapped * 10u + digit;
    ++at;
  }
  if (scan.negative) wrapped = 0u - wrapped;
  scan.value = static_cast<std::int32_t>(wrapped);
  scan.end = scan.hasDigits ? at : from;
  return scan;
}

namespace {

// The bytes of a word of 1 to 8 characters in one number, the first in the
// lowest byte: two loads that may overlap, so that no byte outside the word
// is read.
template <typename Part>
std::uint64_t LoadOverlapping(const char* data, std::size_t size) {
  Part low;
  Part high;
  std::memcpy(&low, data, sizeof low);
  std::memcpy(&high, data + size - sizeof high, sizeof high);
  return std::uint64_t{low} | (std::uint64_t{high} << (8 * (size - sizeof high)));
}

std::uint64_t LoadWord(std::string_view word) {
  const std::size_t size = word.size();
  if (size >= 4) return LoadOverlapping<std::uint32_t>(word.data(), size);
  if (size >= 2) return LoadOverlapping<std::uint16_t>(word.data(), size);
  return static_cast<unsigned char>(word.front());
}

}  // namespace

int LookUpKeyword(std::string_view word) {
  if (word.empty() || word.size() > kLongestKeyword) return kUnknownKeyword;
  const std::uint64_t folded = AsciiLowerEachByte(LoadWord(word));
  const auto first = static_cast<unsigned char>(folded & 0xFF);
  if (first < 'a' || first > 'z') return kUnknownKeyword;
  // The first letter and the length leave at most one keyword, compared in
  // one piece (its bytes and its length, as PackWord packs them).
  const std::int8_t code = kByFirstLetterAndLength[first - 'a'][word.size()];
  if (code < 0) return kUnknownKeyword;
  const std::uint64_t packed = folded | (static_cast<std::uint64_t>(word.size()) << 56);
  return kPackedKeywords[static_cast<std::uint8_t>(code)] == packed ? code : kUnknownKeyword;
}

std::uint16_t ParseTypeBits(std::string_view argument) {
  return ParseLetters(argument, kTypeBitsOfByte);
}

std::uint16_t ParseFxBits(std::string_view argument) {
  return ParseLetters(argument, kFxBitsOfByte);
}

bool IsColourName(std::string_view argument) {
  return std::any_of(kColours.begin(), kColours.end(), [argument](const ColourName& colour) {
    return EqualIgnoringAsciiCase(argument, colour.name);
  });
}

std::int32_t LookUpColour(std::string_view argument) {
  for (const ColourName& colour : kColours) {
    if (EqualIgnoringAsciiCase(argument, colour.name)) return colour.index;
  }
  return CLR_BLACK;
}

std::int32_t ParseNumber(std::string_view argument) { return ScanNumber(argument).value; }
