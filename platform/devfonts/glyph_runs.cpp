// SPDX-License-Identifier: MIT
#include "platform/devfonts/glyph_runs.h"

#include FT_OUTLINE_H

#include <algorithm>
#include <climits>
#include <cstdlib>

namespace pm {
namespace {

// Coverage at or above which a pel is set: half of full.
constexpr unsigned char kCoverageThreshold = 128;

// FreeType calls this with the spans of one scanline, x rising. A run that starts where the last
// one ended on the same row extends it, so pels split only by differing coverage become one run: 3
// to 5 at 255 and 5 to 6 at 130 give 3 to 6, while a span at 127 is left out and breaks the run.
void CollectSpans(int rasterY, int count, const FT_Span* spans, void* user) {
  auto* sink = static_cast<SpanSink*>(user);
  const std::int32_t y = rasterY + sink->dy;
  for (int i = 0; i < count; ++i) {
    if (spans[i].coverage < kCoverageThreshold) continue;
    const std::int32_t x0 = spans[i].x + sink->dx;
    const std::int32_t x1 = x0 + spans[i].len;
    std::vector<GlyphSpan>& out = *sink->spans;
    if (!out.empty() && out.back().y == y && out.back().x1 == x0)
      out.back().x1 = x1;
    else
      out.push_back(GlyphSpan{y, x0, x1});
  }
}

// Division rounding down, for positive b. Plain division rounds towards zero and would give rows
// -3 to 3 the same italic shift at a rise of 4; here -1 gives -1, -4 gives -1 and -5 gives -2, so
// rows below the baseline lean left.
std::int32_t FloorDiv(std::int32_t a, std::int32_t b) {
  return a >= 0 ? a / b : -((-a + b - 1) / b);
}

// Does no clipping: the caller must have checked that the glyph's bounds at this pen lie wholly in
// the bitmap, since a negative row or column would write outside the pels.
template <typename Pel>
void FillInside(Pel* pels, std::int32_t width, const GlyphImage& glyph, std::int32_t penX,
                std::int32_t penY, Pel value) {
  for (const GlyphSpan& span : glyph.spans) {
    Pel* row = pels + static_cast<std::size_t>(penY + span.y) * static_cast<std::size_t>(width);
    std::fill(row + penX + span.x0, row + penX + span.x1, value);
  }
}

}  // namespace

void RasteriseOutline(FT_Library library, FT_Outline& outline, const FT_BBox& clip,
                      SpanSink& sink) {
  FT_Raster_Params params{};
  params.source = &outline;
  // Direct mode hands spans to the callback instead of filling a target bitmap. FreeType offers it
  // only with anti-aliasing, which is why coverage is thresholded in CollectSpans, and it reads
  // clip_box only when the clip flag is set.
  params.flags = FT_RASTER_FLAG_AA | FT_RASTER_FLAG_DIRECT | FT_RASTER_FLAG_CLIP;
  params.gray_spans = CollectSpans;
  params.user = &sink;
  params.clip_box = clip;
  FT_Outline_Render(library, &outline, &params);
}

std::optional<MonoGlyph> MonoGlyphOf(FT_GlyphSlot slot) {
  const FT_Bitmap& image = slot->bitmap;
  // Advances are in 64ths of a pel, rounded to the nearest: 416, or 6.5 pels, gives 7.
  const auto advance = static_cast<std::int32_t>((slot->advance.x + 32) >> 6);
  if (!image.buffer || image.rows == 0 || image.width == 0)  // a space: no pels
    return MonoGlyph{nullptr, 0, 0, 0, slot->bitmap_left, slot->bitmap_top, advance};
  // Tested after the empty case, so a glyph without pels is accepted whatever its pixel mode. The
  // result borrows the slot's buffer and must be used before the slot loads another glyph, unless
  // the pels are copied.
  if (image.pixel_mode != FT_PIXEL_MODE_MONO) return std::nullopt;
  return MonoGlyph{image.buffer,      image.pitch,      image.rows, image.width,
                   slot->bitmap_left, slot->bitmap_top, advance};
}

void BitmapToSpans(const MonoGlyph& glyph, std::int32_t italicRise, std::vector<GlyphSpan>& spans) {
  const int pitch = std::abs(glyph.pitch);
  for (unsigned row = 0; row < glyph.rows; ++row) {
    const unsigned stored = glyph.pitch >= 0 ? row : glyph.rows - 1 - row;
    const unsigned char* bits = glyph.buffer + static_cast<std::size_t>(stored) * pitch;
    // Row y covers the pels from y up to y + 1, so the first row lies one below `top`.
    const std::int32_t y = glyph.top - 1 - static_cast<std::int32_t>(row);
    const std::int32_t shift = italicRise > 0 ? FloorDiv(y, italicRise) : 0;
    std::int32_t runStart = -1;
    // Goes one column past the width, where `set` is false without reading a bit, to close a run
    // touching the right edge. With width 8, the byte 0x07 starts a run at 5 that ends at 8.
    for (unsigned column = 0; column <= glyph.width; ++column) {
      const bool set = column < glyph.width && (bits[column >> 3] & (0x80 >> (column & 7)));
      if (set && runStart < 0) runStart = static_cast<std::int32_t>(column);
      if (!set && runStart >= 0) {
        const std::int32_t x = glyph.left + shift;
        spans.push_back(GlyphSpan{y, x + runStart, x + static_cast<std::int32_t>(column)});
        runStart = -1;
      }
    }
  }
}

namespace {

// Calls run(y, x0, x1) for each run of set pels of the glyph, as
// BitmapToSpans would make them: a row of up to 64 pels is read as one
// word and its runs found by counting leading zeros and ones.
template <typename Run>
void ForEachRun(const MonoGlyph& glyph, std::int32_t italicRise, Run&& run) {
  const int pitch = std::abs(glyph.pitch);
  const unsigned bytes = (glyph.width + 7) / 8;
  for (unsigned row = 0; row < glyph.rows; ++row) {
    const unsigned stored = glyph.pitch >= 0 ? row : glyph.rows - 1 - row;
    const unsigned char* bits = glyph.buffer + static_cast<std::size_t>(stored) * pitch;
    const std::int32_t y = glyph.top - 1 - static_cast<std::int32_t>(row);
    const std::int32_t x = glyph.left + (italicRise > 0 ? FloorDiv(y, italicRise) : 0);
    if (glyph.width <= 64) {
      std::uint64_t word = 0;
      // The first pel goes to the top bit whatever the width. Bytes the row lacks count as zero
      // and are not read.
      for (unsigned i = 0; i < 8; ++i) word = word << 8 | (i < bytes ? bits[i] : 0);
      // A full 64 pels need no mask, and shifting a 64-bit word by 64 would be undefined.
      if (glyph.width < 64)
        word &= ~(~std::uint64_t{0} >> glyph.width);  // no pels beyond the width
      std::int32_t at = 0;
      // The byte 0x6E at width 8 skips one zero and gives the run 1 to 3, then skips another and
      // gives 4 to 7. The word is then zero, which ends the loop before a count of leading zeros
      // on zero, which is undefined.
      while (word != 0) {
        const int zeros = __builtin_clzll(word);
        word <<= zeros;
        at += zeros;
        // All ones can only be a full row of 64 set pels, where the inverted word is zero and
        // cannot be counted.
        const int ones = ~word == 0 ? 64 - at : __builtin_clzll(~word);
        run(y, x + at, x + at + ones);
        word = ones >= 64 ? 0 : word << ones;
        at += ones;
      }
      continue;
    }
    // Rows wider than one word are walked pel by pel, with the same closing column as in
    // BitmapToSpans.
    std::int32_t runStart = -1;
    for (unsigned column = 0; column <= glyph.width; ++column) {
      const bool set = column < glyph.width && (bits[column >> 3] & (0x80 >> (column & 7)));
      if (set && runStart < 0) runStart = static_cast<std::int32_t>(column);
      if (!set && runStart >= 0) {
        run(y, x + runStart, x + static_cast<std::int32_t>(column));
        runStart = -1;
      }
    }
  }
}

// Unclipped like FillInside, with `widen` included in the box the caller checks. Widened runs may
// overlap, which is harmless as they write the same value. Returns false when no pel was set, so
// the caller can skip Touch.
template <typename Pel>
bool FillMonoInside(Pel* pels, std::int32_t width, const MonoGlyph& glyph, std::int32_t italicRise,
                    std::int32_t widen, std::int32_t penX, std::int32_t penY, Pel value) {
  bool any = false;
  ForEachRun(glyph, italicRise, [&](std::int32_t y, std::int32_t x0, std::int32_t x1) {
    Pel* row = pels + static_cast<std::size_t>(penY + y) * static_cast<std::size_t>(width);
    std::fill(row + penX + x0, row + penX + x1 + widen, value);
    any = true;
  });
  return any;
}

}  // namespace

void FillMonoGlyph(const MonoGlyph& glyph, std::int32_t italicRise, std::int32_t widen,
                   Bitmap& bitmap, std::int32_t penX, std::int32_t penY, std::uint32_t value) {
  if (glyph.rows == 0 || glyph.width == 0) return;
  // The box every run lies in, the italic's shifts and the widening counted.
  const std::int32_t lowest = glyph.top - static_cast<std::int32_t>(glyph.rows);
  // The shift never falls as y rises, so the lowest and highest rows give its extremes. With top
  // 10, 13 rows and a rise of 4, rows -3 to 9 shift by -1 to 2.
  const std::int32_t leastShift = italicRise > 0 ? FloorDiv(lowest, italicRise) : 0;
  const std::int32_t mostShift = italicRise > 0 ? FloorDiv(glyph.top - 1, italicRise) : 0;
  // The edges are summed in 64 bits so that a far-off pen cannot overflow before the glyph is
  // rejected.
  const std::int64_t left = std::int64_t{penX} + glyph.left + leastShift;
  const std::int64_t right = std::int64_t{penX} + glyph.left + glyph.width + mostShift + widen;
  const std::int64_t bottom = std::int64_t{penY} + lowest;
  const std::int64_t top = std::int64_t{penY} + glyph.top;
  if (right <= 0 || left >= bitmap.width || top <= 0 || bottom >= bitmap.height) return;
  if (left >= 0 && right <= bitmap.width && bottom >= 0 && top <= bitmap.height) {
    // Wholly inside: the runs go straight into the pels.
    const bool any = bitmap.Indexed()
                         ? FillMonoInside(bitmap.indices.data(), bitmap.width, glyph, italicRise,
                                          widen, penX, penY, static_cast<std::uint8_t>(value))
                         : FillMonoInside(bitmap.rgb.data(), bitmap.width, glyph, italicRise, widen,
                                          penX, penY, value);
    if (any) bitmap.Touch();
    return;
  }
  // Partly outside: each run goes through FillSpan, which gets the bitmap to clip against.
  ForEachRun(glyph, italicRise, [&](std::int32_t y, std::int32_t x0, std::int32_t x1) {
    FillSpan(bitmap, penY + y, penX + x0, penX + x1 + widen, value);
  });
}

// Must run after the last change to the runs, bold widening included, because FillGlyph trusts
// these bounds to choose its unclipped path. Without runs the bounds stay as they were.
void BoundGlyph(GlyphImage& image) {
  if (image.spans.empty()) return;
  image.left = image.bottom = INT32_MAX;
  image.right = image.top = INT32_MIN;
  for (const GlyphSpan& span : image.spans) {
    image.left = std::min(image.left, span.x0);
    image.right = std::max(image.right, span.x1);
    image.bottom = std::min(image.bottom, span.y);
    // Exclusive like `right`: runs on rows 0 and 3 give bottom 0 and top 4.
    image.top = std::max(image.top, span.y + 1);
  }
}

void FillGlyph(const GlyphImage& glyph, Bitmap& bitmap, std::int32_t penX, std::int32_t penY,
               std::uint32_t value) {
  if (glyph.spans.empty()) return;
  const std::int64_t left = std::int64_t{penX} + glyph.left;
  const std::int64_t right = std::int64_t{penX} + glyph.right;
  const std::int64_t bottom = std::int64_t{penY} + glyph.bottom;
  const std::int64_t top = std::int64_t{penY} + glyph.top;
  if (right <= 0 || left >= bitmap.width || top <= 0 || bottom >= bitmap.height) return;
  // Right and top are exclusive, so they may equal the bitmap's width and height.
  if (left >= 0 && right <= bitmap.width && bottom >= 0 && top <= bitmap.height) {
    // Wholly inside: the runs go straight into the pels.
    if (bitmap.Indexed())
      FillInside(bitmap.indices.data(), bitmap.width, glyph, penX, penY,
                 static_cast<std::uint8_t>(value));
    else
      FillInside(bitmap.rgb.data(), bitmap.width, glyph, penX, penY, value);
    bitmap.Touch();
    return;
  }
  for (const GlyphSpan& span : glyph.spans)
    FillSpan(bitmap, penY + span.y, penX + span.x0, penX + span.x1, value);
}

}  // namespace pm
