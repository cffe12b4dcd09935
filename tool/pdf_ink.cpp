// SPDX-License-Identifier: MIT
#include "tool/pdf_ink.h"

#include <array>
#include <cstdio>

namespace {

// The ink's colours as PDF's DeviceRGB operands.
const char* RgbOf(LONG colour) {
  switch (colour) {
    case CLR_YELLOW: return "1 1 0";
    case CLR_GREEN: return "0 1 0";
    case CLR_BLUE: return "0 0 1";
    case CLR_PINK: return "1 0 1";
    case CLR_CYAN: return "0 1 1";
    case CLR_WHITE: return "1 1 1";
    case CLR_BLACK: return "0 0 0";
    default: return "1 0 0";
  }
}

// A pel's middle, in points.
std::string Point(const POINTL& p) {
  std::array<char, 48> text{};
  std::snprintf(text.data(), text.size(), "%ld.5 %ld.5", static_cast<long>(p.x),
                static_cast<long>(p.y));
  return text.data();
}

}  // namespace

std::string PdfInkDrawing(const std::vector<InkStroke>& strokes) {
  std::string drawing;
  for (const InkStroke& stroke : strokes) {
    if (stroke.points.empty()) continue;
    // The dots of the screen's stroke are 2 radius + 1 pels across.
    drawing += "q " + std::string(RgbOf(stroke.colour)) + " RG " +
               std::to_string(2 * stroke.radius + 1) + " w 1 J 1 j " +
               Point(stroke.points.front()) + " m";
    for (std::size_t i = stroke.points.size() == 1 ? 0 : 1; i < stroke.points.size(); ++i)
      drawing += " " + Point(stroke.points[i]) + " l";
    drawing += " S Q\n";
  }
  return drawing;
}
