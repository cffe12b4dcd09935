// SPDX-License-Identifier: MIT
// A bitmap as a decoder has checked and taken it apart, ready for the layer
// to make it, and the largest bitmap the layer makes.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/pm_types.h"

// Largest bitmap the layer creates: at most kMaxBitmapSide pels per side and
// kMaxBitmapPels pels in all.
inline constexpr std::uint32_t kMaxBitmapSide = 32768;
inline constexpr std::uint64_t kMaxBitmapPels = std::uint64_t{64} * 1024 * 1024;

// Whether a bitmap of this size and depth (1, 4, 8 or 24 bits per pel) is
// one the layer makes.
constexpr bool BitmapShapeFits(std::uint64_t width, std::uint64_t height, std::uint64_t bitCount) {
  const bool depthKnown = bitCount == 1 || bitCount == 4 || bitCount == 8 || bitCount == 24;
  return depthKnown && width != 0 && height != 0 && width <= kMaxBitmapSide &&
         height <= kMaxBitmapSide && width * height <= kMaxBitmapPels;
}

// Bytes of one row of pels as bitmap files store them: padded to a multiple
// of 4 bytes.
constexpr std::uint64_t BitmapRowBytes(std::uint64_t width, std::uint64_t bitCount) {
  return (width * bitCount + 31) / 32 * 4;
}

struct BitmapImage {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  std::uint16_t bitCount = 0;  // 1, 4, 8 or 24
  // 0x00RRGGBB, at most 2^bitCount entries (none at 24 bits); pel values
  // beyond the table are black.
  std::vector<std::uint32_t> palette;
  // Rows from the bottom up, BitmapRowBytes each: 1 and 4 bit pels packed
  // with the leftmost pel in the highest bits, 24-bit pels blue, green, red.
  std::vector<std::uint8_t> rows;
};

// Makes a bitmap of the image in the device of hps; 0 for a bad presentation
// space or an image whose shape the layer does not make or whose rows or
// colour table do not match its shape.
HBITMAP GpiCreateBitmapFromImage(HPS hps, const BitmapImage& image);
