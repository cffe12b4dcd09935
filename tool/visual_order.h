// SPDX-License-Identifier: MIT
// The order in which a line's characters are shown from left to right when
// it holds right-to-left script (Hebrew, Arabic): a light form of the
// bidirectional rule with the levels of one paragraph and no embeddings.
// The line's direction is that of its first strong character; runs of the
// other direction (and numbers in right-to-left text) keep their own order;
// a neutral between two runs of one direction takes it, else the line's;
// brackets in right-to-left runs are mirrored. Arabic letters are not joined.
#pragma once

#include <string>
#include <string_view>

// Whether the line reads from right to left (its first strong character is
// of a right-to-left script).
bool ReadsRightToLeft(std::u32string_view line);
// The characters in the order shown from left to right; the line itself
// when it holds no right-to-left character.
std::u32string VisualOrder(std::u32string_view line);
