// SPDX-License-Identifier: MIT
#include "tool/check_cut_off.h"

#include <string>

#include "canvas/shown_page.h"
#include "presentation/model.h"
#include "render/layout.h"

namespace {

// Turns the placement the renderer uses into one warning for each line that reaches past the shown
// page. CutOffLines first works out how much of the page is shown, then places each sheet's lines
// and joins their overhangs on three sides into one text. Page size and code page come from the
// global presentation, so it must be loaded first.
std::string Pels(std::int32_t pels) {
  return std::to_string(pels) + (pels == 1 ? " pel" : " pels");
}

}  // namespace

std::vector<Diagnostic> CutOffLines(
    const std::vector<const Sheet*>& sheets,
    const std::unordered_map<const Line*, std::uint32_t>& entryLineOf) {
  std::vector<Diagnostic> found;
  // An empty page shows no line at all, which the check says on its own.
  if (presentation.width <= 0 || presentation.height <= 0) return found;
  const SIZEL shown = ShownPageSize(presentation.width, presentation.height, true);
  const std::string page = "the " + std::to_string(shown.cx) + " by " + std::to_string(shown.cy) +
                           " pels shown of the page";
  for (const Sheet* sheet : sheets) {
    // Placed by the full page size; only the overhang is measured against the shown part.
    for (const PlacedLine& placed : PlaceLines(*sheet, presentation.width, presentation.height)) {
      const LineOverhang overhang = OverhangOf(placed, shown.cx, shown.cy);
      std::string sides;
      const auto side = [&sides](std::int32_t pels, const char* where) {
        if (pels <= 0) return;
        // With 3 pels over at the left and 1 below, sides ends as "3 pels at the left, 1 pel
        // below".
        sides += (sides.empty() ? "" : ", ") + Pels(pels) + " " + where;
      };
      side(overhang.left, "at the left");
      side(overhang.right, "at the right");
      side(overhang.below, "below");
      if (sides.empty()) continue;
      const auto entry = entryLineOf.find(placed.line);
      found.push_back({entry == entryLineOf.end() ? 0 : entry->second, Severity::kWarning,
                       "line " + Quote(placed.line->text) + " of sheet " +
                           std::to_string(sheet->number) + " is cut off: " + sides + " of " +
                           page});
    }
  }
  return found;
}
