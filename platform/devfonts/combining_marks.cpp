// SPDX-License-Identifier: MIT
#include "platform/devfonts/combining_marks.h"

#include <algorithm>
#include <array>
#include <iterator>

namespace pm {
namespace {

struct Range {
  char32_t first, last;
};

// Sorted, not overlapping.
constexpr std::array<Range, 18> kMarks{{
    {0x0300, 0x036F},  // combining diacritical marks
    {0x0483, 0x0489},  // Cyrillic
    {0x0591, 0x05BD},  // Hebrew points and accents
    {0x05BF, 0x05BF},
    {0x05C1, 0x05C2},
    {0x05C4, 0x05C5},
    {0x05C7, 0x05C7},
    {0x0610, 0x061A},  // Arabic
    {0x064B, 0x065F},
    {0x0670, 0x0670},
    {0x06D6, 0x06DC},
    {0x06DF, 0x06E4},
    {0x06E7, 0x06E8},
    {0x06EA, 0x06ED},
    {0x1AB0, 0x1AFF},  // combining diacritical marks extended
    {0x1DC0, 0x1DFF},  // supplement
    {0x20D0, 0x20FF},  // for symbols
    {0xFE20, 0xFE2F},  // half marks
}};

}  // namespace

bool IsCombiningMark(char32_t character) {
  if (character < kMarks.front().first) return false;
  const auto after = std::upper_bound(kMarks.begin(), kMarks.end(), character,
                                      [](char32_t c, const Range& r) { return c < r.first; });
  return std::prev(after)->last >= character;
}

}  // namespace pm
