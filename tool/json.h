// Small JSON helpers for the dump: strings escaped by the rules of JSON, and
// the 8-bit text of presentation files (code page 850) as JSON strings.
#pragma once

#include <string>
#include <string_view>

// The UTF-8 text as a JSON string literal, quotes included: quote and
// backslash escaped, control characters as \u00XX.
std::string JsonString(std::string_view utf8);
// The code page 850 text as a JSON string literal.
std::string JsonCp850String(std::string_view cp850);
