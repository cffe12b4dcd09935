// The console's memory presentation spaces and its bitmap.
#include <algorithm>

#include "console/console.h"
#include "console/drawing.h"
#include "canvas/canvas.h"
#include "fonts/fonts.h"
#include "presentation/model.h"
#include "render/renderer.h"

// Makes the bitmaps the console draws in and fits the main one to the window. SizeConsoleSurface
// creates both memory presentation spaces on its first call, so it must run before
// RenderIntoPreview. The preview bitmap keeps the canvas's size whatever the window does.
HBITMAP console::MakeBitmap(HPS ps, LONG width, LONG height, USHORT bitCount) {
  BITMAPINFOHEADER2 header{};
  header.cbFix = sizeof(BITMAPINFOHEADER2);
  header.cx = static_cast<ULONG>(std::max<LONG>(1, width));
  header.cy = static_cast<ULONG>(std::max<LONG>(1, height));
  header.cPlanes = 1;
  header.cBitCount = bitCount;
  return GpiCreateBitmap(ps, &header, 0, nullptr, nullptr);
}

void console::RenderIntoPreview(ConsoleSurface& surface, const Sheet* sheet) {
  // The renderer draws with fonts of the canvas; the preview learns each.
  for (const Line* line = sheet->lines; line != nullptr; line = line->next)
    ShareFont(surface.previewPs, line->font);
  RenderSheet(surface.previewPs, sheet);
}

void SizeConsoleSurface(ConsoleSurface& surface, LONG width, LONG height) {
  if (surface.ps == 0) {
    surface.ps = CreateMemoryPS(surface.dc);
    surface.previewPs = CreateMemoryPS(surface.previewDc);
    GpiSetBitmap(surface.previewPs, console::MakeBitmap(surface.previewPs, kCanvasWidth, kCanvasHeight, 4));
  }
  width = std::max<LONG>(1, width);
  height = std::max<LONG>(1, height);
  if (surface.bitmap != 0 && surface.width == width && surface.height == height) return;
  // The new bitmap is made before the old one is given up, so a failure leaves the surface usable
  // at its former size.
  const HBITMAP bitmap = console::MakeBitmap(surface.ps, width, height, 24);
  if (bitmap == 0) return;
  GpiSetBitmap(surface.ps, bitmap);
  // Only now is the old bitmap out of the presentation space and free to be deleted.
  if (surface.bitmap != 0) GpiDeleteBitmap(surface.bitmap);
  surface.bitmap = bitmap;
  surface.width = width;
  surface.height = height;
}
