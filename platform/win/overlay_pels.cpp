// SPDX-License-Identifier: MIT
#include "platform/win/overlay_pels.h"

#include <algorithm>
#include <cmath>

namespace pm::win {

namespace {

// How far inside its edge a circle's rule starts to fade: a third of the
// dot's radius, a sixteenth of the spotlight's, at least one pel.
double DotEdge(std::int32_t radius) { return std::max(1.0, radius / 3.0); }
double SpotlightEdge(std::int32_t radius) { return std::max(1.0, radius / 16.0); }

// How much of the inside a pel at distance d from the centre is, in
// 256ths: all of it from `edge` inside the radius on, none from the radius out.
std::int32_t Inside(std::int64_t d2, std::int32_t radius, double edge) {
  if (d2 >= std::int64_t{radius} * radius) return 0;
  const double core = radius - edge;
  if (core > 0 && static_cast<double>(d2) <= core * core) return 256;
  const double d = std::sqrt(static_cast<double>(d2));
  const double part = std::clamp((radius - d) / edge, 0.0, 1.0);
  return static_cast<std::int32_t>(std::lround(part * 256));
}

std::uint32_t Channel(std::uint32_t pel, int shift) { return (pel >> shift) & 0xFFu; }

// a and b mixed, weight 256ths of b.
std::uint32_t Mix(std::uint32_t a, std::uint32_t b, std::int32_t weight) {
  std::uint32_t out = 0xFF000000u;
  for (const int shift : {0, 8, 16}) {
    const std::uint32_t c = (Channel(a, shift) * static_cast<std::uint32_t>(256 - weight) +
                             Channel(b, shift) * static_cast<std::uint32_t>(weight) + 128) >>
                            8;
    out |= c << shift;
  }
  return out;
}

// Each channel times brightness/256.
std::uint32_t Scale(std::uint32_t pel, std::int32_t brightness) {
  std::uint32_t out = 0xFF000000u;
  for (const int shift : {0, 8, 16})
    out |= ((Channel(pel, shift) * static_cast<std::uint32_t>(brightness) + 128) >> 8) << shift;
  return out;
}

ImageRect Square(const OverlayShape& shape) {
  return ImageRect{shape.x - shape.radius, shape.y - shape.radius, 2 * shape.radius + 1,
                   2 * shape.radius + 1};
}

bool Empty(const ImageRect& r) { return r.width <= 0 || r.height <= 0; }

ImageRect Union(const ImageRect& a, const ImageRect& b) {
  if (Empty(a)) return b;
  if (Empty(b)) return a;
  const std::int32_t left = std::min(a.x, b.x);
  const std::int32_t top = std::min(a.y, b.y);
  const std::int32_t right = std::max(a.x + a.width, b.x + b.width);
  const std::int32_t bottom = std::max(a.y + a.height, b.y + b.height);
  return ImageRect{left, top, right - left, bottom - top};
}

std::uint32_t FramePel(const FrameView& frame, std::int32_t x, std::int32_t y) {
  x = std::clamp(x, frame.area.x, frame.area.x + frame.area.width - 1);
  y = std::clamp(y, frame.area.y, frame.area.y + frame.area.height - 1);
  return frame.pels[(y - frame.area.y) * frame.stride + (x - frame.area.x)];
}

std::int32_t FloorDiv(std::int64_t a, std::int64_t b) {
  std::int64_t q = a / b;
  if ((a % b != 0) && ((a < 0) != (b < 0))) --q;
  return static_cast<std::int32_t>(q);
}

// The lens's pel at offset (dx, dy) from its centre: whole pels of the
// frame as blocks of factor by factor where the factor is a whole number,
// else the frame's four nearest pels mixed by where the point falls.
std::uint32_t LensPel(const OverlayShape& lens, const FrameView& frame, std::int32_t dx,
                      std::int32_t dy) {
  if (lens.factor % 256 == 0) {
    const std::int32_t k = lens.factor / 256;
    return FramePel(frame, lens.x + FloorDiv(dx, k), lens.y + FloorDiv(dy, k));
  }
  const double k = lens.factor / 256.0;
  const double u = lens.x + (dx + 0.5) / k - 0.5;
  const double v = lens.y + (dy + 0.5) / k - 0.5;
  const double fu = std::floor(u);
  const double fv = std::floor(v);
  const auto x0 = static_cast<std::int32_t>(fu);
  const auto y0 = static_cast<std::int32_t>(fv);
  const auto wx = static_cast<std::int32_t>(std::lround((u - fu) * 256));
  const auto wy = static_cast<std::int32_t>(std::lround((v - fv) * 256));
  const std::uint32_t top = Mix(FramePel(frame, x0, y0), FramePel(frame, x0 + 1, y0), wx);
  const std::uint32_t bottom =
      Mix(FramePel(frame, x0, y0 + 1), FramePel(frame, x0 + 1, y0 + 1), wx);
  return Mix(top, bottom, wy);
}

}  // namespace

ImageRect Intersect(const ImageRect& a, const ImageRect& b) {
  const std::int64_t left = std::max(a.x, b.x);
  const std::int64_t top = std::max(a.y, b.y);
  const std::int64_t right = std::min(std::int64_t{a.x} + a.width, std::int64_t{b.x} + b.width);
  const std::int64_t bottom =
      std::min(std::int64_t{a.y} + a.height, std::int64_t{b.y} + b.height);
  if (left >= right || top >= bottom) return ImageRect{};
  return ImageRect{static_cast<std::int32_t>(left), static_cast<std::int32_t>(top),
                   static_cast<std::int32_t>(right - left),
                   static_cast<std::int32_t>(bottom - top)};
}

std::uint32_t DotPel(std::uint32_t frame, std::uint32_t colour, std::int64_t d2,
                     std::int32_t radius) {
  return Mix(frame | 0xFF000000u, colour, Inside(d2, radius, DotEdge(radius)));
}

std::uint32_t SpotlightPel(std::uint32_t frame, std::int32_t shade, std::int64_t d2,
                           std::int32_t radius) {
  const std::int32_t inside = Inside(d2, radius, SpotlightEdge(radius));
  // 256 inside, 256 - shade outside, in a line between.
  const std::int32_t brightness = 256 - (shade * (256 - inside) + 128) / 256;
  return Scale(frame, brightness);
}

ImageRect OverlayBounds(const OverlayShape& shape, const ImageRect& within) {
  switch (shape.kind) {
    case OverlayKind::kNone: return ImageRect{};
    case OverlayKind::kSpotlight: return within;
    case OverlayKind::kDot:
    case OverlayKind::kMagnifier: return Intersect(Square(shape), within);
  }
  return ImageRect{};
}

std::vector<ImageRect> OverlayChange(const OverlayShape& before, const OverlayShape& after,
                                     const ImageRect& within) {
  std::vector<ImageRect> rects;
  if (before == after) return rects;
  const auto add = [&](const ImageRect& r) {
    const ImageRect cut = Intersect(r, within);
    if (!Empty(cut)) rects.push_back(cut);
  };
  if (before.kind == OverlayKind::kSpotlight && after.kind == OverlayKind::kSpotlight &&
      before.shade == after.shade) {
    add(Square(before));
    add(Square(after));
  } else {
    add(OverlayBounds(before, within));
    add(OverlayBounds(after, within));
  }
  // Two squares that meet are written once, as the square round both.
  if (rects.size() == 2 && !Empty(Intersect(rects[0], rects[1])))
    rects = {Union(rects[0], rects[1])};
  return rects;
}

std::vector<ImageRect> OverlayBands(const OverlayShape& shape, const ImageRect& clip) {
  std::vector<ImageRect> bands;
  if (Empty(clip)) return bands;
  if (shape.kind == OverlayKind::kMagnifier) return {clip};
  for (std::int32_t top = clip.y; top < clip.y + clip.height; top += kOverlayBandRows)
    bands.push_back(ImageRect{clip.x, top, clip.width,
                              std::min(kOverlayBandRows, clip.y + clip.height - top)});
  return bands;
}

ImageRect FrameNeeded(const OverlayShape& shape, const ImageRect& clip, const ImageRect& within) {
  if (shape.kind != OverlayKind::kMagnifier) return clip;
  return Intersect(Union(clip, Square(shape)), within);
}

void PutFramePels(const ShownFrame& shown, const ImageRows& target, const ImageRect& clip) {
  const StretchFrame& frame = shown.frame;
  const std::uint32_t fill = frame.colours[frame.fill & 0x0F];
  for (std::int32_t row = 0; row < std::min(clip.height, target.height); ++row)
    std::fill(target.pels + row * target.stride,
              target.pels + row * target.stride + std::min(clip.width, target.width), fill);
  if (!frame.stretched) return;
  const StretchSpan& span = frame.span;
  const std::size_t width = static_cast<std::size_t>(span.width);
  if (shown.span.size() < width * static_cast<std::size_t>(span.height)) return;
  // The store's row of the stretch's top: the span's rows run bottom up.
  const std::int64_t stretchTop =
      std::int64_t{shown.storeY} + frame.height - (span.targetY + std::int64_t{span.height} * span.scale);
  const ImageRect local{0, 0, std::min(clip.width, target.width), std::min(clip.height, target.height)};
  for (std::int32_t j = 0; j < span.height; ++j) {
    const std::int64_t rowTop = stretchTop + std::int64_t{j} * span.scale;
    if (rowTop + span.scale <= clip.y || rowTop >= std::int64_t{clip.y} + clip.height) continue;
    const std::uint8_t* pels =
        shown.span.data() + static_cast<std::size_t>(span.height - 1 - j) * width;
    BlitIndexed(IndexedRows{pels, span.width, 1}, frame.colours, span.scale, target,
                shown.storeX + span.targetX - clip.x, static_cast<std::int32_t>(rowTop - clip.y),
                local);
  }
}

void PutOverlaid(const OverlayShape& shape, const FrameView& frame, const ImageRows& store,
                 const ImageRect& clip) {
  const ImageRect cut = Intersect(Intersect(clip, frame.area),
                                  ImageRect{0, 0, store.width, store.height});
  for (std::int32_t y = cut.y; y < cut.y + cut.height; ++y) {
    std::uint32_t* out = store.pels + y * store.stride;
    const std::int64_t dy = y - shape.y;
    for (std::int32_t x = cut.x; x < cut.x + cut.width; ++x) {
      const std::int64_t dx = x - shape.x;
      const std::int64_t d2 = dx * dx + dy * dy;
      const std::int64_t r2 = std::int64_t{shape.radius} * shape.radius;
      const std::uint32_t under = FramePel(frame, x, y) | 0xFF000000u;
      switch (shape.kind) {
        case OverlayKind::kNone: out[x] = under; break;
        case OverlayKind::kDot: out[x] = d2 < r2 ? DotPel(under, shape.colour, d2, shape.radius) : under; break;
        case OverlayKind::kSpotlight: out[x] = SpotlightPel(under, shape.shade, d2, shape.radius); break;
        case OverlayKind::kMagnifier:
          out[x] = d2 < r2 ? LensPel(shape, frame, static_cast<std::int32_t>(dx),
                                     static_cast<std::int32_t>(dy)) | 0xFF000000u
                           : under;
          break;
      }
    }
  }
}

void PutOverlayInPlace(const OverlayShape& shape, const ImageRows& rows, const ImageRect& clip,
                       std::vector<std::uint32_t>& scratch) {
  const ImageRect area = Intersect(clip, ImageRect{0, 0, rows.width, rows.height});
  for (const ImageRect& band : OverlayBands(shape, OverlayBounds(shape, area))) {
    const ImageRect need = FrameNeeded(shape, band, area);
    scratch.resize(static_cast<std::size_t>(need.width) * static_cast<std::size_t>(need.height));
    for (std::int32_t y = 0; y < need.height; ++y)
      std::copy_n(rows.pels + (need.y + y) * rows.stride + need.x, need.width,
                  scratch.data() + static_cast<std::ptrdiff_t>(y) * need.width);
    PutOverlaid(shape, FrameView{scratch.data(), need.width, need}, rows, band);
  }
}

}  // namespace pm::win
