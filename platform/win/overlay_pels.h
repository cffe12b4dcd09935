// SPDX-License-Identifier: MIT
// The pels of overlays drawn over a shown frame without a paint of the
// window: a dot with a soft edge, a dark mask with a bright circle, and a
// magnifying lens. Each rule takes the frame's own pels and gives what the
// screen shows over them; nothing here knows Qt. The glue in paint.cpp
// writes the results into the window's store and sends only the rectangles
// an overlay changes.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/gpi/indexed_blit.h"
#include "platform/win/shown_frame.h"

namespace pm::win {

enum class OverlayKind { kNone, kDot, kSpotlight, kMagnifier };

// An overlay in the pels of the store (top-left origin).
struct OverlayShape {
  OverlayKind kind = OverlayKind::kNone;
  std::int32_t x = 0;  // the centre pel
  std::int32_t y = 0;
  std::int32_t radius = 0;    // the dot's, the bright circle's or the lens's
  std::uint32_t colour = 0;   // the dot's, 0xRRGGBB
  std::int32_t shade = 0;     // the spotlight: how dark outside, in 256ths (192 is 75 %)
  std::int32_t factor = 256;  // the lens: its enlargement, in 256ths (512 is 2 times)
  bool operator==(const OverlayShape&) const = default;
};

// A frame's own pels over a part of the store: the pel at (x, y) of the
// store is pels[(y - area.y) * stride + x - area.x], for (x, y) in area.
struct FrameView {
  const std::uint32_t* pels = nullptr;
  std::ptrdiff_t stride = 0;
  ImageRect area;
};

// The intersection of two rectangles; empty (0 by 0) when they do not meet.
ImageRect Intersect(const ImageRect& a, const ImageRect& b);

// The smallest rectangle that holds both (either may be empty).
ImageRect Union(const ImageRect& a, const ImageRect& b);

// The parts of r outside hole: none, r itself, or up to four rectangles.
std::vector<ImageRect> Subtract(const ImageRect& r, const ImageRect& hole);

// The part of `within` the overlay changes: the square around the dot or
// the lens, all of it for the spotlight; empty for none.
ImageRect OverlayBounds(const OverlayShape& shape, const ImageRect& within);

// The rectangles of `within` whose pels may differ between the overlay
// shown before and the one after (either may be none): the two bounds, but
// when a spotlight or a lens moves or changes size only the rows' runs of
// either circle, kOverlayChangeRows rows a rectangle, and of a spotlight
// not those inside both circles' bright cores.
inline constexpr std::int32_t kOverlayChangeRows = 16;
std::vector<ImageRect> OverlayChange(const OverlayShape& before, const OverlayShape& after,
                                     const ImageRect& within);

// The parts `clip` is written in, so that the frame's pels kept while an
// overlay is drawn stay small: bands of at most kOverlayBandRows rows, but
// the lens whole (its middle is read all over it).
inline constexpr std::int32_t kOverlayBandRows = 64;
std::vector<ImageRect> OverlayBands(const OverlayShape& shape, const ImageRect& clip);

// The part of the store a rule needs the frame's pels of to write `clip`:
// the clip itself, and the lens's square for the magnifier.
ImageRect FrameNeeded(const OverlayShape& shape, const ImageRect& clip, const ImageRect& within);

// The frame's own pels, as a paint of the frame `shown` left them in the
// store (its bitmap's top-left pel at storeX, storeY): the fill, with the
// kept span stretched over it. Writes target's pels of clip, in the store's
// coordinates: target's pel (0, 0) is the store's (clip.x, clip.y).
void PutFramePels(const ShownFrame& shown, const ImageRows& target, const ImageRect& clip);

// The pels the screen shows in `clip` of the store: the frame's (from
// `frame`, which holds clip, and the lens's square for the magnifier) under
// the overlay's rule, into the store's rows.
// The spotlight's soft edge kept between writes (made again when the
// radius changes): how much of the inside each squared distance on it is.
struct EdgeTable {
  std::int32_t radius = -1;
  std::int64_t first = 0;  // the squared distance of inside[0]
  std::vector<std::int32_t> inside;
};
void PutOverlaid(const OverlayShape& shape, const FrameView& frame, const ImageRows& store,
                 const ImageRect& clip, EdgeTable* edges = nullptr);

// The overlay over the frame's pels that `rows` hold in `clip` (a paint
// just put there), in place; `scratch` keeps a copy of the pels it reads.
void PutOverlayInPlace(const OverlayShape& shape, const ImageRows& rows, const ImageRect& clip,
                       std::vector<std::uint32_t>& scratch);

// The rules, one pel at a time, for the tests and the writer alike. d2 is
// the squared distance of the pel's centre from the centre pel's.
std::uint32_t DotPel(std::uint32_t frame, std::uint32_t colour, std::int64_t d2,
                     std::int32_t radius);
std::uint32_t SpotlightPel(std::uint32_t frame, std::int32_t shade, std::int64_t d2,
                           std::int32_t radius);

}  // namespace pm::win
