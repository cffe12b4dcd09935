// SPDX-License-Identifier: MIT
// The pels of a 32 by 32 icon (AND and XOR masks) as RGBA, for a PNG icon.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/resources.h"

// The icon scaled up by a whole factor, rows from the top down, 4 bytes per
// pel. AND 0 XOR 0 is opaque black, AND 0 XOR 1 opaque white, AND 1 XOR 0
// transparent; the inverting pels (AND 1 XOR 1), which need a screen to act
// on, are drawn opaque black.
std::vector<std::uint8_t> IconRgba(const PointerTemplate& icon, int scale);
