// SPDX-License-Identifier: MIT
// The records of a loaded presentation and the operations that build them.
#include "presentation/model.h"

#include <algorithm>
#include <deque>
#include <limits>
#include <vector>

#include "presentation/record_store.h"
#include "canvas/canvas.h"

Presentation presentation;

const LineStyle kDefaultLineStyle{};

namespace {

// The last element of a list. The tail reference may be missing (a list
// that was linked by hand) or behind; the walk then goes on from the tail,
// or from the head, so the answer is always the true last element.
template <typename Record>
Record* LastOf(Record* head, Record* tail) {
  Record* last = tail != nullptr ? tail : head;
  if (head == nullptr || last == nullptr) return nullptr;
  while (last->next != nullptr) last = last->next;
  return last;
}

// Faces that are none of the five are drawn in this one.
constexpr const char* kStandInFace = "Helv";

}  // namespace

const FontEntry* FontForStyle(const LineStyle& style) {
  const FontEntry* font =
      ObtainFont(SheetCanvas.ps, style.face.c_str(), style.point, style.typeBits);
  if (font == nullptr) font = ObtainFont(SheetCanvas.ps, kStandInFace, style.point, style.typeBits);
  return font;
}

Line& AppendLine(Sheet& building, const LineStyle& style, std::string_view keptText,
                 const FontEntry* font) {
  // A new line with the text, the style's colour and alignment.
  Line& line = NewLineRecord();
  line.next = nullptr;
  line.text = keptText;
  line.colour = style.colour;
  line.align = style.align;

  // The effects scale with the point size.
  const std::uint16_t point = style.point;
  line.shadow = (style.fxBits & kFxShadow) ? static_cast<std::uint16_t>(point / 10) : 0;
  line.depth = (style.fxBits & kFxDepth) ? static_cast<std::uint16_t>(point / 20) : 0;

  // The style's font; the text is measured in it when its box is first
  // needed (TextBoxOf).
  line.font = font;
  line.measured = false;

  // Append at the end of the sheet's lines.
  if (Line* last = LastOf(building.lines, building.lastLine))
    last->next = &line;
  else
    building.lines = &line;
  building.lastLine = &line;
  return line;
}

Line* CompleteLine(Sheet& building, LineStyle& style) {
  // Nothing pending, nothing to do.
  if (!style.text) return nullptr;
  Line& line = AppendLine(building, style, KeepText(*style.text), FontForStyle(style));
  // The text now belongs to the line.
  style.text.reset();
  return &line;
}

const TextBox& TextBoxOf(const Line& line) {
  if (line.measured) return line.textBox;
  // Make the font current in the canvas and measure the text in the
  // presentation's code page.
  SelectFont(SheetCanvas.ps, line.font);
  GpiSetCp(SheetCanvas.ps, presentation.codePage);
  const auto length =
      static_cast<LONG>(std::min<std::size_t>(line.text.size(), std::numeric_limits<LONG>::max()));
  POINTL box[TXTBOX_COUNT] = {};
  GpiQueryTextBox(SheetCanvas.ps, length, line.text.data(), TXTBOX_COUNT, box);
  line.textBox = TextBox::Of(box);
  line.measured = true;
  return line.textBox;
}

Sheet* CompleteSheet(Presentation& target, Sheet& building) {
  // A sheet without a number keeps gathering for the next numbered one.
  if (building.number == 0) return nullptr;

  // A copy of the sheet being built, outside any list.
  Sheet& sheet = NewSheetRecord(building);
  sheet.next = nullptr;
  sheet.forward = nullptr;
  sheet.back = nullptr;
  sheet.lastLine = LastOf(sheet.lines, sheet.lastLine);

  // Append at the end of the presentation's sheets.
  if (Sheet* last = LastOf(target.sheets, target.lastSheet))
    last->next = &sheet;
  else
    target.sheets = &sheet;
  target.lastSheet = &sheet;

  // Ready for the next sheet; the mode carries over.
  building.lines = nullptr;
  building.lastLine = nullptr;
  building.notes.clear();
  building.number = 0;
  building.nextNumber = 0;
  return &sheet;
}

void LinkSheets(Presentation& target) {
  // The first sheet in file order of each number (the 16-bit values): a
  // number is taken the first time it is met in file order, then the
  // numbers, each once, are put in order.
  auto& firstOfNumber = target.firstOfNumber;
  firstOfNumber.clear();
  std::vector<bool> met(std::size_t{1} << 16);
  for (Sheet* sheet = target.sheets; sheet != nullptr; sheet = sheet->next) {
    const auto slot = static_cast<std::uint16_t>(sheet->number);
    if (met[slot]) continue;
    met[slot] = true;
    firstOfNumber.emplace_back(sheet->number, sheet);
  }
  const auto byNumber = [](const auto& a, const auto& b) { return a.first < b.first; };
  std::sort(firstOfNumber.begin(), firstOfNumber.end(), byNumber);
  firstOfNumber.shrink_to_fit();
  // In file order, so that the last sheet leading to a sheet is its back.
  for (Sheet* from = target.sheets; from != nullptr; from = from->next) {
    if (from->nextNumber == 0) continue;
    Sheet* to = FirstSheetWithNumber(target, from->nextNumber);
    if (to == nullptr) continue;
    from->forward = to;
    to->back = from;
  }
}

Sheet* FirstSheetWithNumber(const Presentation& target, std::int16_t number) {
  const auto& firstOfNumber = target.firstOfNumber;
  const auto found =
      std::lower_bound(firstOfNumber.begin(), firstOfNumber.end(), number,
                       [](const auto& entry, std::int16_t wanted) { return entry.first < wanted; });
  return found != firstOfNumber.end() && found->first == number ? found->second : nullptr;
}
