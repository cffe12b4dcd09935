// The off-screen canvas every picture is drawn into, and the presentation
// space that holds the page bitmap.
#pragma once

#include <cstdint>
#include <string>

#include "platform/pm_gpi.h"

inline constexpr std::int32_t kCanvasWidth = 640;
inline constexpr std::int32_t kCanvasHeight = 480;

struct SheetCanvasRecord {
  HDC dc = 0;
  HPS ps = 0;
};

// The file a page bitmap was read from, as it was then.
struct PageBitmapSource {
  std::string path;
  std::uint64_t size = 0;
  std::int64_t modifiedNanoseconds = 0;

  bool operator==(const PageBitmapSource&) const = default;
};

struct PageBackgroundRecord {
  HDC dc = 0;
  HPS ps = 0;
  std::int32_t loaded = 0;
  std::int32_t maxX = 0;
  std::int32_t maxY = 0;
  // Where the bitmap in ps came from: while loaded, a page entry naming the
  // same unchanged file takes that bitmap again without reading the file.
  PageBitmapSource source;
};

extern SheetCanvasRecord SheetCanvas;
extern PageBackgroundRecord PageBackground;

// The anchor block that start-up obtained; CreateCanvas opens its device
// contexts with it.
extern HAB anchorBlock;

// Opens a memory device context into dc and makes a presentation space
// in pels on it, associated with it; 0 when either fails.
HPS CreateMemoryPS(HDC& dc);

// Makes both presentation spaces and the 640 by 480, 4-bit canvas bitmap,
// then runs the font catalogue; returns the result of ScanFonts.
int CreateCanvas();
