// SPDX-License-Identifier: MIT
// Small JSON helpers for the dump: strings escaped by the rules of JSON, and
// the texts of presentation files (code page 850 or UTF-8) as JSON strings.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// The UTF-8 text as a JSON string literal, quotes included: quote and
// backslash escaped, control characters as \u00XX, characters that turn or
// hide the text around them (TurnsText) as \uXXXX; everything else byte
// for byte.
std::string JsonString(std::string_view utf8);
// The text of the code page (850 or 1208) as a JSON string literal of
// valid UTF-8; bytes that are no valid UTF-8 of a UTF-8 text become U+FFFD.
std::string JsonTextString(std::string_view text, std::uint16_t codePage);
