// SPDX-License-Identifier: MIT
// The off-screen canvas every picture is drawn into.
#pragma once

#include <cstdint>

#include "platform/pm_gpi.h"

inline constexpr std::int32_t kCanvasWidth = 640;
inline constexpr std::int32_t kCanvasHeight = 480;

struct SheetCanvasRecord {
  // The anchor block the canvas was made with; every memory presentation
  // space opens its device context with it.
  HAB anchorBlock = 0;
  HDC dc = 0;
  HPS ps = 0;
};

extern SheetCanvasRecord SheetCanvas;

// Opens a memory device context into dc and makes a presentation space
// in pels on it, associated with it; 0 when either fails.
HPS CreateMemoryPS(HDC& dc);

// Makes both presentation spaces (the canvas's and the page background's)
// with the anchor block start-up obtained (none for a program without a
// window system) and the 640 by 480, 4-bit canvas bitmap, then runs the
// font catalogue; returns the result of ScanFonts.
int CreateCanvas(HAB anchorBlock);
