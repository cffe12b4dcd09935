// SPDX-License-Identifier: MIT
// The one PNG encoder: rows are compressed once into the image data of a
// PNG file, which serves the file itself (written to any sink) and the
// image of a PDF page (the same bytes under a PNG predictor).
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <vector>

#include "platform/pm_types.h"

enum class PngPels : std::uint8_t {
  kIndexed,  // palette indices of 1, 2, 4 or 8 bits, leftmost pel in the highest bits
  kRgb,      // red, green, blue, 8 bits each
  kRgba,     // red, green, blue, alpha, 8 bits each
};

struct PngFormat {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  PngPels pels = PngPels::kRgb;
  std::uint8_t bitDepth = 8;           // bits per index or per sample
  std::vector<std::uint32_t> palette;  // 0x00RRGGBB, kIndexed only
};

struct PngImage {
  PngFormat format;
  // A zlib stream of the rows from the top down, each a filter type byte
  // (0, none) and PngRowBytes bytes of pels.
  std::vector<std::uint8_t> deflated;
};

// Largest image the encoder takes, in pels.
inline constexpr std::uint64_t kMaxPngPels = std::uint64_t{256} * 1024 * 1024;

// Bytes of one row's pels, without the filter type byte.
std::size_t PngRowBytes(const PngFormat& format);
// Whether the format can be encoded: sizes 1 to the bound, a bit depth the
// kind of pels has, 1 to 2^bitDepth palette entries for indexed pels.
bool PngFormatFits(const PngFormat& format);

// Fills out (PngRowBytes long) with row y, counted from the top.
using PngRowSource = std::function<void(std::uint32_t y, std::span<std::uint8_t> out)>;

// The rows of an image as the compressor takes them, all in one block: from
// the top down, each a filter type byte (0, none) and PngRowBytes bytes of
// pels. Gathering them is quick; compressing them is the costly half, which
// needs nothing but this record and so may run on any thread.
struct PngRows {
  PngFormat format;
  std::vector<std::uint8_t> bytes;
};
// Every row of the format from rows; nothing for a format that does not fit.
std::optional<PngRows> GatherPngRows(PngFormat format, const PngRowSource& rows);
// libdeflate's level 2: on the 16-colour canvas it compresses within a
// seventh of the best level at a fraction of its time (a third faster than
// zlib's level 2, and its output 15 % smaller), so hundreds of sheets export
// in a fraction of a second.
inline constexpr int kPngDeflateLevel = 2;
// The level for small images that are made once and kept (icons).
inline constexpr int kPngSmallestLevel = 9;

// Compresses the gathered rows in one piece at the level (libdeflate's, 1
// to 12); nothing for a format that does not fit or a compression failure.
std::optional<PngImage> DeflatePngRows(PngRows rows, int level = kPngDeflateLevel);
// Gathers and compresses every row of the format.
std::optional<PngImage> DeflatePngRows(PngFormat format, const PngRowSource& rows,
                                       int level = kPngDeflateLevel);

// Takes the next bytes of a file; false when they cannot be written.
using ByteSink = std::function<bool(std::span<const std::uint8_t> bytes)>;
// Writes the PNG file of the image to sink: signature, IHDR, PLTE for
// indexed pels, one IDAT, IEND. False when the sink fails or the format does
// not fit.
bool WritePng(const PngImage& image, const ByteSink& sink);

// The bitmap selected in hps as a PNG image, every pel enlarged to scale by
// scale pels: indexed bitmaps keep their indices and colour table, 24-bit
// ones become RGB. Nothing without a bitmap, for a scale outside 1..64 or an
// image beyond kMaxPngPels.
std::optional<PngImage> GpiDeflateBitmap(HPS hps, LONG scale);
// The same of the bitmap's part of part.cx by part.cy pels from its lower-left
// corner (clipped to the bitmap); nothing for an empty part.
std::optional<PngImage> GpiDeflateBitmap(HPS hps, LONG scale, SIZEL part);
// The rows of that image, not yet compressed (DeflatePngRows compresses
// them), so that the bitmap may be drawn on while they are.
std::optional<PngRows> GpiGatherBitmapRows(HPS hps, LONG scale, SIZEL part);
