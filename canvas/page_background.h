// The page background: a bitmap file loaded once per page entry and copied
// under every sheet.
#pragma once

#include <string_view>

#include "platform/pm.h"

// Loads the bitmap file into ps (PageBackground.ps); a relative path is
// looked for beside presentationPath first, then from the current directory.
// A file that cannot be opened or read as a page bitmap gets "Cannot access
// bitmap file '%s'" with the path as written, and changes nothing.
void LoadPageBackground(HPS ps, const char* path, std::string_view presentationPath = {});
// The same without the message: 1 when the bitmap is loaded, 0 when it
// cannot be (nothing changes then), for callers that show the message
// themselves.
int ReadPageBackground(HPS ps, const char* path, std::string_view presentationPath = {});
// Erases ps and copies the page bitmap, if one is loaded, into its
// lower-left corner.
void DrawPageBackground(HPS ps);
