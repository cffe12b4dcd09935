// SPDX-License-Identifier: MIT
// Which characters the installed fonts can draw: a text draws a
// missing-glyph box only for a character no installed font has.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace pm {

// The first character of the text (decoded by the code page, 850 or 1208)
// that no installed font has; nothing when every character has a glyph
// somewhere.
std::optional<char32_t> FirstCharacterNoFontHas(std::string_view text, std::uint32_t codePage);

}  // namespace pm
