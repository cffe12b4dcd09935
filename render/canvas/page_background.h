// The page background: a bitmap file loaded once per page entry and copied
// under every sheet.
#pragma once

#include "platform/pm.h"

// Loads the bitmap file into ps (PageBackground.ps); a file that cannot be
// opened or read as a page bitmap gets "Cannot access bitmap file '%s'" and
// changes nothing.
void LoadPageBackground(HPS ps, const char* path);
// Erases ps and copies the page bitmap, if one is loaded, into its
// lower-left corner.
void DrawPageBackground(HPS ps);
