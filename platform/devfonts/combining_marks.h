// SPDX-License-Identifier: MIT
// Combining marks: characters drawn over the character before them (their
// base), taking no room on the line of their own.
#pragma once

namespace pm {

// Whether the character is a nonspacing combining mark of the blocks text
// commonly uses: the combining diacritical marks (with their extended and
// supplement blocks, those for symbols and the half marks) and the marks of
// Cyrillic, Hebrew and Arabic.
bool IsCombiningMark(char32_t character);

}  // namespace pm
