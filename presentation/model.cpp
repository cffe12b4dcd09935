// The records of a loaded presentation and the operations that build them.
#include "presentation/model.h"

#include <algorithm>
#include <deque>
#include <limits>

#include "presentation/record_store.h"
#include "render/canvas/canvas.h"

Presentation presentation;

const LineStyle kDefaultLineStyle{};

namespace {

// Faces that are none of the five are drawn in this one.
constexpr const char* kStandInFace = "Helv";

const FontEntry* FontForStyle(const LineStyle& style) {
  const FontEntry* font =
      ObtainFont(SheetCanvas.ps, style.face.c_str(), style.point, style.typeBits);
  if (font == nullptr) font = ObtainFont(SheetCanvas.ps, kStandInFace, style.point, style.typeBits);
  return font;
}

}  // namespace

void CompleteLine(Sheet& building, LineStyle& style) {
  // 1. Nothing pending, nothing to do.
  if (!style.text) return;

  // 2. A new line with the style's text, colour and alignment.
  Line& line = LineStore().emplace_back();
  line.next = nullptr;
  line.text = std::move(*style.text);
  line.colour = style.colour;
  line.align = style.align;

  // 3. The effects scale with the point size.
  const std::uint16_t point = style.point;
  line.shadow = (style.fxBits & kFxShadow) ? static_cast<std::uint16_t>(point / 10) : 0;
  line.depth = (style.fxBits & kFxDepth) ? static_cast<std::uint16_t>(point / 20) : 0;

  // 4-6. Obtain the font, make it current in the canvas and measure the text.
  line.font = FontForStyle(style);
  SelectFont(SheetCanvas.ps, line.font);
  const auto length =
      static_cast<LONG>(std::min<std::size_t>(line.text.size(), std::numeric_limits<LONG>::max()));
  GpiQueryTextBox(SheetCanvas.ps, length, line.text.data(), TXTBOX_COUNT, line.textBox);

  // 7. Append at the end of the sheet's lines, walking from the head.
  Line** link = &building.lines;
  while (*link != nullptr) link = &(*link)->next;
  *link = &line;

  // 8. The text now belongs to the line.
  style.text.reset();
}

void CompleteSheet(Presentation& target, Sheet& building) {
  // 1. A sheet without a number keeps gathering for the next numbered one.
  if (building.number == 0) return;

  // 2. A copy of the sheet being built, outside any list.
  Sheet& sheet = SheetStore().emplace_back(building);
  sheet.next = nullptr;
  sheet.forward = nullptr;
  sheet.back = nullptr;

  // 3. Append at the end of the presentation's sheets, walking from the head.
  Sheet** link = &target.sheets;
  while (*link != nullptr) link = &(*link)->next;
  *link = &sheet;

  // 4. Ready for the next sheet; the mode carries over.
  building.lines = nullptr;
  building.notes.clear();
  building.number = 0;
  building.nextNumber = 0;
}

void LinkSheets(Presentation& target) {
  for (Sheet* from = target.sheets; from != nullptr; from = from->next) {
    if (from->nextNumber == 0) continue;
    Sheet* to = target.sheets;
    while (to != nullptr && to->number != from->nextNumber) to = to->next;
    if (to == nullptr) continue;
    from->forward = to;
    to->back = from;
  }
}

std::deque<Sheet>& SheetStore() {
  static std::deque<Sheet> store;
  return store;
}

std::deque<Line>& LineStore() {
  static std::deque<Line> store;
  return store;
}
