// SPDX-License-Identifier: MIT
// Where the renderer puts each line of a sheet: one procedure that the
// renderer draws by and that the tool's export and check read, so a line's
// place has one home.
#pragma once

#include <cstdint>
#include <vector>

struct Line;
struct Sheet;

// A line in its place on the page: its text starts at x with its baseline
// at y (pels of the canvas, origin at the lower left, y up). A bullet line
// has a disc of radius bulletRadius / 2 around (bulletX, bulletY) first.
struct PlacedLine {
  const Line* line = nullptr;
  std::int32_t x = 0;
  std::int32_t y = 0;
  bool bullet = false;
  std::int32_t bulletRadius = 0;
  std::int32_t bulletX = 0;
  std::int32_t bulletY = 0;
};

// Every line of the sheet, in order, placed on a page of pageWidth by
// pageHeight: from the top down, each by its alignment.
std::vector<PlacedLine> PlaceLines(const Sheet& sheet, std::int32_t pageWidth,
                                   std::int32_t pageHeight);

// How far a placed line's text box reaches beyond the part of the page that
// is shown (shown.cx by shown.cy from the lower left), in pels: 0 on a side
// it stays within. Shadow and depth copies are not counted.
struct LineOverhang {
  std::int32_t left = 0;
  std::int32_t right = 0;
  std::int32_t below = 0;
};
LineOverhang OverhangOf(const PlacedLine& placed, std::int32_t shownWidth,
                        std::int32_t shownHeight);
