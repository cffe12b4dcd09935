// SPDX-License-Identifier: MIT
// The pen's ink on a PDF page: each stroke as a round-capped line of its
// colour and width, in the page's points (a page pel is a point).
#pragma once

#include <string>
#include <vector>

#include "render/ink.h"

// The page's drawing operators for the strokes, to go above the picture.
std::string PdfInkDrawing(const std::vector<InkStroke>& strokes);
