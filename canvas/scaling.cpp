// SPDX-License-Identifier: MIT
// Whole-number scales and stretched copies.
#include "canvas/scaling.h"

#include <algorithm>

#include "platform/pm_gpi.h"

LONG LargestWholeScale(SIZEL size, SIZEL room) {
  // An empty picture leaves here, before its zero size could divide the room below.
  if (size.cx <= 0 || size.cy <= 0) return 1;
  // Division rounds down and the tighter direction decides: 640 by 480 in 2000 by 1000 gives
  // min(3, 2) = 2. A room smaller than the picture gives 0, raised to 1, so the result can then
  // exceed the room.
  return std::max<LONG>(1, std::min(room.cx / size.cx, room.cy / size.cy));
}

namespace {

// onto must be at least one pel each way, or its second corner falls before its first.
void CopyOnto(HPS target, HPS source, SIZEL size, const RECTL& onto, ULONG options) {
  // Target and source rectangles, both corners inside each.
  const POINTL points[4] = {{onto.xLeft, onto.yBottom},
                            {onto.xRight - 1, onto.yTop - 1},
                            {0, 0},
                            {size.cx - 1, size.cy - 1}};
  GpiBitBlt(target, source, 4, points, ROP_SRCCOPY, options);
}

}  // namespace

void CopyStretched(HPS target, HPS source, SIZEL size, const RECTL& onto) {
  CopyOnto(target, source, size, onto, BBO_IGNORE);
}

void CopySmoothed(HPS target, HPS source, SIZEL size, const RECTL& onto) {
  CopyOnto(target, source, size, onto, BBO_AVERAGE);
}
