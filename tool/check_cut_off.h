// SPDX-License-Identifier: MIT
// The check's rule for lines the page cuts off: a line placed as the
// renderer places it whose text box reaches beyond the left or right side of
// the page the window shows, or below its bottom.
#pragma once

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "tool/diagnostics.h"

struct Line;
struct Sheet;

// A warning for each such line of the sheets, at the line of its entry in
// the file (entryLineOf), saying by how many pels it is cut off on each side.
std::vector<Diagnostic> CutOffLines(
    const std::vector<const Sheet*>& sheets,
    const std::unordered_map<const Line*, std::uint32_t>& entryLineOf);
