// The off-screen canvas every picture is drawn into, and the presentation
// space that holds the page bitmap.
#pragma once

#include <cstdint>

#include "platform/pm.h"

inline constexpr std::int32_t kCanvasWidth = 640;
inline constexpr std::int32_t kCanvasHeight = 480;

struct SheetCanvasRecord {
  HDC dc = 0;
  HPS ps = 0;
};

struct PageBackgroundRecord {
  HDC dc = 0;
  HPS ps = 0;
  std::int32_t loaded = 0;
  std::int32_t maxX = 0;
  std::int32_t maxY = 0;
};

extern SheetCanvasRecord SheetCanvas;
extern PageBackgroundRecord PageBackground;

// The anchor block that start-up obtained; CreateCanvas opens its device
// contexts with it.
extern HAB anchorBlock;

// Makes both presentation spaces and the 640 by 480, 4-bit canvas bitmap,
// then runs the font catalogue; returns the result of ScanFonts.
int CreateCanvas();
