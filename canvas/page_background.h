// The page background: a bitmap file loaded once per page entry and copied
// under every sheet.
#pragma once

#include <string_view>

#include "platform/pm_types.h"
#include "canvas/page_bitmap.h"

// Loads the bitmap file into ps (PageBackground.ps); a relative path is
// looked for beside presentationPath first, then from the current directory.
// 1 when the bitmap is loaded; 0 when the file cannot be opened or read as a
// page bitmap, and then nothing changes and failure, when given, says why.
// The caller reports the failure (the reader tells its observer); nothing
// here shows a window.
int LoadPageBackground(HPS ps, const char* path, std::string_view presentationPath = {},
                       PageBitmapError* failure = nullptr);
// Erases ps and copies the page bitmap, if one is loaded, into its
// lower-left corner.
void DrawPageBackground(HPS ps);
