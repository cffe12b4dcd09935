// SPDX-License-Identifier: MIT
// Page bitmaps: the spreading of a photograph's colours over the canvas's
// 16 (at most 5 ms for a 640 by 480 one), and the decode of a PNG larger
// than the page, of which only the part the page shows is kept.
#include <benchmark/benchmark.h>
#include <zlib.h>

#include <cstdint>
#include <vector>

#include "canvas/page_bitmap.h"
#include "canvas/page_bitmap_colours.h"
#include "platform/colour_table.h"

namespace {

// A photograph's worth of colours: smooth shades with fine noise, so that
// nearly no two neighbours are alike.
BitmapImage Photograph(std::uint32_t width, std::uint32_t height) {
  BitmapImage image;
  image.width = width;
  image.height = height;
  image.bitCount = 24;
  const std::size_t stride = BitmapRowBytes(width, 24);
  image.rows.assign(stride * height, 0);
  std::uint32_t noise = 12345;
  for (std::uint32_t y = 0; y < height; ++y)
    for (std::uint32_t x = 0; x < width; ++x) {
      noise = noise * 1103515245u + 12345u;
      std::uint8_t* p = image.rows.data() + y * stride + 3 * x;
      p[0] = static_cast<std::uint8_t>((x * 255 / width + (noise >> 28)) & 0xFF);
      p[1] = static_cast<std::uint8_t>((y * 255 / height + (noise >> 24 & 0xF)) & 0xFF);
      p[2] = static_cast<std::uint8_t>(((x + y) * 127 / (width + height) + 64) & 0xFF);
    }
  return image;
}

void BM_DiffusePhotograph(benchmark::State& state) {
  const BitmapImage photo = Photograph(640, 480);
  for (auto _ : state) {
    BitmapImage mapped = MapToCanvasColours(photo, DefaultColourTable());
    benchmark::DoNotOptimize(mapped.rows.data());
  }
}
BENCHMARK(BM_DiffusePhotograph)->Unit(benchmark::kMillisecond);

// A bitmap of only the 16 colours: the check that leaves it as it is.
void BM_CheckBitmapOfTheSixteen(benchmark::State& state) {
  BitmapImage plain = Photograph(640, 480);
  for (std::size_t i = 0; i < plain.rows.size(); i += 3) {
    const std::uint32_t colour = DefaultColourTable()[i / 3 / 40 % 16];
    plain.rows[i] = static_cast<std::uint8_t>(colour);
    plain.rows[i + 1] = static_cast<std::uint8_t>(colour >> 8);
    plain.rows[i + 2] = static_cast<std::uint8_t>(colour >> 16);
  }
  for (auto _ : state) benchmark::DoNotOptimize(PelsNearColours(plain, DefaultColourTable()));
}
BENCHMARK(BM_CheckBitmapOfTheSixteen)->Unit(benchmark::kMillisecond);

void Put32(std::vector<std::uint8_t>& out, std::uint32_t value) {
  for (int shift = 24; shift >= 0; shift -= 8)
    out.push_back(static_cast<std::uint8_t>(value >> shift));
}

void Chunk(std::vector<std::uint8_t>& png, const char* type,
           const std::vector<std::uint8_t>& data) {
  Put32(png, static_cast<std::uint32_t>(data.size()));
  const std::size_t start = png.size();
  png.insert(png.end(), type, type + 4);
  png.insert(png.end(), data.begin(), data.end());
  Put32(png, static_cast<std::uint32_t>(
                 crc32(0, png.data() + start, static_cast<uInt>(png.size() - start))));
}

// A side by side PNG of 16-bit RGBA pels, all one colour.
std::vector<std::uint8_t> LargePng(std::uint32_t side) {
  std::vector<std::uint8_t> raw;
  const std::vector<std::uint8_t> row(std::size_t{side} * 8, 0x40);
  for (std::uint32_t y = 0; y < side; ++y) {
    raw.push_back(0);
    raw.insert(raw.end(), row.begin(), row.end());
  }
  uLongf length = compressBound(static_cast<uLong>(raw.size()));
  std::vector<std::uint8_t> deflated(length);
  compress2(deflated.data(), &length, raw.data(), static_cast<uLong>(raw.size()), 6);
  deflated.resize(length);
  std::vector<std::uint8_t> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  std::vector<std::uint8_t> header;
  Put32(header, side);
  Put32(header, side);
  header.insert(header.end(), {16, 6, 0, 0, 0});
  Chunk(png, "IHDR", header);
  Chunk(png, "IDAT", deflated);
  Chunk(png, "IEND", {});
  return png;
}

void BM_DecodeLargePng(benchmark::State& state) {
  const std::vector<std::uint8_t> png = LargePng(static_cast<std::uint32_t>(state.range(0)));
  for (auto _ : state) {
    auto decoded = DecodePageBitmap(png, png.size());
    benchmark::DoNotOptimize(&decoded);
  }
  state.counters["pels"] =
      static_cast<double>(state.range(0)) * static_cast<double>(state.range(0));
}
BENCHMARK(BM_DecodeLargePng)->Arg(2048)->Arg(8192)->Unit(benchmark::kMillisecond);

}  // namespace
