// SPDX-License-Identifier: MIT
#include "canvas/shown_page.h"

#include <algorithm>

#include "canvas/canvas.h"

SIZEL ShownPageSize(LONG pageWidth, LONG pageHeight, bool sheetShown) {
  if (!sheetShown || pageWidth <= 0 || pageHeight <= 0) return {kCanvasWidth, kCanvasHeight};
  // Each direction is clipped on its own, so a page too wide but low enough keeps its height.
  return {std::min<LONG>(pageWidth, kCanvasWidth), std::min<LONG>(pageHeight, kCanvasHeight)};
}
