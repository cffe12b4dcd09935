// The page background: a bitmap file loaded once per page entry and copied
// under every sheet.
#pragma once

#include <string_view>

#include "platform/pm.h"
#include "canvas/page_bitmap.h"

// Loads the bitmap file into ps (PageBackground.ps); a relative path is
// looked for beside presentationPath first, then from the current directory.
// A file that cannot be opened or read as a page bitmap gets "Cannot access
// bitmap file '%s'" with the path as written, or the text that names its
// form when it is whole but cannot be used, and changes nothing.
void LoadPageBackground(HPS ps, const char* path, std::string_view presentationPath = {});
// The same without the message: 1 when the bitmap is loaded, 0 when it
// cannot be (nothing changes then, and failure, when given, says why), for
// callers that show the message themselves.
int ReadPageBackground(HPS ps, const char* path, std::string_view presentationPath = {},
                       PageBitmapError* failure = nullptr);
// Erases ps and copies the page bitmap, if one is loaded, into its
// lower-left corner.
void DrawPageBackground(HPS ps);
