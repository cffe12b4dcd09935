// SPDX-License-Identifier: MIT
// Outlines simplified far outside a clip box.
#include "platform/devfonts/outline_simplify.h"

#include <algorithm>
#include <climits>
#include <cstdint>

namespace pm {
namespace {

// The sides of the box that a point or segment lies wholly beyond.
enum Beyond : std::uint8_t {
  kLeft = 1,
  kRight = 2,
  kBelow = 4,
  kAbove = 8,
  kEverySide = kLeft | kRight | kBelow | kAbove
};

std::uint8_t SidesBeyond(const FT_Vector& point, const FT_BBox& keep) {
  std::uint8_t sides = 0;
  if (point.x < keep.xMin) sides |= kLeft;
  if (point.x > keep.xMax) sides |= kRight;
  if (point.y < keep.yMin) sides |= kBelow;
  if (point.y > keep.yMax) sides |= kAbove;
  return sides;
}

bool IsOnCurve(char tag) { return FT_CURVE_TAG(tag) == FT_CURVE_TAG_ON; }

// Narrows, for each point of the contour first..last, the sides it may be
// moved onto to those that every segment it belongs to lies wholly beyond.
void NarrowContour(const OwnedOutline& outline, int first, int last, const FT_BBox& keep,
                   std::vector<std::uint8_t>& movable) {
  const int count = last - first + 1;
  int start = -1;  // an on-curve point to walk the segments from
  for (int i = first; i <= last && start < 0; ++i)
    if (IsOnCurve(outline.tags[i])) start = i;
  if (start < 0) {
    // Off-curve points only: the contour is one closed run of conics.
    std::uint8_t sides = kEverySide;
    for (int i = first; i <= last; ++i) sides &= SidesBeyond(outline.points[i], keep);
    for (int i = first; i <= last; ++i) movable[i] &= sides;
    return;
  }
  const auto at = [&](int step) { return first + (start - first + step) % count; };
  for (int step = 0; step < count;) {
    // The segment from the on-curve point at `step` to the next one.
    int end = step + 1;
    while (end < count && !IsOnCurve(outline.tags[at(end)])) ++end;
    std::uint8_t sides = kEverySide;
    for (int i = step; i <= end; ++i) sides &= SidesBeyond(outline.points[at(i)], keep);
    for (int i = step; i <= end; ++i) movable[at(i)] &= sides;
    step = end;
  }
}

void MoveOntoSides(FT_Vector& point, std::uint8_t sides, const FT_BBox& keep) {
  if (sides & kLeft) point.x = keep.xMin;
  if (sides & kRight) point.x = keep.xMax;
  if (sides & kBelow) point.y = keep.yMin;
  if (sides & kAbove) point.y = keep.yMax;
}

// Calls visit(first, last) with the point indices of each contour, bounded
// by the points.
template <typename Visit>
void ForEachContour(const OwnedOutline& outline, Visit visit) {
  const int points = static_cast<int>(outline.points.size());
  int first = 0;
  for (const short end : outline.contours) {
    const int last = std::min<int>(end, points - 1);
    if (last >= first) visit(first, last);
    first = last + 1;
  }
}

void ClampWhollyBeyond(OwnedOutline& outline, const FT_BBox& keep) {
  std::vector<std::uint8_t> movable(outline.points.size(), 0);
  ForEachContour(outline, [&](int first, int last) {
    std::fill(movable.begin() + first, movable.begin() + last + 1, kEverySide);
    NarrowContour(outline, first, last, keep, movable);
  });
  for (std::size_t i = 0; i < outline.points.size(); ++i)
    MoveOntoSides(outline.points[i], movable[i], keep);
}

// Whether x at height y along the line from a to b, for y within the
// line's heights, lies on the far side of `side` (left when `left`).
bool BeyondAtHeight(const FT_Vector& a, const FT_Vector& b, FT_Pos y, FT_Pos side, bool left) {
  // x(y) = a.x + (b.x - a.x) (y - a.y) / (b.y - a.y), compared without division.
  std::int64_t dy = std::int64_t{b.y} - a.y;
  std::int64_t along = (std::int64_t{b.x} - a.x) * (std::int64_t{y} - a.y);
  if (dy < 0) {
    dy = -dy;
    along = -along;
  }
  const std::int64_t scaled = (std::int64_t{a.x} - side) * dy + along;  // (x - side) dy
  return left ? scaled <= 0 : scaled >= 0;
}

// The two points that stand in for a line whose part within the rows of
// `keep` lies wholly beyond its left or right side, or nothing.
struct StandIn {
  bool used = false;
  FT_Vector first{}, second{};
};

StandIn StandInForLine(const FT_Vector& a, const FT_Vector& b, const FT_BBox& keep) {
  const FT_Pos low = std::max(std::min(a.y, b.y), keep.yMin);
  const FT_Pos high = std::min(std::max(a.y, b.y), keep.yMax);
  if (a.y == b.y || low > high) return {};  // cheap already: flat or outside the rows
  for (const bool left : {true, false}) {
    const FT_Pos side = left ? keep.xMin : keep.xMax;
    const bool withinRows = low == std::min(a.y, b.y) && high == std::max(a.y, b.y);
    if (a.x == side && b.x == side && withinRows) continue;  // nothing to shorten
    if (BeyondAtHeight(a, b, low, side, left) && BeyondAtHeight(a, b, high, side, left))
      return {true,
              {side, std::clamp(a.y, keep.yMin, keep.yMax)},
              {side, std::clamp(b.y, keep.yMin, keep.yMax)}};
  }
  return {};
}

// The outline with each line beyond a side within the rows replaced.
OwnedOutline WithStandIns(const OwnedOutline& outline, const FT_BBox& keep) {
  OwnedOutline result;
  result.flags = outline.flags;
  ForEachContour(outline, [&](int first, int last) {
    for (int i = first; i <= last; ++i) {
      const int next = i == last ? first : i + 1;
      result.points.push_back(outline.points[i]);
      result.tags.push_back(outline.tags[i]);
      if (!IsOnCurve(outline.tags[i]) || !IsOnCurve(outline.tags[next])) continue;
      const StandIn standIn = StandInForLine(outline.points[i], outline.points[next], keep);
      if (!standIn.used) continue;
      result.points.push_back(standIn.first);
      result.points.push_back(standIn.second);
      result.tags.insert(result.tags.end(), 2, FT_CURVE_TAG_ON);
    }
    result.contours.push_back(static_cast<short>(result.points.size() - 1));
  });
  return result;
}

}  // namespace

FT_Outline OwnedOutline::View() {
  FT_Outline outline{};
  outline.n_points = static_cast<decltype(outline.n_points)>(points.size());
  outline.n_contours = static_cast<decltype(outline.n_contours)>(contours.size());
  outline.points = points.data();
  outline.tags = reinterpret_cast<decltype(outline.tags)>(tags.data());
  outline.contours = reinterpret_cast<decltype(outline.contours)>(contours.data());
  outline.flags = flags;
  return outline;
}

OwnedOutline SimplifiedForBox(const FT_Outline& outline, const FT_BBox& keep) {
  OwnedOutline copy;
  copy.flags = outline.flags;
  const int points = std::max(0, static_cast<int>(outline.n_points));
  const int contours = std::max(0, static_cast<int>(outline.n_contours));
  if (points == 0 || contours == 0 || !outline.points || !outline.tags || !outline.contours)
    return copy;
  copy.points.assign(outline.points, outline.points + points);
  copy.tags.assign(outline.tags, outline.tags + points);
  copy.contours.assign(outline.contours, outline.contours + contours);
  ClampWhollyBeyond(copy, keep);
  // Each line adds at most two points; an outline that could outgrow
  // FreeType's point count keeps its lines.
  if (3 * copy.points.size() > SHRT_MAX) return copy;
  return WithStandIns(copy, keep);
}

}  // namespace pm
