// SPDX-License-Identifier: MIT
// The console's memory presentation spaces and its bitmap.
#include <algorithm>
#include <utility>

#include "console/console.h"
#include "console/drawing.h"
#include "canvas/canvas.h"
#include "fonts/fonts.h"
#include "presentation/model.h"
#include "render/renderer.h"

// Makes, resizes and frees two memory presentation spaces: one holds the console's picture, the
// other a preview canvas for rendering sheets. ReadyConsolePreview creates both once and must have
// run before RenderIntoPreview; SizeConsoleSurface calls it itself, then puts in a bitmap of the
// wanted size. ConsoleSurface owns the handles: a move leaves zeros behind, which the destructor
// passes over.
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

namespace {

void ReleaseMemoryPS(HPS ps, HDC dc) {
  if (ps != 0) {
    // GpiSetBitmap returns the bitmap it replaces, which can be deleted now that ps no longer
    // holds it. The device context closes last, after the space that draws on it.
    const HBITMAP bitmap = GpiSetBitmap(ps, 0);
    if (bitmap != 0) GpiDeleteBitmap(bitmap);
    GpiDestroyPS(ps);
  }
  if (dc != 0) DevCloseDC(dc);
}

}  // namespace

ConsoleSurface::ConsoleSurface(ConsoleSurface&& other) noexcept
    : dc(std::exchange(other.dc, 0)),
      ps(std::exchange(other.ps, 0)),
      bitmap(std::exchange(other.bitmap, 0)),
      width(std::exchange(other.width, 0)),
      height(std::exchange(other.height, 0)),
      previewDc(std::exchange(other.previewDc, 0)),
      previewPs(std::exchange(other.previewPs, 0)) {}

ConsoleSurface& ConsoleSurface::operator=(ConsoleSurface&& other) noexcept {
  if (this == &other) return *this;
  // Takes over the handles held so far and frees them when it goes out of scope, after the new
  // ones are in place.
  ConsoleSurface old(std::move(*this));
  dc = std::exchange(other.dc, 0);
  ps = std::exchange(other.ps, 0);
  bitmap = std::exchange(other.bitmap, 0);
  width = std::exchange(other.width, 0);
  height = std::exchange(other.height, 0);
  previewDc = std::exchange(other.previewDc, 0);
  previewPs = std::exchange(other.previewPs, 0);
  return *this;
}

ConsoleSurface::~ConsoleSurface() {
  ReleaseMemoryPS(ps, dc);  // with bitmap, which ps holds
  ReleaseMemoryPS(previewPs, previewDc);
}

void ReadyConsolePreview(ConsoleSurface& surface) {
  if (surface.ps != 0) return;
  surface.ps = CreateMemoryPS(surface.dc);
  surface.previewPs = CreateMemoryPS(surface.previewDc);
  GpiSetBitmap(surface.previewPs,
               console::MakeBitmap(surface.previewPs, kCanvasWidth, kCanvasHeight, 4));
}

void SizeConsoleSurface(ConsoleSurface& surface, LONG width, LONG height) {
  ReadyConsolePreview(surface);
  width = std::max<LONG>(1, width);
  height = std::max<LONG>(1, height);
  if (surface.bitmap != 0 && surface.width == width && surface.height == height) return;
  // Made before the old bitmap is given up, so on failure the surface keeps its old picture and
  // size.
  const HBITMAP bitmap = console::MakeBitmap(surface.ps, width, height, 24);
  if (bitmap == 0) return;
  // Setting the new bitmap releases the old one from ps, which must happen before the delete.
  GpiSetBitmap(surface.ps, bitmap);
  if (surface.bitmap != 0) GpiDeleteBitmap(surface.bitmap);
  surface.bitmap = bitmap;
  surface.width = width;
  surface.height = height;
}
