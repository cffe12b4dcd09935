// SPDX-License-Identifier: MIT
// GpiDeflateBitmap and GpiSaveBitmapPNG: the bitmap of a presentation space
// as a PNG image, top row first, every pel enlarged to scale x scale pels.
// Indexed bitmaps stay indexed (their colour table as the palette), so the
// 16-colour canvas needs 4 bits a pel.
#include <algorithm>
#include <cstdio>

#include "platform/gpi/internal.h"
#include "platform/helpers/png_encoder.h"
#include "platform/helpers/regular_file.h"

namespace pm {
namespace {

constexpr LONG kMaxScale = 64;

// Packs the indices of one bitmap row, each repeated scale times, at the
// bitmap's depth (1, 4 or 8 bits), leftmost pel in the highest bits. out
// holds the packed row of width * scale pels exactly.
void PackIndices(const std::uint8_t* indices, std::size_t width, std::size_t scale,
                 std::uint16_t bitCount, std::span<std::uint8_t> out) {
  if (bitCount == 8) {
    std::size_t at = 0;
    for (std::size_t x = 0; x < width; ++x)
      for (std::size_t i = 0; i < scale; ++i) out[at++] = indices[x];
    return;
  }
  if (bitCount == 4 && scale == 1) {
    // The canvas at its own size: two pels a byte.
    const std::size_t pairs = width / 2;
    for (std::size_t at = 0; at < pairs; ++at)
      out[at] = static_cast<std::uint8_t>(indices[2 * at] << 4 | indices[2 * at + 1]);
    if (width % 2 != 0) out[pairs] = static_cast<std::uint8_t>(indices[width - 1] << 4);
    return;
  }
  std::fill(out.begin(), out.end(), std::uint8_t{0});
  std::size_t bit = 0;
  for (std::size_t x = 0; x < width; ++x)
    for (std::size_t i = 0; i < scale; ++i, bit += bitCount)
      out[bit / 8] |= static_cast<std::uint8_t>(indices[x] << (8 - bitCount - bit % 8));
}

void PackRgb(const std::uint32_t* rgb, std::size_t scale, std::span<std::uint8_t> out) {
  std::size_t at = 0;
  for (std::size_t x = 0; x < out.size() / 3 / scale; ++x)
    for (std::size_t i = 0; i < scale; ++i) {
      out[at++] = static_cast<std::uint8_t>(rgb[x] >> 16);
      out[at++] = static_cast<std::uint8_t>(rgb[x] >> 8);
      out[at++] = static_cast<std::uint8_t>(rgb[x]);
    }
}

}  // namespace
}  // namespace pm

std::optional<PngImage> GpiDeflateBitmap(HPS hps, LONG scale) {
  const pm::Bitmap* bitmap = pm::SelectedBitmap(hps);
  if (!bitmap) return std::nullopt;
  return GpiDeflateBitmap(hps, scale, SIZEL{bitmap->width, bitmap->height});
}

std::optional<PngImage> GpiDeflateBitmap(HPS hps, LONG scale, SIZEL part) {
  std::optional<PngRows> rows = GpiGatherBitmapRows(hps, scale, part);
  if (!rows) return std::nullopt;
  return DeflatePngRows(std::move(*rows));
}

std::optional<PngRows> GpiGatherBitmapRows(HPS hps, LONG scale, SIZEL part) {
  const pm::Bitmap* bitmap = pm::SelectedBitmap(hps);
  if (!bitmap || scale < 1 || scale > pm::kMaxScale) return std::nullopt;
  const LONG partWidth = std::min<LONG>(part.cx, bitmap->width);
  const LONG partHeight = std::min<LONG>(part.cy, bitmap->height);
  if (partWidth <= 0 || partHeight <= 0) return std::nullopt;
  const std::uint64_t width = std::uint64_t(partWidth) * std::uint64_t(scale);
  const std::uint64_t height = std::uint64_t(partHeight) * std::uint64_t(scale);
  if (width * height > kMaxPngPels) return std::nullopt;

  PngFormat format;
  format.width = static_cast<std::uint32_t>(width);
  format.height = static_cast<std::uint32_t>(height);
  if (bitmap->Indexed()) {
    format.pels = PngPels::kIndexed;
    format.bitDepth = static_cast<std::uint8_t>(bitmap->bitCount);
    format.palette = bitmap->palette;
  }
  const auto step = static_cast<std::size_t>(scale);
  const auto columns = static_cast<std::size_t>(bitmap->width);
  const auto shownColumns = static_cast<std::size_t>(partWidth);
  // Row y from the top is bitmap row (partHeight - 1 - y / scale) from the bottom.
  return GatherPngRows(std::move(format), [&](std::uint32_t y, std::span<std::uint8_t> out) {
    const std::size_t row = static_cast<std::size_t>(partHeight) - 1 - y / step;
    if (bitmap->Indexed())
      pm::PackIndices(bitmap->indices.data() + row * columns, shownColumns, step, bitmap->bitCount,
                      out);
    else
      pm::PackRgb(bitmap->rgb.data() + row * columns, step, out);
  });
}

// FALSE without a bitmap or path, for a scale outside 1..64 or an image of
// more than 256 Mi pels, or when the file cannot be written (a file that
// was at path then stays as it was).
BOOL GpiSaveBitmapPNG(HPS hps, PCSZ path, LONG scale) {
  if (!path) return FALSE;
  const std::optional<PngImage> image = GpiDeflateBitmap(hps, scale);
  if (!image) return FALSE;
  WrittenFile file = CreateFileForWriting(path);
  if (!file) return FALSE;
  const bool written = WritePng(*image, [&file](std::span<const std::uint8_t> bytes) {
    return std::fwrite(bytes.data(), 1, bytes.size(), file.get()) == bytes.size();
  });
  // A failed write is never put at the name: the old file stays.
  return written && CloseWrittenFile(std::move(file)) ? TRUE : FALSE;
}
