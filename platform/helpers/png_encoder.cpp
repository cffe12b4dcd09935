// SPDX-License-Identifier: MIT
// PNG encoding: one IDAT chunk, filter type 0 on every row, compressed by
// libdeflate (faster than zlib at its level 2 and smaller), CRCs by zlib.
#include "platform/helpers/png_encoder.h"

#include <libdeflate.h>
#include <zlib.h>

#include <array>
#include <string_view>

namespace {

constexpr std::array<std::uint8_t, 8> kSignature = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
constexpr std::uint32_t kMaxSide = 0x7FFFFFFF;  // PNG's bound on a side

struct PelKind {
  PngPels pels;
  std::uint8_t colourType;  // of IHDR
  std::uint8_t samples;     // per pel
};
constexpr std::array<PelKind, 3> kKinds = {{
    {PngPels::kIndexed, 3, 1},
    {PngPels::kRgb, 2, 3},
    {PngPels::kRgba, 6, 4},
}};

const PelKind& KindOf(PngPels pels) {
  for (const PelKind& kind : kKinds)
    if (kind.pels == pels) return kind;
  return kKinds[1];
}

void PutBigEndian(std::vector<std::uint8_t>& out, std::uint32_t value) {
  for (int shift = 24; shift >= 0; shift -= 8)
    out.push_back(static_cast<std::uint8_t>(value >> shift));
}

// One chunk: length, type, data, CRC of type and data.
bool WriteChunk(const ByteSink& sink, std::string_view type, std::span<const std::uint8_t> data) {
  std::vector<std::uint8_t> head;
  PutBigEndian(head, static_cast<std::uint32_t>(data.size()));
  head.insert(head.end(), type.begin(), type.end());
  uLong crc = crc32(0L, head.data() + 4, 4);
  // (zlib takes a null buffer as a request for the initial value.)
  if (!data.empty()) crc = crc32(crc, data.data(), static_cast<uInt>(data.size()));
  std::vector<std::uint8_t> tail;
  PutBigEndian(tail, static_cast<std::uint32_t>(crc));
  return sink(head) && (data.empty() || sink(data)) && sink(tail);
}

// Owns a libdeflate compressor, which takes a whole buffer at once.
class Deflater {
 public:
  explicit Deflater(int level) : compressor_(libdeflate_alloc_compressor(level)) {}
  ~Deflater() {
    if (compressor_ != nullptr) libdeflate_free_compressor(compressor_);
  }
  Deflater(const Deflater&) = delete;
  Deflater& operator=(const Deflater&) = delete;
  bool Open() const { return compressor_ != nullptr; }

  // All of input as one zlib stream; nothing when it does not fit its
  // bound (which it always does).
  std::optional<std::vector<std::uint8_t>> Whole(std::span<const std::uint8_t> input) {
    std::vector<std::uint8_t> out(libdeflate_zlib_compress_bound(compressor_, input.size()));
    const std::size_t size =
        libdeflate_zlib_compress(compressor_, input.data(), input.size(), out.data(), out.size());
    if (size == 0) return std::nullopt;
    out.resize(size);
    out.shrink_to_fit();
    return out;
  }

 private:
  libdeflate_compressor* compressor_;
};

}  // namespace

std::size_t PngRowBytes(const PngFormat& format) {
  const std::uint64_t bits =
      std::uint64_t{format.width} * KindOf(format.pels).samples * format.bitDepth;
  return static_cast<std::size_t>((bits + 7) / 8);
}

bool PngFormatFits(const PngFormat& format) {
  if (format.width == 0 || format.height == 0 || format.width > kMaxSide ||
      format.height > kMaxSide || std::uint64_t{format.width} * format.height > kMaxPngPels)
    return false;
  if (format.pels != PngPels::kIndexed) return format.bitDepth == 8 && format.palette.empty();
  const std::uint8_t depth = format.bitDepth;
  if (depth != 1 && depth != 2 && depth != 4 && depth != 8) return false;
  return !format.palette.empty() && format.palette.size() <= (std::size_t{1} << depth);
}

std::optional<PngRows> GatherPngRows(PngFormat format, const PngRowSource& rows) {
  if (!PngFormatFits(format) || !rows) return std::nullopt;
  const std::size_t stride = 1 + PngRowBytes(format);
  PngRows gathered;
  gathered.bytes.resize(stride * format.height);  // every filter type byte 0
  for (std::uint32_t y = 0; y < format.height; ++y)
    rows(y, std::span<std::uint8_t>(gathered.bytes.data() + y * stride + 1, stride - 1));
  gathered.format = std::move(format);
  return gathered;
}

std::optional<PngImage> DeflatePngRows(PngRows rows, int level) {
  if (!PngFormatFits(rows.format) ||
      rows.bytes.size() != (1 + PngRowBytes(rows.format)) * rows.format.height)
    return std::nullopt;
  Deflater deflater(level);
  if (!deflater.Open()) return std::nullopt;
  std::optional<std::vector<std::uint8_t>> deflated = deflater.Whole(rows.bytes);
  if (!deflated) return std::nullopt;
  return PngImage{std::move(rows.format), std::move(*deflated)};
}

std::optional<PngImage> DeflatePngRows(PngFormat format, const PngRowSource& rows, int level) {
  std::optional<PngRows> gathered = GatherPngRows(std::move(format), rows);
  if (!gathered) return std::nullopt;
  return DeflatePngRows(std::move(*gathered), level);
}

bool WritePng(const PngImage& image, const ByteSink& sink) {
  const PngFormat& format = image.format;
  if (!PngFormatFits(format) || !sink) return false;
  std::vector<std::uint8_t> header;
  PutBigEndian(header, format.width);
  PutBigEndian(header, format.height);
  // Bit depth, colour type, deflate, no filter variants, no interlace.
  header.insert(header.end(), {format.bitDepth, KindOf(format.pels).colourType, 0, 0, 0});
  if (!sink(kSignature) || !WriteChunk(sink, "IHDR", header)) return false;
  if (format.pels == PngPels::kIndexed) {
    std::vector<std::uint8_t> palette;
    for (const std::uint32_t rgb : format.palette)
      palette.insert(palette.end(),
                     {static_cast<std::uint8_t>(rgb >> 16), static_cast<std::uint8_t>(rgb >> 8),
                      static_cast<std::uint8_t>(rgb)});
    if (!WriteChunk(sink, "PLTE", palette)) return false;
  }
  return WriteChunk(sink, "IDAT", image.deflated) && WriteChunk(sink, "IEND", {});
}
