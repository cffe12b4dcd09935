// SPDX-License-Identifier: MIT
// The page background: a bitmap file loaded once per page entry and copied
// under every sheet.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/pm_types.h"
#include "canvas/page_bitmap.h"

// The file a page bitmap was read from, as it was then.
struct PageBitmapSource {
  std::string path;
  std::uint64_t size = 0;
  std::int64_t modifiedNanoseconds = 0;

  bool operator==(const PageBitmapSource&) const = default;
};

// The presentation space that holds the page bitmap (made by CreateCanvas)
// and what it holds.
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

extern PageBackgroundRecord PageBackground;

// Loads the bitmap file into ps (PageBackground.ps); a relative path is
// looked for beside presentationPath first, then from the current directory.
// 1 when the bitmap is loaded; 0 when the file cannot be opened or read as a
// page bitmap, and then nothing changes and failure, when given, says why.
// The caller reports the failure (the reader tells its observer); nothing
// here shows a window. A load passes its budget of pels (the same bitmap
// named again takes none).
int LoadPageBackground(HPS ps, const char* path, std::string_view presentationPath = {},
                       PageBitmapError* failure = nullptr, PageBitmapPelBudget* budget = nullptr);
// Erases ps and copies the page bitmap, if one is loaded, into its
// lower-left corner.
void DrawPageBackground(HPS ps);
