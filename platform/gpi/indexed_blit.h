// SPDX-License-Identifier: MIT
// Putting indexed pels on a 32-bit image in one pass: each source pel is
// looked up in a 16-entry colour table and stored as a block of
// scale by scale target pels. Used to show a window's pels on the screen.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace pm {

// Indexed pels, one byte each (only the low four bits count), `width` per
// row, row 0 at the bottom.
struct IndexedRows {
  const std::uint8_t* pels = nullptr;
  std::int32_t width = 0;
  std::int32_t height = 0;
};

// 32-bit pels, row 0 at the top, rows `stride` pels apart.
struct ImageRows {
  std::uint32_t* pels = nullptr;
  std::ptrdiff_t stride = 0;
  std::int32_t width = 0;
  std::int32_t height = 0;
};

// A rectangle in pels: left, top edge (from the top of the image), size.
struct ImageRect {
  std::int32_t x = 0;
  std::int32_t y = 0;
  std::int32_t width = 0;
  std::int32_t height = 0;
};

using ColourTable16 = std::array<std::uint32_t, 16>;

// How rows are converted: one pel at a time, or 16 or 32 at a time with
// the processor's byte shuffles, the widest kind also storing the pels of
// scales 2 to 4 eight source pels at a time. Every kind gives the same pels.
enum class RowKernel { kPlain, kShuffle16, kShuffle32 };
// Whether this processor can run the kind.
bool RowKernelAvailable(RowKernel kernel);
// The fastest kind this processor can run.
RowKernel FastestRowKernel();

// Draws the whole source, its top row first, with its top-left pel at
// (atX, atY) of the target and every pel scale by scale (scale >= 1),
// writing only target pels inside both the target and `clip`.
void BlitIndexed(const IndexedRows& source, const ColourTable16& colours, std::int32_t scale,
                 const ImageRows& target, std::int32_t atX, std::int32_t atY, const ImageRect& clip,
                 RowKernel kernel = FastestRowKernel());

}  // namespace pm
