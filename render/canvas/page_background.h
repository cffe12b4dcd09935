// The page background: a bitmap file loaded once per page entry and copied
// under every sheet.
#pragma once

#include <string>

#include "platform/pm.h"

// Loads the bitmap file into ps (PageBackground.ps); 1 when it is loaded, 0
// when the file cannot be opened or read as a page bitmap, which changes
// nothing. Shows no message.
int ReadPageBackground(HPS ps, const char* path);
// The message for a page bitmap that cannot be used: "Cannot access bitmap
// file '%s'" with the path.
std::string CannotAccessBitmapText(const char* path);
// ReadPageBackground, showing that message in a message box when it fails.
void LoadPageBackground(HPS ps, const char* path);
// Erases ps and copies the page bitmap, if one is loaded, into its
// lower-left corner.
void DrawPageBackground(HPS ps);
