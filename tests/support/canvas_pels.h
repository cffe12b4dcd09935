// SPDX-License-Identifier: MIT
// Helpers for tests that read pels of the real canvas.
#pragma once

#include <vector>

#include "platform/pm.h"
#include "canvas/canvas.h"

namespace render_test {

// Makes the canvas once per process (CreateCanvas runs once in the program
// too) and gives the result of that one call.
inline int EnsureCanvas() {
  static const int result = CreateCanvas(NULLHANDLE);
  return result;
}

// Every pel of the 640 by 480 canvas, bottom row first.
inline std::vector<LONG> CanvasPels(HPS ps) {
  std::vector<LONG> pels;
  pels.reserve(static_cast<std::size_t>(kCanvasWidth) * kCanvasHeight);
  for (LONG y = 0; y < kCanvasHeight; ++y)
    for (LONG x = 0; x < kCanvasWidth; ++x) {
      const POINTL at{x, y};
      pels.push_back(GpiQueryPel(ps, &at));
    }
  return pels;
}

inline LONG PelAt(HPS ps, LONG x, LONG y) {
  const POINTL at{x, y};
  return GpiQueryPel(ps, &at);
}

// How many pels of the canvas hold the colour index.
inline int CountPels(const std::vector<LONG>& pels, LONG index) {
  int count = 0;
  for (const LONG pel : pels)
    if (pel == index) ++count;
  return count;
}

}  // namespace render_test
