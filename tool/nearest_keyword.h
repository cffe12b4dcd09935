// SPDX-License-Identifier: MIT
// The keyword an author most likely meant by a word that is none.
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

// Edits that make a into b: a letter put in, taken out, changed, or two
// neighbours swapped (each letter takes part in one edit at most).
std::size_t EditDistance(std::string_view a, std::string_view b);
// The keyword nearest to word (A to Z in any case) within two edits and
// fewer edits than the keyword has letters, the first in the keyword table
// of those as near; none when no keyword is so near.
std::optional<std::string_view> NearestKeyword(std::string_view word);
