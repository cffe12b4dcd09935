// SPDX-License-Identifier: MIT
#include "tool/turning_characters.h"

// Compares against fixed inclusive ranges: U+009F matches, U+00A0 and ASCII controls don't.
bool TurnsText(char32_t c) {
  return (c >= 0x80 && c <= 0x9F) || c == 0x061C || c == 0x200E || c == 0x200F ||
         (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069);
}
