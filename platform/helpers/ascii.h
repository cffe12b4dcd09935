// SPDX-License-Identifier: MIT
// Letter case and white space as presentation files and face names use
// them: only the letters A to Z have a case, and white space is the six
// characters of the C locale. No locale takes part.
#pragma once

#include <concepts>
#include <cstdint>
#include <string>
#include <string_view>

template <std::integral C>
constexpr C AsciiLower(C c) {
  return c >= 'A' && c <= 'Z' ? static_cast<C>(c - 'A' + 'a') : c;
}

template <std::integral C>
constexpr C AsciiUpper(C c) {
  return c >= 'a' && c <= 'z' ? static_cast<C>(c - 'a' + 'A') : c;
}

// AsciiLower on each of the eight bytes of a word at once, for code that
// folds short words in one piece: the bytes A to Z, and only they, gain the
// bit 0x20. Carries stay inside their byte, since its top bit is left out
// of the sums.
constexpr std::uint64_t AsciiLowerEachByte(std::uint64_t bytes) {
  constexpr std::uint64_t kOnes = 0x0101010101010101u;
  constexpr std::uint64_t kHigh = 0x8080808080808080u;
  const std::uint64_t low7 = bytes & ~kHigh;
  const std::uint64_t fromA = low7 + kOnes * (0x80 - 'A');
  const std::uint64_t pastZ = low7 + kOnes * (0x80 - 'Z' - 1);
  const std::uint64_t upper = fromA & ~pastZ & ~bytes & kHigh;
  return bytes | (upper >> 2);
}

constexpr bool EqualIgnoringAsciiCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (AsciiLower(a[i]) != AsciiLower(b[i])) return false;
  return true;
}

inline std::string AsciiLowerCopy(std::string_view text) {
  std::string lowered(text);
  for (char& c : lowered) c = AsciiLower(c);
  return lowered;
}

inline std::string AsciiUpperCopy(std::string_view text) {
  std::string raised(text);
  for (char& c : raised) c = AsciiUpper(c);
  return raised;
}

// Blank, tab, line feed, vertical tab, form feed, carriage return. Takes a
// character or the int of a character read from a stream (EOF is none).
template <std::integral C>
constexpr bool IsAsciiWhiteSpace(C c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}
