// SPDX-License-Identifier: MIT
// What a client's part of the window's backing store holds after a paint
// put there at once, when that paint was one colour with a whole-number
// stretch of an indexed bitmap over it (presenting mode's black and page).
// The next paint of the same kind, placed the same way, changes the store
// only where the stretch's source rows changed, so those rows are found
// from the source alone: no scaled row is made or compared for the rest.
#pragma once

#include <cstdint>
#include <cstring>
#include <optional>
#include <utility>
#include <vector>

#include "platform/gpi/deferred_copy.h"
#include "platform/gpi/indexed_blit.h"
#include "platform/gpi/internal.h"

namespace pm::win {

// Where two rows of `count` pels differ: from the first differing pel to
// one past the last; none when they are the same. The ends are sought
// eight bytes at a time: a changed row of a sheet is mostly alike.
template <typename Pel>
std::optional<std::pair<std::size_t, std::size_t>> DifferingSpan(const Pel* a, const Pel* b,
                                                                 std::size_t count) {
  const auto* x = reinterpret_cast<const unsigned char*>(a);
  const auto* y = reinterpret_cast<const unsigned char*>(b);
  const auto word = [](const unsigned char* at) {
    std::uint64_t value;
    std::memcpy(&value, at, sizeof value);
    return value;
  };
  const std::size_t bytes = count * sizeof(Pel);
  std::size_t first = 0;
  while (bytes - first >= 8 && word(x + first) == word(y + first)) first += 8;
  while (first < bytes && x[first] == y[first]) ++first;
  if (first == bytes) return std::nullopt;
  std::size_t last = bytes;
  while (last - first >= 8 && word(x + last - 8) == word(y + last - 8)) last -= 8;
  while (x[last - 1] == y[last - 1]) --last;
  return std::pair{first / sizeof(Pel), (last + sizeof(Pel) - 1) / sizeof(Pel)};
}

// Everything of such a paint but the pels of the stretch's source.
struct StretchFrame {
  std::int32_t width = 0;  // the paint bitmap's size
  std::int32_t height = 0;
  std::uint32_t fill = 0;  // the index every pel outside the stretch holds
  ColourTable16 colours{};
  bool stretched = false;  // span holds only then
  StretchSpan span;
  bool operator==(const StretchFrame&) const = default;
};

StretchFrame FrameOf(const Bitmap& bitmap, std::uint32_t fill, const ColourTable16& colours,
                     const ScaledCopy* stretch);

struct ShownFrame {
  StretchFrame frame;
  std::int32_t storeX = 0;  // the bitmap's top-left pel in the store
  std::int32_t storeY = 0;
  std::int64_t storeKey = 0;       // the store image's key as the paint left it
  std::vector<std::uint8_t> span;  // the stretch's source pels shown, bottom row first
};

// Copies the stretch's source pels (the span only) into `span`.
void KeepSpan(const Bitmap& source, const StretchFrame& frame, std::vector<std::uint8_t>& span);

// The rectangles of the paint bitmap (top-left origin) where a paint of
// the frame `shown` holds, with the source's pels now, shows other pels:
// one per run of source rows that differ from the kept span, as wide as
// their differences, each source pel a block of scale by scale pels, cut
// to the bitmap. The rows that differ are taken into the kept span as they
// are found, so it holds the source's span afterwards. The source must
// have the span the frame names.
std::vector<ImageRect> ChangedByStretch(ShownFrame& shown, const Bitmap& source);

}  // namespace pm::win
