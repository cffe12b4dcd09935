// SPDX-License-Identifier: MIT
#include "fonts/face_list.h"

#include "fonts/fonts.h"
#include "platform/helpers/ascii.h"

// Scans the arrays of fonts.h from the front; a result is a position there, so reordering them
// changes it.
std::optional<int> FaceIndexOf(std::string_view faceName) {
  for (int face = 0; face < kFaceCount; ++face)
    if (EqualIgnoringAsciiCase(faceName, kFaceNames[face])) return face;
  return std::nullopt;
}

// Nothing is rounded to a neighbour: 140 gives 3, while 130 gives nullopt.
std::optional<int> StandardSizeIndexOf(std::int32_t decipoints) {
  for (int size = 0; size < kStandardSizeCount; ++size)
    if (kStandardSizes[size] == decipoints) return size;
  return std::nullopt;
}
