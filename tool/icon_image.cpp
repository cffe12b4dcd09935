// SPDX-License-Identifier: MIT
// Icon masks to RGBA pels.
#include "tool/icon_image.h"

#include <array>

namespace {

constexpr int kIconSize = 32;

struct PelColour {
  std::uint8_t value;  // grey level
  std::uint8_t alpha;
};

// Indexed by AND bit * 2 + XOR bit.
constexpr std::array<PelColour, 4> kMaskColours = {{
    {0x00, 0xFF},  // black
    {0xFF, 0xFF},  // white
    {0x00, 0x00},  // transparent
    {0x00, 0xFF},  // inverting, drawn black
}};

}  // namespace

std::vector<std::uint8_t> IconRgba(const PointerTemplate& icon, int scale) {
  if (scale < 1) return {};
  const int side = kIconSize * scale;
  std::vector<std::uint8_t> rgba(static_cast<std::size_t>(side) * static_cast<std::size_t>(side) *
                                 4);
  std::size_t at = 0;
  for (int y = 0; y < side; ++y) {
    // The masks run from the bottom row up; the leftmost pel is bit 31.
    const int maskRow = kIconSize - 1 - y / scale;
    for (int x = 0; x < side; ++x) {
      const int bit = kIconSize - 1 - x / scale;
      const unsigned andBit = (icon.andMask[maskRow] >> bit) & 1U;
      const unsigned xorBit = (icon.xorMask[maskRow] >> bit) & 1U;
      const PelColour colour = kMaskColours[andBit * 2 + xorBit];
      rgba[at++] = colour.value;
      rgba[at++] = colour.value;
      rgba[at++] = colour.value;
      rgba[at++] = colour.alpha;
    }
  }
  return rgba;
}
