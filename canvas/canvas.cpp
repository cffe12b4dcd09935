// SPDX-License-Identifier: MIT
// The off-screen canvas and the page background's presentation space, made
// once at start-up and kept until the program ends.
#include "canvas/canvas.h"

#include "canvas/page_background.h"
#include "fonts/fonts.h"

SheetCanvasRecord SheetCanvas;

namespace {

constexpr ULONG kPresentationSpaceFlags = PU_PELS | GPIT_MICRO | GPIA_ASSOC;
static_assert(kPresentationSpaceFlags == 0x5008);

}  // namespace

HPS CreateMemoryPS(HDC& dc) {
  dc = DevOpenDC(SheetCanvas.anchorBlock, OD_MEMORY, "*", 0, nullptr, 0);
  const SIZEL size{0, 0};
  return GpiCreatePS(SheetCanvas.anchorBlock, dc, &size, kPresentationSpaceFlags);
}

int CreateCanvas(HAB anchorBlock) {
  SheetCanvas.anchorBlock = anchorBlock;
  SheetCanvas.ps = CreateMemoryPS(SheetCanvas.dc);

  // The 12-byte header form; cbFix tells the layer which form it is.
  const BITMAPINFOHEADER header{12, kCanvasWidth, kCanvasHeight, 1, 4};
  const HBITMAP canvasBitmap = GpiCreateBitmap(
      SheetCanvas.ps, reinterpret_cast<const BITMAPINFOHEADER2*>(&header), 0, nullptr, nullptr);
  GpiSetBitmap(SheetCanvas.ps, canvasBitmap);

  PageBackground.ps = CreateMemoryPS(PageBackground.dc);

  return ScanFonts(SheetCanvas.ps);
}
