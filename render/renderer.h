// SPDX-License-Identifier: MIT
// Draws one sheet into the canvas.
#pragma once

#include "platform/pm_types.h"

struct Sheet;

// The page background, then every line of the sheet in its font, colour and
// place, with bullets, shadow and depth. sheet is never null.
void RenderSheet(HPS ps, const Sheet* sheet);

// Makes ready what drawing the sheet will need (the boxes of its lines and
// the glyphs of their text) without changing a pel of the canvas, so that
// drawing it later opens no font file. sheet may be null.
void PrepareSheet(const Sheet* sheet);
