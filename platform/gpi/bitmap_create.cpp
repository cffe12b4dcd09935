// SPDX-License-Identifier: MIT
// GpiCreateBitmap and GpiCreateBitmapFromImage: a bitmap of 1, 4, 8 or 24
// bits per pel, blank, with its pels and colour table taken from the
// caller's header and buffers, or made from a decoder's checked image.
//
// The header is read by the one info-header reader (platform/bitmap_header.h);
// only the first cbFix bytes of a header are read.
#include <cstring>
#include <optional>
#include <span>

#include "platform/bitmap_header.h"
#include "platform/gpi/internal.h"

namespace pm {
namespace {

// The header's own bytes: its cbFix first, then as many as cbFix says.
std::optional<BitmapInfoHeader> ReadDescription(const void* header) {
  const auto* bytes = static_cast<const std::uint8_t*>(header);
  std::uint32_t cbFix = 0;
  std::memcpy(&cbFix, bytes, sizeof cbFix);
  if (!IsInfoHeaderLength(cbFix)) return std::nullopt;
  return ReadBitmapInfoHeader({bytes, cbFix});
}

// Rows from the bottom up, uncompressed, in a depth and size the layer holds.
bool Acceptable(const BitmapInfoHeader& d) {
  return d.planes == 1 && d.compression == kBitmapUncompressed && !d.topDown &&
         BitmapShapeFits(d.width, d.height, d.bitCount);
}

std::size_t PaletteSize(std::uint16_t bitCount) {
  return bitCount <= 8 ? std::size_t{1} << bitCount : 0;
}

// The colour table of a bitmap that comes without one: black and white at
// 1 bit, the default colour table at 4, and at 8 the default colours
// followed by black.
std::vector<std::uint32_t> DefaultPalette(std::uint16_t bitCount) {
  std::vector<std::uint32_t> palette(PaletteSize(bitCount), 0x000000);
  if (bitCount == 1) {
    palette[1] = 0xFFFFFF;
  } else {
    for (std::size_t i = 0; i < 16 && i < palette.size(); ++i) palette[i] = kDefaultPalette[i];
  }
  return palette;
}

// The colour table that follows info's header.
std::vector<std::uint32_t> PaletteOf(const BITMAPINFO2* info, const BitmapInfoHeader& d) {
  std::size_t entries = PaletteSize(d.bitCount);
  if (d.coloursUsed != 0 && d.coloursUsed < entries) entries = d.coloursUsed;
  std::vector<std::uint32_t> palette(entries);
  const std::size_t entrySize = d.EntryLength();
  const BYTE* table = reinterpret_cast<const BYTE*>(info) + d.cbFix;
  for (std::size_t i = 0; i < entries; ++i) {
    const BYTE* entry = table + i * entrySize;
    palette[i] = std::uint32_t{entry[2]} << 16 | std::uint32_t{entry[1]} << 8 | entry[0];
  }
  return palette;
}

// Rows from the bottom up, each BitmapRowBytes long; 1 and 4 bit pels are
// packed with the leftmost pel in the highest bits, 24-bit pels are blue,
// green, red. rows holds every row.
void DecodePels(Bitmap& bitmap, std::span<const BYTE> rows) {
  const std::size_t width = static_cast<std::size_t>(bitmap.width);
  const std::size_t stride = BitmapRowBytes(width, bitmap.bitCount);
  for (std::size_t y = 0; y < static_cast<std::size_t>(bitmap.height); ++y) {
    const BYTE* row = rows.data() + y * stride;
    switch (bitmap.bitCount) {
      case 1: {
        std::uint8_t* out = bitmap.indices.data() + y * width;
        for (std::size_t x = 0; x < width; ++x) out[x] = row[x >> 3] >> (7 - (x & 7)) & 1;
        break;
      }
      case 4: {
        std::uint8_t* out = bitmap.indices.data() + y * width;
        for (std::size_t x = 0; x < width; ++x)
          out[x] = (x & 1) ? row[x >> 1] & 0x0F : row[x >> 1] >> 4;
        break;
      }
      case 8: std::memcpy(bitmap.indices.data() + y * width, row, width); break;
      default: {
        std::uint32_t* out = bitmap.rgb.data() + y * width;
        for (std::size_t x = 0; x < width; ++x) {
          const BYTE* pel = row + 3 * x;
          out[x] = std::uint32_t{pel[2]} << 16 | std::uint32_t{pel[1]} << 8 | pel[0];
        }
        break;
      }
    }
  }
}

// A bitmap of a shape that fits, with palette (ignored at 24 bits; padded
// with black to the full table of the depth) and, when rows is not empty,
// its pels.
HBITMAP MakeBitmap(std::uint32_t width, std::uint32_t height, std::uint16_t bitCount,
                   std::vector<std::uint32_t> palette, std::span<const BYTE> rows) {
  Bitmap bitmap;
  bitmap.width = static_cast<std::int32_t>(width);
  bitmap.height = static_cast<std::int32_t>(height);
  bitmap.bitCount = bitCount;
  const std::size_t pels = std::size_t{width} * height;
  if (bitmap.Indexed()) {
    // Entries the table does not hold stay black, so every pel value names
    // a palette entry.
    palette.resize(PaletteSize(bitCount), 0x000000);
    bitmap.palette = std::move(palette);
    bitmap.indices.assign(pels, 0);
  } else {
    bitmap.rgb.assign(pels, 0);
  }
  if (!rows.empty()) DecodePels(bitmap, rows);
  return AddBitmap(std::move(bitmap));
}

bool SameShape(const BitmapInfoHeader& a, const BitmapInfoHeader& b) {
  return a.width == b.width && a.height == b.height && a.bitCount == b.bitCount &&
         a.planes == b.planes && a.compression == b.compression;
}

}  // namespace
}  // namespace pm

// Without CBM_INIT the pels are 0 and an indexed bitmap has the default
// colour table of its depth. With CBM_INIT, bits must be given; info, when
// given, describes the same bitmap as header and brings the colour table
// (without it the default table is used). Returns 0 for a bad presentation
// space, an unknown header form, a depth other than 1, 4, 8 or 24, more than
// one plane, compression, or a size that is zero or beyond the layer's
// limits (kMaxBitmapSide, kMaxBitmapPels).
HBITMAP GpiCreateBitmap(HPS hps, const BITMAPINFOHEADER2* header, ULONG options, const BYTE* bits,
                        const BITMAPINFO2* info) {
  if (!pm::LookUpPS(hps) || !header) return 0;
  const std::optional<BitmapInfoHeader> d = pm::ReadDescription(header);
  if (!d || !pm::Acceptable(*d)) return 0;
  const bool init = (options & CBM_INIT) != 0;
  std::optional<BitmapInfoHeader> table;
  if (init) {
    if (!bits) return 0;
    if (info) {
      table = pm::ReadDescription(info);
      if (!table || !pm::SameShape(*d, *table)) return 0;
    }
  }
  std::vector<std::uint32_t> palette =
      table ? pm::PaletteOf(info, *table) : pm::DefaultPalette(d->bitCount);
  std::span<const BYTE> rows;
  if (init)
    rows = {bits, static_cast<std::size_t>(BitmapRowBytes(d->width, d->bitCount) * d->height)};
  return pm::MakeBitmap(d->width, d->height, d->bitCount, std::move(palette), rows);
}

HBITMAP GpiCreateBitmapFromImage(HPS hps, const BitmapImage& image) {
  if (!pm::LookUpPS(hps) || !BitmapShapeFits(image.width, image.height, image.bitCount)) return 0;
  if (image.rows.size() != BitmapRowBytes(image.width, image.bitCount) * image.height) return 0;
  if (image.palette.size() > pm::PaletteSize(image.bitCount)) return 0;
  return pm::MakeBitmap(image.width, image.height, image.bitCount, image.palette, image.rows);
}
