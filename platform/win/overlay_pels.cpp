// SPDX-License-Identifier: MIT
#include "platform/win/overlay_pels.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace pm::win {

namespace {

// How far inside its edge a circle's rule starts to fade: a third of the
// dot's radius, a sixteenth of the spotlight's, at least one pel.
double DotEdge(std::int32_t radius) { return std::max(1.0, radius / 3.0); }
// A radius of 160 fades over 10 pels; from 16 down the fade is held at one pel, which also keeps
// Inside from dividing by zero.
double SpotlightEdge(std::int32_t radius) { return std::max(1.0, radius / 16.0); }

// How much of the inside a pel at distance d from the centre is, in
// 256ths: all of it from `edge` inside the radius on, none from the radius out.
std::int32_t Inside(std::int64_t d2, std::int32_t radius, double edge) {
  // Compared in whole numbers, so this test picks the same pels as CircleRow, whose limit is
  // radius * radius - 1. A radius of 0 has no inside at all.
  if (d2 >= std::int64_t{radius} * radius) return 0;
  const double core = radius - edge;
  // The root is taken only for pels of the fading rim. For a dot of radius 9 the edge is 3 and the
  // core 6: d2 = 36 gives 256 here, while d2 = 49 goes on to (9 - 7) / 3 of 256, which is 171.
  if (core > 0 && static_cast<double>(d2) <= core * core) return 256;
  const double d = std::sqrt(static_cast<double>(d2));
  const double part = std::clamp((radius - d) / edge, 0.0, 1.0);
  return static_cast<std::int32_t>(std::lround(part * 256));
}

std::uint32_t Channel(std::uint32_t pel, int shift) { return (pel >> shift) & 0xFFu; }

// a and b mixed, weight 256ths of b.
std::uint32_t Mix(std::uint32_t a, std::uint32_t b, std::int32_t weight) {
  // The result is opaque whatever the top bytes of a and b hold, as the loop reads only the three
  // low channels.
  std::uint32_t out = 0xFF000000u;
  for (const int shift : {0, 8, 16}) {
    // The weights add up to 256 and the 128 rounds to nearest, so weight 0 gives a's channel
    // exactly and weight 256 gives b's. The weight must stay within 0 to 256: then the sum is at
    // most 255 * 256 + 128, which shifts down to 255 and can't spill into the next channel.
    const std::uint32_t c = (Channel(a, shift) * static_cast<std::uint32_t>(256 - weight) +
                             Channel(b, shift) * static_cast<std::uint32_t>(weight) + 128) >>
                            8;
    out |= c << shift;
  }
  return out;
}

// Each channel times brightness/256.
std::uint32_t Scale(std::uint32_t pel, std::int32_t brightness) {
  // Brightness must lie within 0 to 256, or a channel would run into its neighbour. 256 leaves the
  // channels as they are; 128 takes 255 to 128.
  std::uint32_t out = 0xFF000000u;
  for (const int shift : {0, 8, 16})
    out |= ((Channel(pel, shift) * static_cast<std::uint32_t>(brightness) + 128) >> 8) << shift;
  return out;
}

// The centre pel with `radius` pels on each side. As pels exactly at the radius are outside the
// circle, the outermost rows and columns of the square hold none of its pels.
ImageRect Square(const OverlayShape& shape) {
  return ImageRect{shape.x - shape.radius, shape.y - shape.radius, 2 * shape.radius + 1,
                   2 * shape.radius + 1};
}

bool Empty(const ImageRect& r) { return r.width <= 0 || r.height <= 0; }

}  // namespace

// An empty rectangle is passed over rather than joined, since its position would otherwise stretch
// the result towards it.
ImageRect Union(const ImageRect& a, const ImageRect& b) {
  if (Empty(a)) return b;
  if (Empty(b)) return a;
  const std::int32_t left = std::min(a.x, b.x);
  const std::int32_t top = std::min(a.y, b.y);
  const std::int32_t right = std::max(a.x + a.width, b.x + b.width);
  const std::int32_t bottom = std::max(a.y + a.height, b.y + b.height);
  return ImageRect{left, top, right - left, bottom - top};
}

namespace {


// Division rounding down, where C++ rounds towards zero: -1 / 3 gives -1 here, not 0. Without it
// the lens's enlarged pel at the centre would take in pels from both sides and come out nearly
// twice as wide as the others. b must not be 0.
std::int32_t FloorDiv(std::int64_t a, std::int64_t b) {
  std::int64_t q = a / b;
  if ((a % b != 0) && ((a < 0) != (b < 0))) --q;
  return static_cast<std::int32_t>(q);
}

// A run of pels of a row, from left to one past right; empty when right
// is not beyond left.
struct Run {
  std::int32_t left = 0;
  std::int32_t right = 0;
  bool Empty() const { return right <= left; }
};

// The result also takes in any gap between the two runs.
Run Hull(const Run& a, const Run& b) {
  if (a.Empty()) return b;
  if (b.Empty()) return a;
  return Run{std::min(a.left, b.left), std::max(a.right, b.right)};
}

// Runs that don't meet give right at or below left, with edges that may lie outside both, so
// callers test Empty() before they use the edges.
Run Meet(const Run& a, const Run& b) {
  return Run{std::max(a.left, b.left), std::min(a.right, b.right)};
}

// The largest a >= 0 with a * a <= n; -1 for n below 0.
std::int64_t LargestRootAtMost(std::int64_t n) {
  if (n < 0) return -1;
  // A root in floating point may land beside the exact one for a large n, so the two loops step it
  // to the whole number wanted: 24 gives 4 and 25 gives 5.
  auto a = static_cast<std::int64_t>(std::sqrt(static_cast<double>(n)));
  while (a * a > n) --a;
  while ((a + 1) * (a + 1) <= n) ++a;
  return a;
}

// The pels of row y whose squared distance from the centre pel is at
// most `limit`.
Run RowWithin(std::int32_t cx, std::int32_t cy, std::int32_t y, std::int64_t limit) {
  // With cx = 10, limit = 24 and a row 3 from the centre, 24 - 9 = 15 leaves a half width of 3:
  // the run 7 to 14, seven pels. A row too far away makes the rest negative and the run empty.
  const std::int64_t dy = y - cy;
  const std::int64_t half = LargestRootAtMost(limit - dy * dy);
  if (half < 0) return Run{};
  return Run{static_cast<std::int32_t>(cx - half), static_cast<std::int32_t>(cx + half + 1)};
}

// The circle's pels of row y: those nearer the centre than the radius.
Run CircleRow(const OverlayShape& shape, std::int32_t y) {
  // For whole numbers "below the square" is "at most the square less one". Radius 0 gives the
  // limit -1 and so no pels. This must agree with the first test in Inside.
  return RowWithin(shape.x, shape.y, y, std::int64_t{shape.radius} * shape.radius - 1);
}

// The largest squared distance Inside takes for all of the inside: the
// pels of the core; -1 for no core.
std::int64_t CoreLimit(std::int32_t radius, double edge) {
  const double core = radius - edge;
  if (core <= 0) return -1;
  // Squared distances are whole numbers, so rounding down keeps just the pels that pass Inside's
  // test of the core. A spotlight of radius 32 has the edge 2 and the core 30, so the limit is
  // 900.
  return static_cast<std::int64_t>(std::floor(core * core));
}

// The spotlight's pels of row y that show the frame as it is.
Run SpotlightCoreRow(const OverlayShape& shape, std::int32_t y) {
  return RowWithin(shape.x, shape.y, y, CoreLimit(shape.radius, SpotlightEdge(shape.radius)));
}

// The lens's frame pels, one for each column or row of the part it is
// drawn in: where the enlargement reads (the nearest two, clamped to the
// frame, and how far towards the second, in 256ths).
struct LensTap {
  // Both positions are in the store's coordinates. With a weight of 0 `second` has no influence.
  std::int32_t first = 0;
  std::int32_t second = 0;
  std::int32_t weight = 0;
};

// Serves columns and rows alike: entry i belongs to position from + i, and low and high are the
// first and last frame positions that may be read, both included. The factor is in 256ths and must
// be at least 256, as OverlayInStore makes it; a 0 would divide by zero below.
std::vector<LensTap> LensTaps(std::int32_t centre, std::int32_t factor, std::int32_t from,
                              std::int32_t count, std::int32_t low, std::int32_t high) {
  std::vector<LensTap> taps(static_cast<std::size_t>(std::max(0, count)));
  for (std::int32_t i = 0; i < count; ++i) {
    const std::int32_t d = from + i - centre;
    LensTap& tap = taps[static_cast<std::size_t>(i)];
    // At a whole factor each frame pel becomes a plain block, without mixing. At factor 512 the
    // distances -2 and -1 read centre - 1, 0 and 1 read the centre, and 2 and 3 read centre + 1.
    if (factor % 256 == 0) {
      tap.first = std::clamp(centre + FloorDiv(d, factor / 256), low, high);
      tap.second = tap.first;
      continue;
    }
    const double k = factor / 256.0;
    // The halves line up the middles of pels rather than their corners. With centre 100 and factor
    // 384 (k = 1.5), d = 1 gives 100 + 1 - 0.5 = 100.5: pels 100 and 101, weight 128.
    const double u = centre + (d + 0.5) / k - 0.5;
    const double fu = std::floor(u);
    const auto at = static_cast<std::int32_t>(fu);
    // Beyond the frame's edge both positions clamp to the same edge pel, so the weight no longer
    // matters there.
    tap.first = std::clamp(at, low, high);
    tap.second = std::clamp(at + 1, low, high);
    // May round up to 256, which Mix takes as all of the second pel.
    tap.weight = static_cast<std::int32_t>(std::lround((u - fu) * 256));
  }
  return taps;
}

}  // namespace

ImageRect Intersect(const ImageRect& a, const ImageRect& b) {
  // The edges are worked out in 64 bits, so that x + width can't overflow. Rectangles that only
  // touch have no pels in common and give the empty rectangle.
  const std::int64_t left = std::max(a.x, b.x);
  const std::int64_t top = std::max(a.y, b.y);
  const std::int64_t right = std::min(std::int64_t{a.x} + a.width, std::int64_t{b.x} + b.width);
  const std::int64_t bottom = std::min(std::int64_t{a.y} + a.height, std::int64_t{b.y} + b.height);
  if (left >= right || top >= bottom) return ImageRect{};
  return ImageRect{static_cast<std::int32_t>(left), static_cast<std::int32_t>(top),
                   static_cast<std::int32_t>(right - left),
                   static_cast<std::int32_t>(bottom - top)};
}

// Gives up to four parts that don't overlap: full-width strips above and below the hole, then the
// pieces left and right of it. A 10 by 10 square less a 4 by 4 hole at (3, 3) gives two strips of
// 10 by 3 and two pieces of 3 by 4, 84 pels in all.
std::vector<ImageRect> Subtract(const ImageRect& r, const ImageRect& hole) {
  const ImageRect meet = Intersect(r, hole);
  if (Empty(r)) return {};
  if (Empty(meet)) return {r};
  std::vector<ImageRect> parts;
  const auto add = [&parts](const ImageRect& part) {
    if (!Empty(part)) parts.push_back(part);
  };
  add(ImageRect{r.x, r.y, r.width, meet.y - r.y});
  add(ImageRect{r.x, meet.y + meet.height, r.width, r.y + r.height - (meet.y + meet.height)});
  add(ImageRect{r.x, meet.y, meet.x - r.x, meet.height});
  add(ImageRect{meet.x + meet.width, meet.y, r.x + r.width - (meet.x + meet.width), meet.height});
  return parts;
}

std::uint32_t DotPel(std::uint32_t frame, std::uint32_t colour, std::int64_t d2,
                     std::int32_t radius) {
  return Mix(frame | 0xFF000000u, colour, Inside(d2, radius, DotEdge(radius)));
}

std::uint32_t SpotlightPel(std::uint32_t frame, std::int32_t shade, std::int64_t d2,
                           std::int32_t radius) {
  // With shade 128, a pel half inside (128) gets 256 - (128 * 128 + 128) / 256 = 192. DarkChannels
  // and PutSpotlightRow repeat this formula for speed, so a change here has to be made there too,
  // or seams appear between the parts of a row.
  const std::int32_t inside = Inside(d2, radius, SpotlightEdge(radius));
  // 256 inside, 256 - shade outside, in a line between.
  const std::int32_t brightness = 256 - (shade * (256 - inside) + 128) / 256;
  return Scale(frame, brightness);
}

ImageRect OverlayBounds(const OverlayShape& shape, const ImageRect& within) {
  switch (shape.kind) {
    case OverlayKind::kNone: return ImageRect{};
    // A spotlight darkens the pels outside its circle, so it touches the whole area and not just
    // its square.
    case OverlayKind::kSpotlight: return within;
    case OverlayKind::kDot:
    case OverlayKind::kMagnifier: return Intersect(Square(shape), within);
  }
  return ImageRect{};
}

namespace {

// The rectangles of `within` where two circles of the same kind may show
// other pels, kOverlayChangeRows rows at a time: the rows' pels of either
// circle, but for those inside both spotlights' cores (the frame as it is
// in both). Pels outside both circles show the same either way.
std::vector<ImageRect> CirclesChange(const OverlayShape& a, const OverlayShape& b, bool cores,
                                     const ImageRect& within) {
  // The runs of some rows taken together: their columns and rows.
  struct Patch {
    Run columns;
    std::int32_t top = 0, bottom = 0;
    // Rows must be taken from the top down: the first run that isn't empty sets the top and each
    // later one moves the bottom. Empty rows in between are covered by the rectangle as well.
    void Take(const Run& run, std::int32_t y) {
      if (run.Empty()) return;
      if (columns.Empty()) top = y;
      columns = Hull(columns, run);
      bottom = y + 1;
    }
    ImageRect Rect() const {
      return ImageRect{columns.left, top, columns.right - columns.left, bottom - top};
    }
  };
  std::vector<ImageRect> rects;
  // Only rows that one of the circles can reach are visited, cut to `within`.
  const std::int32_t top = std::max(within.y, std::min(a.y - a.radius, b.y - b.radius));
  const std::int32_t bottom =
      std::min(within.y + within.height, std::max(a.y + a.radius, b.y + b.radius) + 1);
  const auto add = [&](const ImageRect& r) {
    const ImageRect cut = Intersect(r, within);
    if (!Empty(cut)) rects.push_back(cut);
  };
  // The runs of the circle more to the left, or the left part of the two,
  // and those more to the right.
  const OverlayShape& first = a.x <= b.x ? a : b;
  // Ordering by centre keeps each patch on its own side from row to row; were the sides to swap,
  // both patches would grow over the gap between the circles.
  const OverlayShape& second = a.x <= b.x ? b : a;
  for (std::int32_t from = top; from < bottom; from += kOverlayChangeRows) {
    const std::int32_t to = std::min(bottom, from + kOverlayChangeRows);
    Patch left, right;
    for (std::int32_t y = from; y < to; ++y) {
      const Run one = CircleRow(first, y), two = CircleRow(second, y);
      // In this row the circles are apart, so each goes to its own patch and the gap isn't
      // written.
      if (one.Empty() || two.Empty() || Meet(one, two).Empty()) {
        left.Take(one, y);
        right.Take(two, y);
        continue;
      }
      const Run either = Hull(one, two);
      // Without cores, as for two lenses, this stays empty and the whole hull of the row goes into
      // the left patch.
      const Run both = cores ? Meet(SpotlightCoreRow(a, y), SpotlightCoreRow(b, y)) : Run{};
      if (both.Empty()) {
        left.Take(either, y);
        continue;
      }
      // Only the two ends of the row change. For spotlights of radius 32 at x = 100 and 104, the
      // centre row spans 69 to 136 and the shared core 74 to 131, which leaves 69 to 74 and 131 to
      // 136: 10 pels in place of 67.
      left.Take(Run{either.left, both.left}, y);
      right.Take(Run{both.right, either.right}, y);
    }
    if (left.columns.Empty() || right.columns.Empty()) {
      if (!left.columns.Empty()) add(left.Rect());
      if (!right.columns.Empty()) add(right.Rect());
      continue;
    }
    // Written as one where that writes no more pels than the two.
    const ImageRect one = Union(left.Rect(), right.Rect());
    // Two patches of 10 by 16 with a gap of 2 would join into 22 by 16, 352 pels against 320, and
    // so stay apart.
    const auto area = [](const ImageRect& r) { return std::int64_t{r.width} * r.height; };
    if (area(one) <= area(left.Rect()) + area(right.Rect())) {
      add(one);
    } else {
      add(left.Rect());
      add(right.Rect());
    }
  }
  return rects;
}

}  // namespace

// The rectangles lie inside `within` and cover each pel that may differ between the two overlays
// over the same frame. A changed frame is not seen here: KeepOverlayAfterPaint adds the rectangles
// for that itself.
std::vector<ImageRect> OverlayChange(const OverlayShape& before, const OverlayShape& after,
                                     const ImageRect& within) {
  std::vector<ImageRect> rects;
  if (before == after) return rects;
  const auto add = [&](const ImageRect& r) {
    const ImageRect cut = Intersect(r, within);
    if (!Empty(cut)) rects.push_back(cut);
  };
  // The shades must be equal, because another shade changes the pels outside the circles too. In
  // that case the bounds below give the whole of `within`.
  if (before.kind == OverlayKind::kSpotlight && after.kind == OverlayKind::kSpotlight &&
      before.shade == after.shade) {
    return CirclesChange(before, after, true, within);
  }
  // The factors may differ, since all pels of both circles are given.
  if (before.kind == OverlayKind::kMagnifier && after.kind == OverlayKind::kMagnifier)
    return CirclesChange(before, after, false, within);
  {
    // The old bounds are needed to bring the frame's own pels back, the new ones to draw the
    // overlay. An overlay of no kind adds nothing.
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
  // A lens reads all over its square whichever rows are drawn, so bands would have the same frame
  // pels made again for each one.
  if (shape.kind == OverlayKind::kMagnifier) return {clip};
  for (std::int32_t top = clip.y; top < clip.y + clip.height; top += kOverlayBandRows)
    bands.push_back(
        ImageRect{clip.x, top, clip.width, std::min(kOverlayBandRows, clip.y + clip.height - top)});
  return bands;
}

ImageRect FrameNeeded(const OverlayShape& shape, const ImageRect& clip, const ImageRect& within) {
  if (shape.kind != OverlayKind::kMagnifier) return clip;
  // The enlargement reads nearer the centre than it draws, so the square holds all it needs; the
  // clip is joined for the pels shown beside the circle. A smaller view would go unnoticed, as
  // LensTaps clamps to the view and would repeat its edge pels.
  return Intersect(Union(clip, Square(shape)), within);
}

// The target's first pel stands for the clip's top-left corner, so positions in the store are
// shifted by clip.x and clip.y.
void PutFramePels(const ShownFrame& shown, const ImageRows& target, const ImageRect& clip) {
  const StretchFrame& frame = shown.frame;
  const std::uint32_t fill = frame.colours[frame.fill & 0x0F];
  // The fill goes in first and the stretched span is drawn over it, which leaves the fill wherever
  // the span doesn't reach.
  for (std::int32_t row = 0; row < std::min(clip.height, target.height); ++row)
    std::fill(target.pels + row * target.stride,
              target.pels + row * target.stride + std::min(clip.width, target.width), fill);
  if (!frame.stretched) return;
  const StretchSpan& span = frame.span;
  const std::size_t width = static_cast<std::size_t>(span.width);
  // A span with fewer bytes than its size calls for is not read; the frame then shows only its
  // fill.
  if (shown.span.size() < width * static_cast<std::size_t>(span.height)) return;
  // The store's row of the stretch's top: the span's rows run bottom up.
  const std::int64_t stretchTop = std::int64_t{shown.storeY} + frame.height -
                                  (span.targetY + std::int64_t{span.height} * span.scale);
  const ImageRect local{0, 0, std::min(clip.width, target.width),
                        std::min(clip.height, target.height)};
  // j counts rows from the top of the screen. In a frame 100 high with targetY 10, 20 span rows
  // and scale 3, the stretch starts 100 - (10 + 60) = 30 rows below storeY, and j = 0 reads span
  // row 19.
  for (std::int32_t j = 0; j < span.height; ++j) {
    const std::int64_t rowTop = stretchTop + std::int64_t{j} * span.scale;
    if (rowTop + span.scale <= clip.y || rowTop >= std::int64_t{clip.y} + clip.height) continue;
    const std::uint8_t* pels =
        shown.span.data() + static_cast<std::size_t>(span.height - 1 - j) * width;
    // The position is relative to the clip and is negative where the stretch begins to the left of
    // it or above it.
    BlitIndexed(IndexedRows{pels, span.width, 1}, frame.colours, span.scale, target,
                shown.storeX + span.targetX - clip.x, static_cast<std::int32_t>(rowTop - clip.y),
                local);
  }
}

namespace {

// The frame's pels of row y of the store, indexed by the store's x.
const std::uint32_t* FrameRow(const FrameView& frame, std::int32_t y) {
  // The pointer is moved back by the area's x, so that callers index it with the same x as the
  // store's row. Only an x and y inside frame.area may be read through it.
  return frame.pels + (y - frame.area.y) * frame.stride - frame.area.x;
}

// Writes nothing when `to` is not beyond `from`, which the row functions rely on when a side part
// of their row is empty.
void PutFramed(const std::uint32_t* under, std::uint32_t* out, std::int32_t from, std::int32_t to) {
  for (std::int32_t x = from; x < to; ++x) out[x] = under[x] | 0xFF000000u;
}

void PutDotRow(const OverlayShape& dot, const std::uint32_t* under, std::uint32_t* out,
               std::int32_t y, const Run& cut) {
  const Run inside = Meet(CircleRow(dot, y), cut);
  // Has to come before the edges of `inside` are used: for an empty run they may lie outside the
  // cut.
  if (inside.Empty()) return PutFramed(under, out, cut.left, cut.right);
  PutFramed(under, out, cut.left, inside.left);
  const std::int64_t dy = y - dot.y;
  for (std::int32_t x = inside.left; x < inside.right; ++x) {
    const std::int64_t dx = x - dot.x;
    out[x] = DotPel(under[x] | 0xFF000000u, dot.colour, dx * dx + dy * dy, dot.radius);
  }
  PutFramed(under, out, inside.right, cut.right);
}

// Each channel of the pels outside the spotlight's circle, darkened.
using ChannelTable = std::array<std::uint8_t, 256>;

// One lookup for each channel replaces a multiplication for each pel. The rounding is that of
// Scale, so table and formula give the same pels: shade 128 takes 200 to 100.
ChannelTable DarkChannels(std::int32_t shade) {
  // SpotlightPel's brightness with nothing of the inside.
  const std::int32_t brightness = 256 - (shade * 256 + 128) / 256;
  ChannelTable table{};
  for (std::uint32_t c = 0; c < 256; ++c)
    table[c] = static_cast<std::uint8_t>((c * static_cast<std::uint32_t>(brightness) + 128) >> 8);
  return table;
}

void PutDark(const ChannelTable& dark, const std::uint32_t* under, std::uint32_t* out,
             std::int32_t from, std::int32_t to) {
  for (std::int32_t x = from; x < to; ++x) {
    const std::uint32_t pel = under[x];
    out[x] = 0xFF000000u | std::uint32_t{dark[(pel >> 16) & 0xFF]} << 16 |
             std::uint32_t{dark[(pel >> 8) & 0xFF]} << 8 | dark[pel & 0xFF];
  }
}

// The edge's table for the spotlight's radius, made when it is another.
const EdgeTable* EdgesFor(const OverlayShape& spot, EdgeTable* edges) {
  if (edges == nullptr) return nullptr;
  // The radius alone is a sufficient key, as the edge and the core both follow from it. The shade
  // is applied later, so changing it keeps the table.
  if (edges->radius == spot.radius) return edges;
  const double edge = SpotlightEdge(spot.radius);
  // The table begins just past the core and ends before the radius squared. For radius 32 that is
  // 901 to 1023, 123 entries; with no core it begins at 0.
  const std::int64_t first = std::max<std::int64_t>(0, CoreLimit(spot.radius, edge) + 1);
  const std::int64_t last = std::int64_t{spot.radius} * spot.radius;  // one past
  edges->radius = spot.radius;
  edges->first = first;
  edges->inside.resize(static_cast<std::size_t>(std::max<std::int64_t>(0, last - first)));
  for (std::int64_t d2 = first; d2 < last; ++d2)
    edges->inside[static_cast<std::size_t>(d2 - first)] = Inside(d2, spot.radius, edge);
  return edges;
}

void PutSpotlightRow(const OverlayShape& spot, const ChannelTable& dark, const EdgeTable* edges,
                     const std::uint32_t* under, std::uint32_t* out, std::int32_t y,
                     const Run& cut) {
  const Run circle = Meet(CircleRow(spot, y), cut);
  if (circle.Empty()) return PutDark(dark, under, out, cut.left, cut.right);
  PutDark(dark, under, out, cut.left, circle.left);
  PutDark(dark, under, out, circle.right, cut.right);
  Run core = Meet(SpotlightCoreRow(spot, y), circle);
  // Puts the missing core at the circle's right end, so that the first rim call covers the whole
  // run and the two calls after it write nothing.
  if (core.Empty()) core = Run{circle.right, circle.right};
  const std::int64_t dy = y - spot.y;
  const auto rim = [&](std::int32_t from, std::int32_t to) {
    for (std::int32_t x = from; x < to; ++x) {
      const std::int64_t dx = x - spot.x;
      const std::int64_t d2 = dx * dx + dy * dy;
      // Pels of the rim lie outside the core and inside the circle, so their d2 falls within the
      // table. Without a table the inside is worked out by a root for each pel.
      if (edges == nullptr || d2 < edges->first) {
        out[x] = SpotlightPel(under[x] | 0xFF000000u, spot.shade, d2, spot.radius);
        continue;
      }
      // SpotlightPel with the inside looked up.
      const std::int32_t inside = edges->inside[static_cast<std::size_t>(d2 - edges->first)];
      out[x] = Scale(under[x] | 0xFF000000u, 256 - (spot.shade * (256 - inside) + 128) / 256);
    }
  };
  rim(circle.left, core.left);
  PutFramed(under, out, core.left, core.right);
  rim(core.right, circle.right);
}

struct LensTaps2 {
  std::vector<LensTap> columns;
  std::vector<LensTap> rows;
};

void PutLensRow(const OverlayShape& lens, const FrameView& frame, const LensTaps2& taps,
                const ImageRect& cutRect, const std::uint32_t* under, std::uint32_t* out,
                std::int32_t y, const Run& cut) {
  const Run inside = Meet(CircleRow(lens, y), cut);
  if (inside.Empty()) return PutFramed(under, out, cut.left, cut.right);
  PutFramed(under, out, cut.left, inside.left);
  PutFramed(under, out, inside.right, cut.right);
  // The taps were made for cutRect, so its top row is entry 0. The column pointer below is moved
  // back by cutRect.x in the same way, to be indexed by the store's x.
  const LensTap& row = taps.rows[static_cast<std::size_t>(y - cutRect.y)];
  const std::uint32_t* upper = FrameRow(frame, row.first);
  const std::uint32_t* lower = FrameRow(frame, row.second);
  const LensTap* column = taps.columns.data() - cutRect.x;
  // At a whole factor both taps of a pair are equal and the weight is 0, so one read gives what
  // the mixing would.
  if (lens.factor % 256 == 0) {
    for (std::int32_t x = inside.left; x < inside.right; ++x)
      out[x] = upper[column[x].first] | 0xFF000000u;
    return;
  }
  // Mixes across in the upper and the lower frame row, then down between the two results.
  for (std::int32_t x = inside.left; x < inside.right; ++x) {
    const LensTap& tap = column[x];
    const std::uint32_t top = Mix(upper[tap.first], upper[tap.second], tap.weight);
    const std::uint32_t bottom = Mix(lower[tap.first], lower[tap.second], tap.weight);
    out[x] = Mix(top, bottom, row.weight) | 0xFF000000u;
  }
}

}  // namespace

// The frame's pels must be held apart from the store for a lens, which reads pels other than the
// one it writes. Only the part of the clip that lies in both the frame's area and the store is
// written.
void PutOverlaid(const OverlayShape& shape, const FrameView& frame, const ImageRows& store,
                 const ImageRect& clip, EdgeTable* edges) {
  const ImageRect cut =
      Intersect(Intersect(clip, frame.area), ImageRect{0, 0, store.width, store.height});
  if (Empty(cut)) return;
  const Run columns{cut.x, cut.x + cut.width};
  const bool spot = shape.kind == OverlayKind::kSpotlight;
  // Tables that hold for all rows are made once, ahead of the loop. `edges` may be null; otherwise
  // the caller keeps it between calls so that the same radius finds its table ready.
  const ChannelTable dark = spot ? DarkChannels(shape.shade) : ChannelTable{};
  const EdgeTable* edgeTable = spot ? EdgesFor(shape, edges) : nullptr;
  LensTaps2 taps;
  if (shape.kind == OverlayKind::kMagnifier) {
    const ImageRect& area = frame.area;
    // The last position is included in the range, hence the width less one.
    taps.columns =
        LensTaps(shape.x, shape.factor, cut.x, cut.width, area.x, area.x + area.width - 1);
    taps.rows =
        LensTaps(shape.y, shape.factor, cut.y, cut.height, area.y, area.y + area.height - 1);
  }
  for (std::int32_t y = cut.y; y < cut.y + cut.height; ++y) {
    std::uint32_t* out = store.pels + y * store.stride;
    const std::uint32_t* under = FrameRow(frame, y);
    switch (shape.kind) {
      case OverlayKind::kNone: PutFramed(under, out, columns.left, columns.right); break;
      case OverlayKind::kDot: PutDotRow(shape, under, out, y, columns); break;
      case OverlayKind::kSpotlight:
        PutSpotlightRow(shape, dark, edgeTable, under, out, y, columns);
        break;
      case OverlayKind::kMagnifier:
        PutLensRow(shape, frame, taps, cut, under, out, y, columns);
        break;
    }
  }
}

void PutOverlayInPlace(const OverlayShape& shape, const ImageRows& rows, const ImageRect& clip,
                       std::vector<std::uint32_t>& scratch) {
  const ImageRect area = Intersect(clip, ImageRect{0, 0, rows.width, rows.height});
  // The rows hold the bare frame and are overwritten band by band. That works because a band of a
  // dot or spotlight needs only its own pels, and a lens comes as a single band, copied whole
  // before any of it is written.
  for (const ImageRect& band : OverlayBands(shape, OverlayBounds(shape, area))) {
    const ImageRect need = FrameNeeded(shape, band, area);
    // Only the size matters here, as the loop overwrites all of the scratch; passing the same
    // vector again lets its memory be reused.
    scratch.resize(static_cast<std::size_t>(need.width) * static_cast<std::size_t>(need.height));
    for (std::int32_t y = 0; y < need.height; ++y)
      std::copy_n(rows.pels + (need.y + y) * rows.stride + need.x, need.width,
                  scratch.data() + static_cast<std::ptrdiff_t>(y) * need.width);
    PutOverlaid(shape, FrameView{scratch.data(), need.width, need}, rows, band);
  }
}

}  // namespace pm::win
