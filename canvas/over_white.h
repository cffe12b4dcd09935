// SPDX-License-Identifier: MIT
// A page bitmap's colour with an opacity, laid over the page's white: what
// both the BMP and the PNG decoder give for a pel or a palette entry that is
// not wholly opaque.
#pragma once

#include <cstdint>

// One 8-bit channel of colour at opacity alpha (0 clear, 255 opaque) over
// white, rounded to the nearest value.
constexpr std::uint8_t OverWhite(std::uint32_t colour, std::uint32_t alpha) {
  return static_cast<std::uint8_t>((colour * alpha + 255 * (255 - alpha) + 127) / 255);
}
