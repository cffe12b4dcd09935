// SPDX-License-Identifier: MIT
// The part of the canvas that the window, presenting mode and the tool's
// export show as the page.
#pragma once

#include "platform/pm_types.h"

// The page's width by height from the canvas's lower-left corner, clipped to
// the canvas; the whole canvas for an empty page, or while the canvas holds
// no sheet (sheetShown false: the splash).
SIZEL ShownPageSize(LONG pageWidth, LONG pageHeight, bool sheetShown);
