// SPDX-License-Identifier: MIT
// GpiBitBlt with four points: the target rectangle and the source rectangle,
// each given by its lower-left and upper-right corners, both inside it. The
// source is stretched (or shrunk) to the target without smoothing: each
// target pel takes the source pel it falls on, so a whole-number stretch
// turns every source pel into a square block. Clipped to both bitmaps.
#include "platform/gpi/stretch_blt.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <vector>

namespace pm {

namespace {

struct Span {
  std::int64_t low = 0;  // inclusive
  std::int64_t count = 0;
};

Span Ordered(LONG a, LONG b) {
  const std::int64_t low = std::min<std::int64_t>(a, b);
  const std::int64_t high = std::max<std::int64_t>(a, b);
  return {low, high - low + 1};
}

// The source pel, in the source bitmap, of each target pel of one axis, for
// the target pels that lie in the target bitmap and fall on a source pel in
// the source bitmap; first is the first such target pel in the bitmap.
struct AxisMap {
  std::int64_t first = 0;
  std::vector<std::int32_t> source;
};

AxisMap MapAxis(Span target, std::int64_t targetOrigin, std::int32_t targetSize, Span source,
                std::int64_t sourceOrigin, std::int32_t sourceSize) {
  AxisMap map;
  const std::int64_t from = std::max<std::int64_t>(target.low - targetOrigin, 0);
  const std::int64_t to =
      std::min<std::int64_t>(target.low - targetOrigin + target.count, targetSize);
  for (std::int64_t t = from; t < to; ++t) {
    // Spans reach 2^33 pels, so the product needs more than 64 bits.
    const __int128 step = t + targetOrigin - target.low;
    const std::int64_t s =
        source.low - sourceOrigin + static_cast<std::int64_t>(step * source.count / target.count);
    if (s < 0 || s >= sourceSize) {
      if (!map.source.empty()) break;  // the valid pels are one run
      continue;
    }
    if (map.source.empty()) map.first = t;
    map.source.push_back(static_cast<std::int32_t>(s));
  }
  return map;
}

// Target pel values for every source pel value of an indexed source.
template <typename Pel>
std::array<Pel, 256> ValueTable(const Bitmap& target, const Bitmap& source) {
  std::array<Pel, 256> table{};
  for (std::size_t i = 0; i < table.size(); ++i) {
    const std::uint32_t colour = i < source.palette.size() ? source.palette[i] : 0;
    if constexpr (sizeof(Pel) == 1) {
      table[i] = target.palette == source.palette ? static_cast<Pel>(i)
                                                  : NearestIndex(target.palette, colour);
    } else {
      table[i] = colour;
    }
  }
  return table;
}

template <typename Pel, typename SourcePel, typename ValueOf>
void StretchRows(Pel* target, const SourcePel* source, const Bitmap& targetBitmap,
                 const Bitmap& sourceBitmap, const AxisMap& columns, const AxisMap& rows,
                 ValueOf valueOf) {
  const std::size_t width = columns.source.size();
  const std::size_t targetStride = static_cast<std::size_t>(targetBitmap.width);
  const std::size_t sourceStride = static_cast<std::size_t>(sourceBitmap.width);
  const std::size_t firstColumn = static_cast<std::size_t>(columns.first);
  std::int32_t previousSourceRow = -1;
  Pel* previous = nullptr;
  for (std::size_t i = 0; i < rows.source.size(); ++i) {
    Pel* out = target + (static_cast<std::size_t>(rows.first) + i) * targetStride + firstColumn;
    const std::int32_t sourceRow = rows.source[i];
    if (sourceRow == previousSourceRow && previous != nullptr) {
      std::memcpy(out, previous, width * sizeof(Pel));
    } else {
      const SourcePel* in = source + static_cast<std::size_t>(sourceRow) * sourceStride;
      for (std::size_t x = 0; x < width; ++x) out[x] = valueOf(in[columns.source[x]]);
    }
    previous = out;
    previousSourceRow = sourceRow;
  }
}

}  // namespace

void StretchCopy(Bitmap& target, const PresentationSpace& targetPS, const Bitmap& source,
                 const PresentationSpace& sourcePS, MappedPlane& sourcePlane,
                 const POINTL* points) {
  const AxisMap columns =
      MapAxis(Ordered(points[0].x, points[1].x), targetPS.origin.x, target.width,
              Ordered(points[2].x, points[3].x), sourcePS.origin.x, source.width);
  const AxisMap rows = MapAxis(Ordered(points[0].y, points[1].y), targetPS.origin.y, target.height,
                               Ordered(points[2].y, points[3].y), sourcePS.origin.y, source.height);
  if (columns.source.empty() || rows.source.empty()) return;
  WidenForSource(target, source);

  if (source.Indexed() && target.Indexed()) {
    const auto table = ValueTable<std::uint8_t>(target, source);
    StretchRows(target.indices.data(), source.indices.data(), target, source, columns, rows,
                [&table](std::uint8_t v) { return table[v]; });
  } else if (source.Indexed()) {
    const auto table = ValueTable<std::uint32_t>(target, source);
    StretchRows(target.rgb.data(), source.indices.data(), target, source, columns, rows,
                [&table](std::uint8_t v) { return table[v]; });
  } else if (!target.Indexed()) {
    StretchRows(target.rgb.data(), source.rgb.data(), target, source, columns, rows,
                [](std::uint32_t v) { return v; });
  } else {
    const std::vector<std::uint8_t>& mapped = MappedIndices(source, sourcePlane, target.palette);
    StretchRows(target.indices.data(), mapped.data(), target, source, columns, rows,
                [](std::uint8_t v) { return v; });
  }
  target.Touch();
}

}  // namespace pm
