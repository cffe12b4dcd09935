// SPDX-License-Identifier: MIT
// The page background: the page entry's bitmap file, read once into a bitmap
// of PageBackground.ps, and copied into the erased canvas under every sheet.
#include "canvas/page_background.h"

#include <string>
#include <variant>

#include "platform/bitmap_image.h"
#include "platform/colour_table.h"
#include "canvas/page_bitmap_colours.h"
#include "canvas/canvas.h"
#include "canvas/page_bitmap_file.h"

PageBackgroundRecord PageBackground;

int LoadPageBackground(HPS ps, const char* path, std::string_view presentationPath,
                       PageBitmapError* failure, PageBitmapPelBudget* budget) {
  if (path == nullptr) path = "";
  // Anything but a regular file (a directory, a FIFO, a device) counts as a
  // file that cannot be opened.
  FoundPageBitmap found = OpenPageBitmapFile(path, presentationPath);
  OpenedFile& opened = found.opened;
  if (!opened.file) {
    if (failure != nullptr) *failure = PageBitmapError{"cannot open", opened.error};
    return 0;
  }
  PageBitmapSource source{std::move(found.path), opened.size, opened.modifiedNanoseconds};
  // The same file, unchanged, named again while its bitmap is loaded: the
  // bitmap in ps is what reading it would make.
  if (PageBackground.loaded && ps == PageBackground.ps && source == PageBackground.source) return 1;

  const auto read = ReadPageBitmapFile(opened.file.get(), opened.size, budget);
  opened.file.reset();
  const auto* image = std::get_if<BitmapImage>(&read);
  if (image == nullptr) {
    if (failure != nullptr) *failure = std::get<PageBitmapError>(read);
    return 0;
  }
  // The canvas holds 16 colours; the page's other colours are spread over
  // them here, once, so that every copy of the page is a plain one.
  const BitmapImage shown = MapToCanvasColours(*image, DefaultColourTable());
  const HBITMAP bitmap = GpiCreateBitmapFromImage(ps, shown);
  if (bitmap == 0) {
    if (failure != nullptr) *failure = PageBitmapError{"the layer cannot make the bitmap"};
    return 0;
  }
  // The bitmap of an earlier page entry is never used again: release its
  // pels, so a file of many page entries does not pile them up.
  if (const HBITMAP earlier = GpiSetBitmap(ps, bitmap)) GpiDeleteBitmap(earlier);
  PageBackground.maxX = static_cast<std::int32_t>(shown.width) - 1;
  PageBackground.maxY = static_cast<std::int32_t>(shown.height) - 1;
  PageBackground.loaded = 1;
  PageBackground.source = std::move(source);
  return 1;
}

void DrawPageBackground(HPS ps) {
  GpiErase(ps);
  if (!PageBackground.loaded) return;
  const POINTL points[3] = {{0, 0}, {PageBackground.maxX, PageBackground.maxY}, {0, 0}};
  GpiBitBlt(ps, PageBackground.ps, 3, points, ROP_SRCCOPY, BBO_OR);
}
