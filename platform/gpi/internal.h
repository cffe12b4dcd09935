// SPDX-License-Identifier: MIT
// Inside the graphics half: the records behind HDC, HPS and HBITMAP, shared
// by the drawing code (gpi/), the text code (devfonts/) and the window
// services (win/). The program never includes this header.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "platform/bitmap_image.h"
#include "platform/pm_gpi.h"

namespace pm {

// A bitmap holds its pels in its own depth. Indexed bitmaps (1, 4 and 8 bits
// per pel) keep one byte per pel, an index into `palette`; 24-bit bitmaps
// keep 0x00RRGGBB per pel in `rgb`. Row 0 is the bottom row.
struct Bitmap {
  std::int32_t width = 0;
  std::int32_t height = 0;
  std::uint16_t bitCount = 0;
  std::vector<std::uint32_t> palette;  // 0x00RRGGBB; empty at 24 bits
  std::vector<std::uint8_t> indices;   // width * height, for 1, 4, 8 bits
  std::vector<std::uint32_t> rgb;      // width * height, for 24 bits
  // Goes up with every change of the pels. Copies out of a 24-bit bitmap
  // keep its pels mapped onto the target's palette and use that only while
  // the version is unchanged, so code that writes into `indices` or `rgb`
  // directly (not through PutPel or FillSpan) must call Touch() afterwards.
  std::uint64_t version = 0;
  // Set on a window's paint bitmap: it keeps indices into its palette while
  // only palette colours are drawn, and becomes 24-bit (keeping its pels)
  // when a copy brings a colour the palette lacks, so nothing is rounded.
  bool widensForColours = false;
  // Set on a window's paint bitmap that goes straight on the screen: a fill
  // of all of it and a whole-number stretch into it may be kept as records
  // (deferred_copy.h).
  bool defersDrawing = false;

  bool Indexed() const { return bitCount <= 8; }
  void Touch() { ++version; }
};

struct DeviceContext {
  LONG type = 0;
};

// A logical font as the text code realises it; defined in devfonts/.
struct LogicalFont;

struct PresentationSpace {
  HDC dc = 0;
  HBITMAP bitmap = 0;  // selected bitmap, 0 for none
  LONG colour = CLR_NEUTRAL;
  POINTL position{0, 0};
  LONG charSet = LCID_DEFAULT;
  SIZEF charBox{MAKEFIXED(12, 0), MAKEFIXED(12, 0)};
  POINTL charShear{0, 1};
  ULONG codePage = 850;
  std::map<LONG, std::shared_ptr<LogicalFont>> logicalFonts;  // by lcid
  // Where the presentation space's origin lies in its bitmap (used by the
  // paint presentation space of a window, whose bitmap covers the update
  // rectangle only). Drawing at (x, y) writes bitmap pel (x - origin.x,
  // y - origin.y).
  POINTL origin{0, 0};
};

// Handle tables. Null for 0 or an unknown handle.
DeviceContext* LookUpDC(HDC hdc);
PresentationSpace* LookUpPS(HPS hps);
Bitmap* LookUpBitmap(HBITMAP hbm);
// The bitmap as it is, without drawing what is kept for it as a record
// (deferred_copy.h): for its size and palette, and for that record keeping.
Bitmap* PeekBitmap(HBITMAP hbm);
// The bitmap selected in hps, or null.
Bitmap* SelectedBitmap(HPS hps);

// How many device contexts, presentation spaces and bitmaps live now.
struct LiveHandles {
  std::size_t dcs = 0;
  std::size_t presentationSpaces = 0;
  std::size_t bitmaps = 0;
};
LiveHandles CountLiveHandles();

// Registers a bitmap made inside the layer (the window services use this
// for paint presentation spaces) and returns its handle.
HBITMAP AddBitmap(Bitmap bitmap);

// The 16 colours of the default colour table, as 0x00RRGGBB, by index 0..15.
extern const std::uint32_t kDefaultPalette[16];
// A colour index (CLR_WHITE, CLR_BLACK, 0..15) as 0x00RRGGBB.
std::uint32_t ColourToRGB(LONG colour);
// The index of the palette entry nearest to rgb (squared distance; the
// first of equal ones).
std::uint8_t NearestIndex(const std::vector<std::uint32_t>& palette, std::uint32_t rgb);
// The value to store in the bitmap's pels for a colour index: a palette
// index for indexed bitmaps, 0x00RRGGBB at 24 bits.
std::uint32_t PelValueFor(const Bitmap& bitmap, LONG colour);

// Turns an indexed bitmap into a 24-bit one showing the same colours.
void WidenToRGB(Bitmap& bitmap);

// Stores a pel value; pels outside the bitmap are left alone.
inline void PutPel(Bitmap& bitmap, std::int32_t x, std::int32_t y, std::uint32_t value) {
  if (x < 0 || y < 0 || x >= bitmap.width || y >= bitmap.height) return;
  const std::size_t at = static_cast<std::size_t>(y) * static_cast<std::size_t>(bitmap.width) +
                         static_cast<std::size_t>(x);
  if (bitmap.Indexed())
    bitmap.indices[at] = static_cast<std::uint8_t>(value);
  else
    bitmap.rgb[at] = value;
  bitmap.Touch();
}

// Fills pels x0 <= x < x1 of row y with value, clipped to the bitmap.
void FillSpan(Bitmap& bitmap, std::int32_t y, std::int32_t x0, std::int32_t x1,
              std::uint32_t value);

// The layer's bitmap bounds (platform/bitmap_image.h) in the signed types
// of the layer's arithmetic.
inline constexpr std::int32_t kMaxBitmapSide = static_cast<std::int32_t>(::kMaxBitmapSide);
inline constexpr std::int64_t kMaxBitmapPels = static_cast<std::int64_t>(::kMaxBitmapPels);

// The pels of a 24-bit bitmap mapped onto an indexed palette, kept by the
// bitmap table beside each bitmap so that repeated copies of the same
// picture into the same kind of target are plain row copies.
struct MappedPlane {
  std::uint64_t sourceVersion = 0;
  std::vector<std::uint32_t> targetPalette;  // empty: nothing cached yet
  std::vector<std::uint8_t> indices;         // width * height
};
// The mapped-plane cache of a bitmap, or null for an unknown handle.
MappedPlane* LookUpMappedPlane(HBITMAP hbm);

}  // namespace pm
