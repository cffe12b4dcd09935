// Draws one sheet into the canvas.
#pragma once

#include "platform/pm.h"

struct Sheet;

// The page background, then every line of the sheet in its font, colour and
// place, with bullets, shadow and depth. sheet is never null.
void RenderSheet(HPS ps, const Sheet* sheet);
