// SPDX-License-Identifier: MIT
// Icons and pointers drawn as text: 32 rows of 32 characters, top row first,
// turned at compile time into the AND and XOR masks of a PointerTemplate.
//   '.' transparent   '#' black   'o' white   '~' inverting
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "platform/resources.h"

inline constexpr int kPictureSize = 32;

using PictureRows = std::array<std::string_view, kPictureSize>;

struct PelMasks {
  std::uint32_t andBit;
  std::uint32_t xorBit;
};

// The mask bits of one picture character. Any other character, or a row of
// the wrong length, is not a constant expression and so fails the build.
constexpr PelMasks MasksOfPel(char pel) {
  switch (pel) {
    case '.': return {1, 0};
    case '#': return {0, 0};
    case 'o': return {0, 1};
    case '~': return {1, 1};
  }
  throw "picture character must be one of . # o ~";
}

constexpr PointerTemplate MakePointerTemplate(ULONG id, std::string_view type, USHORT xHotspot,
                                              USHORT yHotspot, const PictureRows& rows) {
  if (type.size() != 2) throw "resource type must have two letters";
  PointerTemplate picture{id, {type[0], type[1], '\0'}, xHotspot, yHotspot, {}, {}};
  for (int row = 0; row < kPictureSize; ++row) {
    const std::string_view text = rows[row];
    if (text.size() != kPictureSize) throw "picture row must have 32 characters";
    // The masks run from the bottom row up; the first character is bit 31.
    const int maskRow = kPictureSize - 1 - row;
    std::uint32_t andRow = 0;
    std::uint32_t xorRow = 0;
    for (int column = 0; column < kPictureSize; ++column) {
      const PelMasks masks = MasksOfPel(text[column]);
      andRow |= masks.andBit << (kPictureSize - 1 - column);
      xorRow |= masks.xorBit << (kPictureSize - 1 - column);
    }
    picture.andMask[maskRow] = andRow;
    picture.xorMask[maskRow] = xorRow;
  }
  return picture;
}
