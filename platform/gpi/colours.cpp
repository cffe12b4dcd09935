// SPDX-License-Identifier: MIT
// Colour indices of the default colour table, their RGB values, and how a
// colour becomes the pel value of a bitmap of any depth.
#include "platform/colour_table.h"
#include "platform/gpi/internal.h"

namespace pm {

const std::uint32_t kDefaultPalette[16] = {
    0xFFFFFF,  // CLR_BACKGROUND
    0x0000FF,  // CLR_BLUE
    0xFF0000,  // CLR_RED
    0xFF00FF,  // CLR_PINK
    0x00FF00,  // CLR_GREEN
    0x00FFFF,  // CLR_CYAN
    0xFFFF00,  // CLR_YELLOW
    0x000000,  // CLR_NEUTRAL
    0x808080,  // CLR_DARKGRAY
    0x000080,  // CLR_DARKBLUE
    0x800000,  // CLR_DARKRED
    0x800080,  // CLR_DARKPINK
    0x008000,  // CLR_DARKGREEN
    0x008080,  // CLR_DARKCYAN
    0x808000,  // CLR_BROWN
    0xCCCCCC,  // CLR_PALEGRAY
};

std::uint32_t ColourToRGB(LONG colour) {
  if (colour == CLR_WHITE) return 0xFFFFFF;
  if (colour >= 0 && colour <= CLR_PALEGRAY) return kDefaultPalette[colour];
  return 0x000000;  // CLR_BLACK, and anything unknown
}

namespace {
// What GpiQueryColor answers for a bad presentation space.
constexpr LONG kColourError = -255;

bool IsColourIndex(LONG colour) { return colour >= CLR_WHITE && colour <= CLR_PALEGRAY; }

std::uint32_t SquaredDistance(std::uint32_t a, std::uint32_t b) {
  const int dr = static_cast<int>(a >> 16 & 0xFF) - static_cast<int>(b >> 16 & 0xFF);
  const int dg = static_cast<int>(a >> 8 & 0xFF) - static_cast<int>(b >> 8 & 0xFF);
  const int db = static_cast<int>(a & 0xFF) - static_cast<int>(b & 0xFF);
  return static_cast<std::uint32_t>(dr * dr + dg * dg + db * db);
}
}  // namespace

std::uint8_t NearestIndex(const std::vector<std::uint32_t>& palette, std::uint32_t rgb) {
  std::uint8_t best = 0;
  std::uint32_t bestDistance = UINT32_MAX;
  const std::size_t entries = palette.size() < 256 ? palette.size() : 256;
  for (std::size_t i = 0; i < entries; ++i) {
    const std::uint32_t distance = SquaredDistance(palette[i], rgb);
    if (distance < bestDistance) {
      bestDistance = distance;
      best = static_cast<std::uint8_t>(i);
      if (distance == 0) break;
    }
  }
  return best;
}

std::uint32_t PelValueFor(const Bitmap& bitmap, LONG colour) {
  const std::uint32_t rgb = ColourToRGB(colour);
  return bitmap.Indexed() ? NearestIndex(bitmap.palette, rgb) : rgb;
}

}  // namespace pm

BOOL GpiSetColor(HPS hps, LONG colour) {
  pm::PresentationSpace* ps = pm::LookUpPS(hps);
  if (!ps || !pm::IsColourIndex(colour)) return FALSE;
  ps->colour = colour;
  return TRUE;
}

LONG GpiQueryColor(HPS hps) {
  const pm::PresentationSpace* ps = pm::LookUpPS(hps);
  return ps ? ps->colour : pm::kColourError;
}

std::span<const std::uint32_t, 16> DefaultColourTable() {
  return std::span<const std::uint32_t, 16>(pm::kDefaultPalette);
}
