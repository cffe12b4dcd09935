// SPDX-License-Identifier: MIT
// Assembling the image of a BMP file: its colour table, and its rows turned
// the layer's way (from the bottom up, 24-bit pels for 16 and 32-bit ones).
#include <algorithm>
#include <bit>

#include "canvas/over_white.h"
#include "canvas/page_bitmap.h"

namespace {

// A mask's place and width, and how a value of that width becomes 8 bits.
struct Channel {
  std::uint32_t mask = 0;
  int shift = 0;
  int bits = 0;

  explicit Channel(std::uint32_t m)
      : mask(m), shift(m ? std::countr_zero(m) : 0), bits(std::popcount(m)) {}

  std::uint32_t Of(std::uint32_t pel) const {
    if (bits == 0) return 0;
    const std::uint32_t value = (pel & mask) >> shift;
    if (bits >= 8) return value >> (bits - 8);
    const std::uint32_t top = (1u << bits) - 1;
    return (value * 255 + top / 2) / top;
  }
};

std::uint32_t PelAt(const std::uint8_t* row, std::size_t x, std::uint16_t bitCount) {
  if (bitCount == 16) return std::uint32_t{row[2 * x]} | std::uint32_t{row[2 * x + 1]} << 8;
  const std::uint8_t* p = row + 4 * x;
  return std::uint32_t{p[0]} | std::uint32_t{p[1]} << 8 | std::uint32_t{p[2]} << 16 |
         std::uint32_t{p[3]} << 24;
}

// Whether any pel has an opacity: files that leave the alpha bits all 0
// mean them unused, and are opaque.
bool AnyAlpha(const PageBitmapLayout& layout, std::span<const std::uint8_t> rows) {
  if (layout.masks[3] == 0) return false;
  const std::uint64_t stride = BitmapRowBytes(layout.width, layout.bitCount);
  for (std::uint32_t y = 0; y < layout.height; ++y)
    for (std::uint32_t x = 0; x < layout.width; ++x)
      if (PelAt(rows.data() + y * stride, x, layout.bitCount) & layout.masks[3]) return true;
  return false;
}

// 16 and 32-bit rows as 24-bit ones, from the bottom up.
std::vector<std::uint8_t> MaskedToRgb(const PageBitmapLayout& layout,
                                      std::span<const std::uint8_t> rows) {
  const Channel red(layout.masks[0]), green(layout.masks[1]), blue(layout.masks[2]);
  const Channel alpha(AnyAlpha(layout, rows) ? layout.masks[3] : 0);
  const std::size_t inStride = BitmapRowBytes(layout.width, layout.bitCount);
  const std::size_t outStride = BitmapRowBytes(layout.width, 24);
  std::vector<std::uint8_t> out(outStride * layout.height, 0);
  for (std::uint32_t y = 0; y < layout.height; ++y) {
    const std::uint8_t* in = rows.data() + y * inStride;
    const std::uint32_t outY = layout.topDown ? layout.height - 1 - y : y;
    std::uint8_t* to = out.data() + outY * outStride;
    for (std::uint32_t x = 0; x < layout.width; ++x) {
      const std::uint32_t pel = PelAt(in, x, layout.bitCount);
      const std::uint32_t a = alpha.bits ? alpha.Of(pel) : 255;
      to[std::size_t{3} * x] = OverWhite(blue.Of(pel), a);
      to[3 * x + 1] = OverWhite(green.Of(pel), a);
      to[3 * x + 2] = OverWhite(red.Of(pel), a);
    }
  }
  return out;
}

// Rows from the top down turned round in place.
void TurnRows(std::vector<std::uint8_t>& rows, std::uint32_t height) {
  const std::size_t stride = rows.size() / height;
  for (std::size_t top = 0, bottom = height - 1; top < bottom; ++top, --bottom)
    std::swap_ranges(rows.begin() + static_cast<std::ptrdiff_t>(top * stride),
                     rows.begin() + static_cast<std::ptrdiff_t>((top + 1) * stride),
                     rows.begin() + static_cast<std::ptrdiff_t>(bottom * stride));
}

}  // namespace

BitmapImage AssemblePageBitmap(const PageBitmapLayout& layout, std::span<const std::uint8_t> table,
                               std::vector<std::uint8_t> rows) {
  BitmapImage image;
  image.width = layout.width;
  image.height = layout.height;
  if (layout.bitCount == 16 || layout.bitCount == 32) {
    image.bitCount = 24;
    image.rows = MaskedToRgb(layout, rows);
    return image;
  }
  image.bitCount = layout.bitCount;
  const std::size_t entries =
      std::min<std::size_t>(layout.colours, table.size() / layout.entryLength);
  image.palette.resize(entries);
  for (std::size_t i = 0; i < entries; ++i) {
    const std::uint8_t* entry = table.data() + i * layout.entryLength;
    image.palette[i] = std::uint32_t{entry[2]} << 16 | std::uint32_t{entry[1]} << 8 | entry[0];
  }
  if (layout.topDown) TurnRows(rows, layout.height);
  image.rows = std::move(rows);
  return image;
}
