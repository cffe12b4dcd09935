// SPDX-License-Identifier: MIT
#include "platform/win/pel_writers.h"

#include <algorithm>
#include <cstring>

namespace pm::win {

namespace {

// The row of the stretch's source shown in one row of the bitmap (`row`
// counts from the top), or -1 where the stretch does not reach.
std::int64_t StretchSourceRow(const KeptStretch& kept, const Bitmap& bitmap, int row) {
  const ScaledCopy& copy = kept.copy;
  // Counts from the bottom because both the copy's target and the stored rows do. With a bitmap
  // 100 rows high, targetY 10 and a copy 5 high at scale 2, row 80 gives 100 - 1 - 80 - 10 = 9,
  // the last of the 10 rows covered, and so source row sourceY + 4. The product is taken in 64
  // bits so that a large scale cannot overflow it.
  const std::int64_t fromBottom = bitmap.height - 1 - row - std::int64_t{copy.targetY};
  if (fromBottom < 0 || fromBottom >= std::int64_t{copy.height} * copy.scale) return -1;
  return copy.sourceY + fromBottom / copy.scale;
}

// Source row `sourceRow` of a kept copy of 24-bit pels (by one), made
// opaque, into `out` with the span's first pel at `atX`, only where
// first <= x < last.
void DeepCopyRow(const KeptStretch& kept, std::size_t sourceRow, std::uint32_t* out,
                 std::int64_t atX, std::int64_t first, std::int64_t last) {
  const ScaledCopy& copy = kept.copy;
  const std::uint32_t* pels = kept.source->rgb.data() +
                              sourceRow * static_cast<std::size_t>(kept.source->width) +
                              static_cast<std::size_t>(copy.sourceX);
  // The columns are cut to the span as well, so x - atX never goes below 0 or past the copy's
  // width. A span wholly outside leaves first >= last and nothing is written.
  first = std::max(first, atX);
  last = std::min(last, atX + copy.width);
  for (std::int64_t x = first; x < last; ++x) out[x] = pels[x - atX] | 0xFF000000u;
}

// The kept stretch's pels in one row of the bitmap (`row` counts from the
// top), over what the bitmap itself holds there: each source pel a block
// of scale by scale pels.
void StretchRow(const KeptStretch& kept, const Bitmap& bitmap, const ColourTable16& colours,
                int row, std::uint32_t* out) {
  const ScaledCopy& copy = kept.copy;
  const std::int64_t shownRow = StretchSourceRow(kept, bitmap, row);
  if (shownRow < 0) return;
  const std::size_t sourceRow = static_cast<std::size_t>(shownRow);
  if (!kept.source->Indexed()) {
    // The scale is not used on this path: it relies on a 24-bit stretch being kept by one.
    DeepCopyRow(kept, sourceRow, out, copy.targetX, 0, bitmap.width);
    return;
  }
  const std::uint8_t* pels = kept.source->indices.data() +
                             sourceRow * static_cast<std::size_t>(kept.source->width) +
                             static_cast<std::size_t>(copy.sourceX);
  // The source, the target and the clip are each one row high. The row is already chosen by
  // StretchSourceRow, so only the widening across the columns is left to the blit.
  BlitIndexed(IndexedRows{pels, copy.width, 1}, colours, copy.scale,
              ImageRows{out, bitmap.width, bitmap.width, 1}, copy.targetX, 0,
              ImageRect{0, 0, bitmap.width, 1});
}

// Stores the pel in the part of `rect` that lies inside the target and
// under a bitmap of the size put with its top-left pel at (x, y).
void FillUnder(const ImageRows& target, int x, int y, int width, int height, const ImageRect& rect,
               std::uint32_t pel) {
  const std::int64_t left = std::max<std::int64_t>({0, rect.x, x});
  const std::int64_t top = std::max<std::int64_t>({0, rect.y, y});
  // The far edges are summed in 64 bits, since a position plus a size may pass the 32-bit range.
  const std::int64_t right = std::min<std::int64_t>(
      {target.width, std::int64_t{rect.x} + rect.width, std::int64_t{x} + width});
  const std::int64_t bottom = std::min<std::int64_t>(
      {target.height, std::int64_t{rect.y} + rect.height, std::int64_t{y} + height});
  for (std::int64_t row = top; row < bottom; ++row)
    std::fill(target.pels + row * target.stride + left, target.pels + row * target.stride + right,
              pel);
}

// One row of the bitmap (`row` counts from the top) as opaque 32-bit pels.
void BitmapRow(const Bitmap& bitmap, const ColourTable16& colours, int row, std::uint32_t* out) {
  // Rows are stored bottom first: in a bitmap 100 rows high, row 0 of the screen starts at 99
  // times the width.
  const std::size_t first =
      static_cast<std::size_t>(bitmap.height - 1 - row) * static_cast<std::size_t>(bitmap.width);
  if (bitmap.Indexed()) {
    BlitIndexed(IndexedRows{bitmap.indices.data() + first, bitmap.width, 1}, colours, 1,
                ImageRows{out, bitmap.width, bitmap.width, 1}, 0, 0,
                ImageRect{0, 0, bitmap.width, 1});
    return;
  }
  for (int column = 0; column < bitmap.width; ++column)
    out[column] = bitmap.rgb[first + static_cast<std::size_t>(column)] | 0xFF000000u;
}

}  // namespace

ColourTable16 ScreenColours(const Bitmap& bitmap) {
  ColourTable16 colours{};
  // Entries past the end of the palette become opaque black, so a short palette still gives a full
  // table.
  for (std::size_t i = 0; i < colours.size(); ++i)
    colours[i] = 0xFF000000u | (i < bitmap.palette.size() ? bitmap.palette[i] : 0);
  return colours;
}

void PutStretch(const KeptStretch& kept, const Bitmap& bitmap, const ColourTable16& colours,
                const ImageRows& target, int x, int y, const ImageRect& clip) {
  const ScaledCopy& copy = kept.copy;
  // The screen row of the copy's top edge. With y 20, a bitmap 100 high, targetY 10 and 5 source
  // rows at scale 2, it is 20 + 100 - (10 + 10) = 100, so the stretch covers rows 100 to 109.
  const std::int64_t top = std::int64_t{y} + bitmap.height -
                           (std::int64_t{copy.targetY} + std::int64_t{copy.height} * copy.scale);
  for (std::int32_t j = 0; j < copy.height; ++j) {
    // The target is walked downwards while source rows are stored upwards, so j = 0 takes the
    // copy's highest source row.
    const std::size_t sourceRow = static_cast<std::size_t>(copy.sourceY + copy.height - 1 - j);
    const std::int64_t rowTop = top + std::int64_t{j} * copy.scale;
    // Blocks that miss the clip are dropped while the row is still 64 bits wide. The narrowing
    // casts below count on this.
    if (rowTop + copy.scale <= clip.y || rowTop >= std::int64_t{clip.y} + clip.height) continue;
    if (!kept.source->Indexed()) {  // by one
      // This path writes through a raw pointer, so it checks the target's rows itself. With a
      // scale of 1 the test above has already settled the clip's rows exactly.
      if (rowTop < 0 || rowTop >= target.height) continue;
      DeepCopyRow(kept, sourceRow, target.pels + rowTop * target.stride,
                  std::int64_t{x} + copy.targetX, std::max(0, clip.x),
                  std::min<std::int64_t>(target.width, std::int64_t{clip.x} + clip.width));
      continue;
    }
    const std::uint8_t* pels = kept.source->indices.data() +
                               sourceRow * static_cast<std::size_t>(kept.source->width) +
                               static_cast<std::size_t>(copy.sourceX);
    // Rows met by the clip: rowTop lies within scale rows of it.
    const std::int64_t rowBottom = rowTop + copy.scale;
    // The clip is narrowed to this block's rows: with the clip starting at row 103 and a block
    // over rows 102 and 103, only row 103 is left, a height of 1.
    const std::int32_t clipTop = static_cast<std::int32_t>(std::max<std::int64_t>(clip.y, rowTop));
    const std::int32_t clipBottom = static_cast<std::int32_t>(
        std::min<std::int64_t>(std::int64_t{clip.y} + clip.height, rowBottom));
    BlitIndexed(IndexedRows{pels, copy.width, 1}, colours, copy.scale, target, x + copy.targetX,
                static_cast<std::int32_t>(rowTop),
                ImageRect{clip.x, clipTop, clip.width, clipBottom - clipTop});
  }
}

void PutPels(const PaintPels& paint, const ImageRows& target, int x, int y, const ImageRect& clip) {
  const Bitmap& bitmap = paint.bitmap;
  const KeptStretch* kept = paint.stretch;
  if (bitmap.Indexed()) {
    const ColourTable16 colours = ScreenColours(bitmap);
    const IndexedRows pels{bitmap.indices.data(), bitmap.width, bitmap.height};
    // A recorded fill takes the place of the bitmap's own indices, which are then not read. The
    // mask keeps the recorded index within 0 to 15.
    const auto putBitmapPels = [&](const ImageRect& rect) {
      if (paint.fill)
        FillUnder(target, x, y, bitmap.width, bitmap.height, rect, colours[*paint.fill & 0x0F]);
      else
        BlitIndexed(pels, colours, 1, target, x, y, rect);
    };
    if (!kept) {
      putBitmapPels(clip);
      return;
    }
    // The bitmap's pels only around the stretch: the bands above and below
    // it and the strips beside it; then the stretch.
    const ScaledCopy& copy = kept->copy;
    // The same edge as in PutStretch; the two must agree, or a gap or an overlap appears between
    // the surroundings and the stretch.
    const std::int64_t copyTop =
        std::int64_t{y} + bitmap.height -
        (std::int64_t{copy.targetY} + std::int64_t{copy.height} * copy.scale);
    const std::int64_t copyBottom = std::int64_t{y} + bitmap.height - copy.targetY;
    const std::int64_t copyLeft = std::int64_t{x} + copy.targetX;
    const std::int64_t copyRight = copyLeft + std::int64_t{copy.width} * copy.scale;
    const std::int64_t clipRight = std::int64_t{clip.x} + clip.width;
    const std::int64_t clipBottom = std::int64_t{clip.y} + clip.height;
    // Cuts an area to the clip and drops it when nothing is left. After the cut the edges lie
    // within the clip, which is why they can go back to 32 bits.
    const auto around = [&](std::int64_t left, std::int64_t top, std::int64_t right,
                            std::int64_t bottom) {
      left = std::max<std::int64_t>(left, clip.x);
      top = std::max<std::int64_t>(top, clip.y);
      right = std::min(right, clipRight);
      bottom = std::min(bottom, clipBottom);
      if (left >= right || top >= bottom) return;
      putBitmapPels(ImageRect{static_cast<std::int32_t>(left), static_cast<std::int32_t>(top),
                              static_cast<std::int32_t>(right - left),
                              static_cast<std::int32_t>(bottom - top)});
    };
    // The four areas do not overlap. With the stretch on rows 100 to 109 and a clip over rows 105
    // to 119, the band above is empty, the band below is rows 110 to 119 and the side strips are
    // rows 105 to 109.
    around(clip.x, clip.y, clipRight, copyTop);
    around(clip.x, copyBottom, clipRight, clipBottom);
    around(clip.x, copyTop, copyLeft, copyBottom);
    around(copyRight, copyTop, clipRight, copyBottom);
    PutStretch(*kept, bitmap, colours, target, x, y, clip);
    return;
  }
  const int left = std::max({0, clip.x, x});
  const int top = std::max({0, clip.y, y});
  const int right = std::min({target.width, clip.x + clip.width, x + bitmap.width});
  const int bottom = std::min({target.height, clip.y + clip.height, y + bitmap.height});
  for (int row = top; row < bottom; ++row) {
    // Both row - y and column - x count from the bitmap's top-left pel, and the row is then turned
    // over to the bottom-first storage.
    const std::uint32_t* source =
        bitmap.rgb.data() + static_cast<std::size_t>(bitmap.height - 1 - (row - y)) *
                                static_cast<std::size_t>(bitmap.width);
    std::uint32_t* out = target.pels + row * target.stride;
    for (int column = left; column < right; ++column)
      out[column] = source[column - x] | 0xFF000000u;
  }
}

std::vector<ImageRect> WriteChangedPels(const PaintPels& paint, const ImageRows& target, int x,
                                        int y) {
  const Bitmap& bitmap = paint.bitmap;
  const KeptStretch* kept = paint.stretch;
  const int left = std::max(0, x);
  const int top = std::max(0, y);
  const int right = std::min(target.width, x + bitmap.width);
  const int bottom = std::min(target.height, y + bitmap.height);
  std::vector<ImageRect> written;
  if (left >= right || top >= bottom) return written;
  const ColourTable16 colours = ScreenColours(bitmap);
  // Holds a full bitmap row even when part of it falls outside the target. With x = -10 the
  // comparison below starts at its pel 10.
  std::vector<std::uint32_t> row(static_cast<std::size_t>(bitmap.width));
  const std::size_t span = static_cast<std::size_t>(right - left);
  // A bandTop of -1 means no band is open. The left and right edges start crossed over, so the
  // first changed span sets both through min and max.
  int bandTop = -1;
  int bandLeft = right;
  int bandRight = left;
  // `end` is the first row after the band: changes in rows 5 to 7 are closed with 8, giving a
  // height of 3.
  const auto closeBand = [&](int end) {
    if (bandTop >= 0)
      written.push_back(ImageRect{bandLeft, bandTop, bandRight - bandLeft, end - bandTop});
    bandTop = -1;
    bandLeft = right;
    bandRight = left;
  };
  // A row like the one before (same pels of the bitmap, same row of the
  // stretch's source) gives the same pels: they are made once.
  const std::uint8_t* madeFrom = nullptr;
  std::int64_t madeSourceRow = -1;
  for (int r = top; r < bottom; ++r) {
    // Null for a fill, where the rows are all alike, and for 24-bit pels, whose rows are not
    // compared and so are made afresh each time.
    const std::uint8_t* bitmapRow =
        bitmap.Indexed() && !paint.fill
            ? bitmap.indices.data() + static_cast<std::size_t>(bitmap.height - 1 - (r - y)) *
                                          static_cast<std::size_t>(bitmap.width)
            : nullptr;
    const std::int64_t sourceRow = kept ? StretchSourceRow(*kept, bitmap, r - y) : -1;
    // The first row never counts as the same, as the buffer holds nothing made yet: r equals top
    // for a fill, and madeFrom is still null otherwise.
    const bool sameBitmapRow =
        paint.fill
            ? r > top
            : bitmapRow != nullptr && madeFrom != nullptr &&
                  std::memcmp(bitmapRow, madeFrom, static_cast<std::size_t>(bitmap.width)) == 0;
    // A remade row starts from the bitmap's pels again, because StretchRow writes over the buffer
    // and leaves the columns beside the stretch alone. At scale 3, up to three rows running share
    // one source row and can reuse the buffer.
    if (!sameBitmapRow || sourceRow != madeSourceRow) {
      if (paint.fill)
        std::fill(row.begin(), row.end(), colours[*paint.fill & 0x0F]);
      else
        BitmapRow(bitmap, colours, r - y, row.data());
      if (kept) StretchRow(*kept, bitmap, colours, r - y, row.data());
    }
    madeFrom = bitmapRow;
    madeSourceRow = sourceRow;
    const std::uint32_t* fresh = row.data() + (left - x);
    std::uint32_t* shown = target.pels + r * target.stride + left;
    // The span counts from `left`, with its end not included: for left 10, a span of 3 to 7 copies
    // 4 pels (16 bytes) and widens the band to columns 10 + 3 to 10 + 7.
    const auto differing = DifferingSpan(shown, fresh, span);
    if (!differing) {
      // An unchanged row ends the band, which keeps at least one untouched row between two
      // rectangles.
      closeBand(r);
      continue;
    }
    const auto [first, last] = *differing;
    std::memcpy(shown + first, fresh + first, (last - first) * 4);
    if (bandTop < 0) bandTop = r;
    bandLeft = std::min(bandLeft, left + static_cast<int>(first));
    bandRight = std::max(bandRight, left + static_cast<int>(last));
  }
  // A band that reaches the last row has no unchanged row after it to close it.
  closeBand(bottom);
  return written;
}

// A frame is given only when one recorded index and a copy's placement describe the paint: the
// bitmap must be indexed, and so must the source of a stretch if there is one. Without a stretch
// the copy is passed as null.
std::optional<StretchFrame> FrameOfPaint(const PaintPels& paint) {
  if (!paint.fill || !paint.bitmap.Indexed() ||
      (paint.stretch && !paint.stretch->source->Indexed()))
    return std::nullopt;
  return FrameOf(paint.bitmap, *paint.fill, ScreenColours(paint.bitmap),
                 paint.stretch ? &paint.stretch->copy : nullptr);
}

}  // namespace pm::win
