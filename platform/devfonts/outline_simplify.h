// SPDX-License-Identifier: MIT
// Outline simplification for rasterising a small clip box of a huge glyph.
#pragma once

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_IMAGE_H

#include <vector>

namespace pm {

// An outline that owns its points, tags and contours.
struct OwnedOutline {
  std::vector<FT_Vector> points;
  std::vector<char> tags;
  std::vector<short> contours;
  int flags = 0;
  // A view for FreeType, valid while this outline is neither changed nor moved.
  FT_Outline View();
};

// A copy of the outline that the smooth rasteriser covers the same inside
// a clip box with, in far fewer cells, given `keep`: the clip box grown by
// one pel on every side, in the outline's 26.6 units.
//  - A segment (from one on-curve point to the next, with its off-curve
//    points) wholly beyond a side of `keep` is moved onto that side; a
//    point shared with a segment that crosses the side stays, so the
//    outline stays closed and crossing segments are untouched.
//  - A line whose part within the rows of `keep` lies wholly left or right
//    of `keep` is replaced by a path through two points on that side of
//    `keep`, at the line's own heights clamped to those rows.
// Every changed piece stays outside the clip box and adds the same cover to
// each of its rows, so no pel inside the box changes.
OwnedOutline SimplifiedForBox(const FT_Outline& outline, const FT_BBox& keep);

}  // namespace pm
