// SPDX-License-Identifier: MIT
// The default colour table of the layer's indexed bitmaps, as 0x00RRGGBB by
// colour index (CLR_BACKGROUND, CLR_BLUE, ... CLR_PALEGRAY): the colours a
// 4-bit bitmap made without a table holds.
#pragma once

#include <cstdint>
#include <span>

std::span<const std::uint32_t, 16> DefaultColourTable();
