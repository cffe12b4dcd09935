// The page background: a bitmap file loaded once per page entry and copied
// under every sheet.
#pragma once

#include <string_view>

#include "platform/pm.h"

// Loads the bitmap file into ps (PageBackground.ps); a relative path is
// looked for beside presentationPath first, then from the current directory.
// 1 when the bitmap is loaded; 0 when the file cannot be opened or read as a
// page bitmap, and then nothing changes. The caller reports the failure (the
// reader tells its observer); nothing here shows a window.
int LoadPageBackground(HPS ps, const char* path, std::string_view presentationPath = {});
// Erases ps and copies the page bitmap, if one is loaded, into its
// lower-left corner.
void DrawPageBackground(HPS ps);
