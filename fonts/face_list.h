// SPDX-License-Identifier: MIT
// Look-ups in the face list and the standard sizes.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

// The face index of faceName, compared whole and without regard to the case
// of A to Z; none for a name that is none of the five faces.
std::optional<int> FaceIndexOf(std::string_view faceName);
// The index of the standard size equal to decipoints; none for others.
std::optional<int> StandardSizeIndexOf(std::int32_t decipoints);
