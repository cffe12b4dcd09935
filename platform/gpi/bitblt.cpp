// SPDX-License-Identifier: MIT
// GpiBitBlt: a pel-for-pel copy of a rectangle from the bitmap of one
// presentation space into the bitmap of another.
//
// The three points are the target's lower-left and upper-right corners and
// the source's lower-left corner. BOTH target corners lie inside the
// rectangle, so it is x2 - x1 + 1 pels wide and y2 - y1 + 1 high. The page
// background passes (0, 0) and (width - 1, height - 1) and so copies the
// whole page bitmap; the window's paint passes the update rectangle's
// exclusive right and top edges as the upper-right corner and so asks for
// one column and one row more than it needs, which clipping makes harmless
// (they fall outside the paint bitmap, or are repainted with the same pels).
// Corners given the other way round are put in order first.
//
// The copy is clipped to both bitmaps: nothing outside either is read or
// written. Each presentation space's origin places its bitmap: point (x, y)
// is bitmap pel (x - origin.x, y - origin.y). The three-point copy does not
// stretch, so the BBO_* options change nothing; the four-point form
// (stretch_blt.cpp) drops or repeats whole pels, as BBO_IGNORE asks, for
// every option but BBO_AVERAGE, which resamples by area (average_blt.cpp).
//
// Colours: into a 24-bit target every pel keeps its exact RGB; into an
// indexed target every colour becomes the nearest colour of the target's
// palette. Copies between equal palettes, and 24-bit to 24-bit, are row
// copies; other indexed sources go through a lookup table of at most 256
// entries; a 24-bit source into an indexed target is mapped once per
// (source version, target palette) into the source's cached index plane,
// from which later copies are row copies again.
// A window's paint bitmap (widensForColours) stays indexed while a copy
// brings only colours of its palette, and becomes 24-bit before one brings
// others, so what reaches the screen is never rounded.
#include <algorithm>
#include <array>
#include <cstring>
#include <limits>
#include <memory>

#include "platform/gpi/deferred_copy.h"
#include "platform/gpi/internal.h"
#include "platform/gpi/stretch_blt.h"

namespace pm {
namespace {

struct Rect {
  std::int64_t targetX = 0;
  std::int64_t targetY = 0;
  std::int64_t sourceX = 0;
  std::int64_t sourceY = 0;
  std::int64_t width = 0;
  std::int64_t height = 0;
};

// Trims one axis so that both [target, target + extent) and
// [source, source + extent) lie within their bitmaps.
void ClipAxis(std::int64_t& target, std::int64_t& source, std::int64_t& extent,
              std::int64_t targetSize, std::int64_t sourceSize) {
  const std::int64_t before = std::max({std::int64_t{0}, -target, -source});
  target += before;
  source += before;
  extent -= before;
  extent = std::min({extent, targetSize - target, sourceSize - source});
}

Rect ClippedRect(const POINTL* points, const PresentationSpace& targetPS, const Bitmap& target,
                 const PresentationSpace& sourcePS, const Bitmap& source) {
  const std::int64_t left = std::min(points[0].x, points[1].x);
  const std::int64_t right = std::max(points[0].x, points[1].x);
  const std::int64_t bottom = std::min(points[0].y, points[1].y);
  const std::int64_t top = std::max(points[0].y, points[1].y);
  Rect r;
  r.width = right - left + 1;
  r.height = top - bottom + 1;
  r.targetX = left - targetPS.origin.x;
  r.targetY = bottom - targetPS.origin.y;
  r.sourceX = std::int64_t{points[2].x} - sourcePS.origin.x;
  r.sourceY = std::int64_t{points[2].y} - sourcePS.origin.y;
  ClipAxis(r.targetX, r.sourceX, r.width, target.width, source.width);
  ClipAxis(r.targetY, r.sourceY, r.height, target.height, source.height);
  return r;
}

// The clipped rectangle as the four inclusive corners of a stretch, in
// the presentation spaces' coordinates; false where one falls outside the
// range of a LONG.
bool CornersOf(const Rect& r, const PresentationSpace& targetPS, const PresentationSpace& sourcePS,
               POINTL* corners) {
  const std::int64_t values[8] = {
      r.targetX + targetPS.origin.x,
      r.targetY + targetPS.origin.y,
      r.targetX + targetPS.origin.x + r.width - 1,
      r.targetY + targetPS.origin.y + r.height - 1,
      r.sourceX + sourcePS.origin.x,
      r.sourceY + sourcePS.origin.y,
      r.sourceX + sourcePS.origin.x + r.width - 1,
      r.sourceY + sourcePS.origin.y + r.height - 1,
  };
  for (const std::int64_t v : values)
    if (v < std::numeric_limits<LONG>::min() || v > std::numeric_limits<LONG>::max()) return false;
  for (std::size_t i = 0; i < 4; ++i)
    corners[i] = POINTL{static_cast<LONG>(values[2 * i]), static_cast<LONG>(values[2 * i + 1])};
  return true;
}

std::size_t Offset(const Bitmap& bitmap, std::int64_t x, std::int64_t y) {
  return static_cast<std::size_t>(y) * static_cast<std::size_t>(bitmap.width) +
         static_cast<std::size_t>(x);
}

// Calls copyRow(targetOffset, sourceOffset) for every row of r, bottom up,
// or top down where the rows of one bitmap would overwrite rows not yet read.
template <typename CopyRow>
void ForEachRow(const Bitmap& target, const Bitmap& source, const Rect& r, CopyRow copyRow) {
  const bool topDown = &target == &source && r.targetY > r.sourceY;
  for (std::int64_t i = 0; i < r.height; ++i) {
    const std::int64_t row = topDown ? r.height - 1 - i : i;
    copyRow(Offset(target, r.targetX, r.targetY + row), Offset(source, r.sourceX, r.sourceY + row));
  }
}

template <typename Pel>
void CopyRows(Pel* target, const Pel* source, const Bitmap& targetBitmap,
              const Bitmap& sourceBitmap, const Rect& r) {
  const std::size_t bytes = static_cast<std::size_t>(r.width) * sizeof(Pel);
  ForEachRow(targetBitmap, sourceBitmap, r, [&](std::size_t to, std::size_t from) {
    std::memmove(target + to, source + from, bytes);
  });
}

template <typename Pel>
void MapRows(Pel* target, const std::uint8_t* source, const std::array<Pel, 256>& table,
             const Bitmap& targetBitmap, const Bitmap& sourceBitmap, const Rect& r) {
  const std::size_t width = static_cast<std::size_t>(r.width);
  ForEachRow(targetBitmap, sourceBitmap, r, [&](std::size_t to, std::size_t from) {
    Pel* out = target + to;
    const std::uint8_t* in = source + from;
    for (std::size_t x = 0; x < width; ++x) out[x] = table[in[x]];
  });
}

// The source palette as looked up by pel value; values beyond the palette
// are black.
std::array<std::uint32_t, 256> SourceColours(const Bitmap& source) {
  std::array<std::uint32_t, 256> colours{};
  std::copy_n(source.palette.begin(), std::min<std::size_t>(source.palette.size(), 256),
              colours.begin());
  return colours;
}

// Remembers the nearest palette index of recently seen colours, so that
// mapping a picture costs one palette search per distinct colour, not per
// pel. Direct-mapped on a hash of the colour.
class NearestCache {
 public:
  explicit NearestCache(const std::vector<std::uint32_t>& palette) : palette_(palette) {
    keys_.fill(kEmpty);
  }
  std::uint8_t operator()(std::uint32_t colour) {
    const std::size_t slot = (colour * 2654435761u) >> (32 - kSlotBits);
    if (keys_[slot] != colour) {
      keys_[slot] = colour;
      values_[slot] = NearestIndex(palette_, colour);
    }
    return values_[slot];
  }

 private:
  static constexpr int kSlotBits = 12;
  static constexpr std::uint32_t kEmpty = 0xFF000000;  // no 0x00RRGGBB colour
  const std::vector<std::uint32_t>& palette_;
  std::array<std::uint32_t, std::size_t{1} << kSlotBits> keys_;
  std::array<std::uint8_t, std::size_t{1} << kSlotBits> values_{};
};

}  // namespace

// The 24-bit source's pels as indices into palette, mapped afresh only when
// the source changed or the palette differs from the one mapped last.
const std::vector<std::uint8_t>& MappedIndices(const Bitmap& source, MappedPlane& plane,
                                               const std::vector<std::uint32_t>& palette) {
  if (!plane.targetPalette.empty() && plane.sourceVersion == source.version &&
      plane.targetPalette == palette && plane.indices.size() == source.rgb.size())
    return plane.indices;
  plane.indices.resize(source.rgb.size());
  auto nearest = std::make_unique<NearestCache>(palette);
  for (std::size_t i = 0; i < source.rgb.size(); ++i)
    plane.indices[i] = (*nearest)(source.rgb[i] & 0xFFFFFF);
  plane.targetPalette = palette;
  plane.sourceVersion = source.version;
  return plane.indices;
}

namespace {

// Whether every colour the source can hold is exactly one of the palette's.
bool ColoursWithin(const Bitmap& source, const std::vector<std::uint32_t>& palette) {
  if (!source.Indexed()) return false;
  return std::all_of(source.palette.begin(), source.palette.end(), [&](std::uint32_t colour) {
    return std::find(palette.begin(), palette.end(), colour) != palette.end();
  });
}

}  // namespace

void WidenForSource(Bitmap& target, const Bitmap& source) {
  if (target.widensForColours && target.Indexed() && target.palette != source.palette &&
      !ColoursWithin(source, target.palette))
    WidenToRGB(target);
}

namespace {

void Copy(Bitmap& target, const Bitmap& source, MappedPlane& sourcePlane, const Rect& r) {
  WidenForSource(target, source);
  if (target.Indexed() && source.Indexed()) {
    if (target.palette == source.palette) {
      CopyRows(target.indices.data(), source.indices.data(), target, source, r);
      return;
    }
    const std::array<std::uint32_t, 256> colours = SourceColours(source);
    std::array<std::uint8_t, 256> table{};
    for (std::size_t i = 0; i < table.size(); ++i)
      table[i] = NearestIndex(target.palette, colours[i]);
    MapRows(target.indices.data(), source.indices.data(), table, target, source, r);
  } else if (source.Indexed()) {
    MapRows(target.rgb.data(), source.indices.data(), SourceColours(source), target, source, r);
  } else if (!target.Indexed()) {
    CopyRows(target.rgb.data(), source.rgb.data(), target, source, r);
  } else {
    const std::vector<std::uint8_t>& mapped = MappedIndices(source, sourcePlane, target.palette);
    CopyRows(target.indices.data(), mapped.data(), target, source, r);
  }
}

}  // namespace
}  // namespace pm

// Returns GPI_OK, also when clipping leaves nothing to copy or the target
// holds no bitmap; GPI_ERROR for bad handles, a source without a bitmap, a
// count other than 3 or 4, or a raster operation other than ROP_SRCCOPY;
// BBO_AVERAGE needs four points of spans up to 65,536 pels.
// Four points stretch the source rectangle onto the target rectangle.
LONG GpiBitBlt(HPS target, HPS source, LONG count, const POINTL* points, LONG rop, ULONG options) {
  const pm::PresentationSpace* targetPS = pm::LookUpPS(target);
  const pm::PresentationSpace* sourcePS = pm::LookUpPS(source);
  if (!targetPS || !sourcePS || (count != 3 && count != 4) || !points || rop != ROP_SRCCOPY)
    return GPI_ERROR;
  if (options != BBO_OR && options != BBO_AND && options != BBO_IGNORE && options != BBO_AVERAGE)
    return GPI_ERROR;
  if (options == BBO_AVERAGE && count != 4) return GPI_ERROR;
  const pm::Bitmap* sourceBitmap = pm::LookUpBitmap(sourcePS->bitmap);
  pm::MappedPlane* sourcePlane = pm::LookUpMappedPlane(sourcePS->bitmap);
  if (!sourceBitmap || !sourcePlane) return GPI_ERROR;
  // A copy that can be kept as a record needs only the target's size and
  // palette: a fill kept for the target stays a record under it. A plain
  // copy is kept as the stretch by one of its clipped rectangle.
  if (const pm::Bitmap* peeked = pm::PeekBitmap(targetPS->bitmap);
      peeked && options != BBO_AVERAGE) {
    if (count == 4 && pm::DeferScaledCopy(targetPS->bitmap, *peeked, *targetPS, sourcePS->bitmap,
                                          *sourceBitmap, *sourcePS, points))
      return GPI_OK;
    if (count == 3) {
      const pm::Rect r = pm::ClippedRect(points, *targetPS, *peeked, *sourcePS, *sourceBitmap);
      if (r.width <= 0 || r.height <= 0) return GPI_OK;
      POINTL corners[4];
      if (pm::CornersOf(r, *targetPS, *sourcePS, corners) &&
          pm::DeferScaledCopy(targetPS->bitmap, *peeked, *targetPS, sourcePS->bitmap, *sourceBitmap,
                              *sourcePS, corners))
        return GPI_OK;
    }
  }
  pm::Bitmap* targetBitmap = pm::LookUpBitmap(targetPS->bitmap);
  if (!targetBitmap) return GPI_OK;
  if (count == 4 && options == BBO_AVERAGE) {
    const bool copied = pm::AverageCopy(*targetBitmap, *targetPS, *sourceBitmap, *sourcePS, points);
    return copied ? GPI_OK : GPI_ERROR;
  }
  if (count == 4) {
    pm::StretchCopy(*targetBitmap, *targetPS, *sourceBitmap, *sourcePS, *sourcePlane, points);
    return GPI_OK;
  }

  const pm::Rect r = pm::ClippedRect(points, *targetPS, *targetBitmap, *sourcePS, *sourceBitmap);
  if (r.width <= 0 || r.height <= 0) return GPI_OK;
  pm::Copy(*targetBitmap, *sourceBitmap, *sourcePlane, r);
  targetBitmap->Touch();
  return GPI_OK;
}
