// SPDX-License-Identifier: MIT
// Page bitmap colours to the canvas's 16, by error diffusion.
#include "canvas/page_bitmap_colours.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <vector>

namespace {

// How far a channel may be from one of the colours and still mean it.
constexpr int kNearSteps = 8;

// The pel value at x of a row of a 1, 4 or 8-bit image.
std::uint32_t IndexAt(const std::uint8_t* row, std::uint32_t x, std::uint16_t bitCount) {
  switch (bitCount) {
    case 1: return row[x / 8] >> (7 - x % 8) & 1;
    case 4: return x % 2 != 0 ? row[x / 2] & 0x0F : row[x / 2] >> 4;
    default: return row[x];
  }
}

// The colour of pel x of a row, 0x00RRGGBB; values beyond the table are black.
std::uint32_t ColourAt(const BitmapImage& image, const std::uint8_t* row, std::uint32_t x) {
  if (image.bitCount == 24) {
    const std::uint8_t* p = row + 3 * std::size_t{x};
    return std::uint32_t{p[2]} << 16 | std::uint32_t{p[1]} << 8 | p[0];
  }
  const std::uint32_t index = IndexAt(row, x, image.bitCount);
  return index < image.palette.size() ? image.palette[index] & 0xFFFFFF : 0;
}

// Which of the 16 colours each value of a channel is within kNearSteps of,
// a bit each: a colour is near one of them when all three channels are.
struct NearColours {
  std::array<std::uint16_t, 256> red{}, green{}, blue{};

  explicit NearColours(std::span<const std::uint32_t, 16> colours) {
    for (int value = 0; value < 256; ++value)
      for (std::size_t i = 0; i < 16; ++i) {
        const auto near = [&](int shift) {
          const int difference = value - static_cast<int>(colours[i] >> shift & 0xFF);
          return difference <= kNearSteps && difference >= -kNearSteps;
        };
        const auto bit = static_cast<std::uint16_t>(1u << i);
        const auto v = static_cast<std::size_t>(value);
        if (near(16)) red[v] |= bit;
        if (near(8)) green[v] |= bit;
        if (near(0)) blue[v] |= bit;
      }
  }

  // The first of the colours that colour is near, or -1: a tool that saves
  // a palette slightly off (or rounds it) still means that colour.
  int Of(std::uint32_t colour) const {
    const unsigned all = red[colour >> 16 & 0xFF] & green[colour >> 8 & 0xFF] & blue[colour & 0xFF];
    return all == 0 ? -1 : std::countr_zero(all);
  }
};

// The 16 colours by channel, and the nearest of them to every colour of 5
// bits a channel (by squared distance from the middle of its cell, the
// first of equals): the error of the choice is carried on like any other.
struct Channels {
  std::array<int, 16> red{}, green{}, blue{};
  std::vector<std::uint8_t> nearest;

  explicit Channels(std::span<const std::uint32_t, 16> colours)
      : nearest(std::size_t{32} * 32 * 32) {
    for (std::size_t i = 0; i < 16; ++i) {
      red[i] = static_cast<int>(colours[i] >> 16 & 0xFF);
      green[i] = static_cast<int>(colours[i] >> 8 & 0xFF);
      blue[i] = static_cast<int>(colours[i] & 0xFF);
    }
    for (int r = 0; r < 32; ++r)
      for (int g = 0; g < 32; ++g)
        for (int b = 0; b < 32; ++b) {
          int best = 0;
          int bestDistance = INT32_MAX;
          for (int i = 0; i < 16; ++i) {
            const auto at = static_cast<std::size_t>(i);
            const int dr = 8 * r + 4 - red[at], dg = 8 * g + 4 - green[at],
                      db = 8 * b + 4 - blue[at];
            const int distance = dr * dr + dg * dg + db * db;
            if (distance < bestDistance) {
              bestDistance = distance;
              best = i;
            }
          }
          nearest[static_cast<std::size_t>(r << 10 | g << 5 | b)] = static_cast<std::uint8_t>(best);
        }
  }

  int Nearest(int r, int g, int b) const {
    return nearest[static_cast<std::size_t>((r >> 3) << 10 | (g >> 3) << 5 | (b >> 3))];
  }
};

// A channel with the error carried to it (in sixteenths), within 0..255.
int WithError(int value, int error) { return std::clamp(value + ((error + 8) >> 4), 0, 255); }

}  // namespace

bool PelsNearColours(const BitmapImage& image, std::span<const std::uint32_t, 16> colours) {
  const std::size_t stride = BitmapRowBytes(image.width, image.bitCount);
  const NearColours near(colours);
  std::array<bool, 256> indexWithin{};
  if (image.bitCount != 24)
    for (std::size_t i = 0; i < indexWithin.size(); ++i)
      indexWithin[i] = near.Of(i < image.palette.size() ? image.palette[i] & 0xFFFFFF : 0) >= 0;
  std::uint32_t lastWithin = colours[0];
  for (std::uint32_t y = 0; y < image.height; ++y) {
    const std::uint8_t* row = image.rows.data() + y * stride;
    for (std::uint32_t x = 0; x < image.width; ++x) {
      if (image.bitCount != 24) {
        if (!indexWithin[IndexAt(row, x, image.bitCount)]) return false;
        continue;
      }
      const std::uint32_t colour = ColourAt(image, row, x);
      if (colour == lastWithin) continue;
      if (near.Of(colour) < 0) return false;
      lastWithin = colour;
    }
  }
  return true;
}

BitmapImage DiffuseToColours(const BitmapImage& image, std::span<const std::uint32_t, 16> colours) {
  BitmapImage out;
  out.width = image.width;
  out.height = image.height;
  out.bitCount = 4;
  out.palette.assign(colours.begin(), colours.end());
  const std::size_t inStride = BitmapRowBytes(image.width, image.bitCount);
  const std::size_t outStride = BitmapRowBytes(image.width, 4);
  out.rows.assign(outStride * image.height, 0);
  const Channels channels(colours);
  const NearColours near(colours);

  // The error carried to this row and the next, three channels a pel, with
  // a pel of margin at each end so that no edge needs a test.
  const std::size_t span = 3 * (std::size_t{image.width} + 2);
  std::vector<int> here(span, 0), below(span, 0);
  for (std::uint32_t fromTop = 0; fromTop < image.height; ++fromTop) {
    const std::uint32_t y = image.height - 1 - fromTop;
    const std::uint8_t* row = image.rows.data() + y * inStride;
    std::uint8_t* to = out.rows.data() + y * outStride;
    const bool rightward = fromTop % 2 == 0;
    const std::ptrdiff_t ahead = rightward ? 3 : -3;
    std::fill(below.begin(), below.end(), 0);
    for (std::uint32_t i = 0; i < image.width; ++i) {
      const std::uint32_t x = rightward ? i : image.width - 1 - i;
      const std::size_t at = 3 * (std::size_t{x} + 1);
      const std::uint32_t colour = ColourAt(image, row, x);
      // A colour that means one of the 16 is that one, whatever error came
      // to it, and carries none on: flat areas and lines stay clean.
      if (const int meant = near.Of(colour); meant >= 0) {
        to[x / 2] |= static_cast<std::uint8_t>(x % 2 != 0 ? meant : meant << 4);
        continue;
      }
      const int r = WithError(static_cast<int>(colour >> 16 & 0xFF), here[at]);
      const int g = WithError(static_cast<int>(colour >> 8 & 0xFF), here[at + 1]);
      const int b = WithError(static_cast<int>(colour & 0xFF), here[at + 2]);
      const int index = channels.Nearest(r, g, b);
      to[x / 2] |= static_cast<std::uint8_t>(x % 2 != 0 ? index : index << 4);
      const int errors[3] = {r - channels.red[static_cast<std::size_t>(index)],
                             g - channels.green[static_cast<std::size_t>(index)],
                             b - channels.blue[static_cast<std::size_t>(index)]};
      for (std::size_t c = 0; c < 3; ++c) {
        const int e = errors[c];
        here[static_cast<std::size_t>(static_cast<std::ptrdiff_t>(at + c) + ahead)] += 7 * e;
        below[static_cast<std::size_t>(static_cast<std::ptrdiff_t>(at + c) - ahead)] += 3 * e;
        below[at + c] += 5 * e;
        below[static_cast<std::size_t>(static_cast<std::ptrdiff_t>(at + c) + ahead)] += e;
      }
    }
    std::swap(here, below);
  }
  return out;
}

BitmapImage MapToCanvasColours(BitmapImage image, std::span<const std::uint32_t, 16> colours) {
  if (PelsNearColours(image, colours)) return image;
  return DiffuseToColours(image, colours);
}
