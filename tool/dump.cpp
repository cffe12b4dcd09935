// SPDX-License-Identifier: MIT
// JSON of the loaded presentation.
#include "tool/dump.h"

#include <unordered_map>
#include <vector>

#include "fonts/fonts.h"
#include "platform/helpers/codepage.h"
#include "presentation/model.h"
#include "canvas/canvas.h"
#include "canvas/page_background.h"
#include "tool/json.h"

namespace {

// The texts of the presentation as JSON strings.
std::string Text(std::string_view text) { return JsonTextString(text, presentation.codePage); }

// Code 0 becomes a bare null and not a string. Of any other code only the low byte counts: 0x0143
// gives "C".
std::string Character(std::uint16_t code) {
  if (code == 0) return "null";
  return Text(std::string(1, static_cast<char>(code & 0xFF)));
}

// The encoding of the texts by its registered name.
std::string EncodingName(std::uint16_t codePage) {
  return JsonString(codePage == pm::kCodePageUtf8 ? "UTF-8" : "IBM850");
}

// A missing font and an index past the table both give null, so kFaceNames is not read out of
// range.
std::string FaceOf(const FontEntry* font) {
  if (font == nullptr || font->faceIndex >= kFaceNames.size()) return "null";
  return JsonString(kFaceNames[font->faceIndex]);
}

// The file-order index of each sheet.
using SheetIndices = std::unordered_map<const Sheet*, std::size_t>;

// Looks the sheet up by its address. A null target is no key of the map, so a sheet without a link
// gives null.
std::string SheetIndex(const SheetIndices& indices, const Sheet* target) {
  const auto found = indices.find(target);
  return found == indices.end() ? "null" : std::to_string(found->second);
}

// Writes the object with no comma or line feed after it; the caller puts these before the next
// line, once it knows there is one.
void AppendLine(std::string& out, const Line& line) {
  const std::string in = "          ";
  out += "        {\n";
  out += in + "\"text\": " + Text(line.text) + ",\n";
  out += in + "\"face\": " + FaceOf(line.font) + ",\n";
  out += in + "\"point\": " + (line.font ? std::to_string(line.font->point) : "null") + ",\n";
  out += in + "\"typeBits\": " + (line.font ? std::to_string(line.font->typeBits) : "null") + ",\n";
  out += in + "\"colour\": " + std::to_string(line.colour) + ",\n";
  out += in + "\"align\": " + Character(line.align) + ",\n";
  out += in + "\"shadow\": " + std::to_string(line.shadow) + ",\n";
  out += in + "\"depth\": " + std::to_string(line.depth) + ",\n";
  out += in + "\"textBox\": [";
  const TextBox& box = TextBoxOf(line);
  for (int i = 0; i < TXTBOX_COUNT; ++i) {
    if (i > 0) out += ", ";
    out += "[" + std::to_string(box[i].x) + ", " + std::to_string(box[i].y) + "]";
  }
  out += "]\n        }";
}

}  // namespace

// Reads the sheets and the page background from the program's globals, so they must still be as
// the load left them; outcome adds only its result and messages.
std::string DumpPresentationJson(const LoadOutcome& outcome) {
  std::vector<const Sheet*> sheets;
  SheetIndices indices;
  // All indices must be known before the first sheet is written, because a link may lead to a
  // later one: if the first sheet's forward is the third, its entry needs a 2.
  for (const Sheet* sheet = presentation.sheets; sheet != nullptr; sheet = sheet->next) {
    indices.emplace(sheet, sheets.size());
    sheets.push_back(sheet);
  }

  std::string out = "{\n";
  out += "  \"title\": " + (presentation.title ? Text(*presentation.title) : "null") + ",\n";
  out += "  \"encoding\": " + EncodingName(presentation.codePage) + ",\n";
  out += "  \"width\": " + std::to_string(presentation.width) + ",\n";
  out += "  \"height\": " + std::to_string(presentation.height) + ",\n";
  if (PageBackground.loaded != 0) {
    // maxX and maxY are the highest coordinates, counted from 0, so a maxX of 639 means a width of
    // 640.
    out += "  \"pageBitmap\": {\"loaded\": true, \"width\": " +
           std::to_string(PageBackground.maxX + 1) +
           ", \"height\": " + std::to_string(PageBackground.maxY + 1) + "},\n";
  } else {
    out += "  \"pageBitmap\": {\"loaded\": false},\n";
  }
  out += "  \"sheets\": [";
  for (std::size_t i = 0; i < sheets.size(); ++i) {
    const Sheet& sheet = *sheets[i];
    // The separator goes before an element, as JSON allows no comma after the last.
    out += i > 0 ? ",\n" : "\n";
    out += "    {\n";
    out += "      \"index\": " + std::to_string(i) + ",\n";
    out += "      \"number\": " + std::to_string(sheet.number) + ",\n";
    out += "      \"nextNumber\": " + std::to_string(sheet.nextNumber) + ",\n";
    out += "      \"mode\": " + Character(sheet.mode) + ",\n";
    out += "      \"forward\": " + SheetIndex(indices, sheet.forward) + ",\n";
    out += "      \"back\": " + SheetIndex(indices, sheet.back) + ",\n";
    out += "      \"lines\": [";
    // The list has no index to test, so this flag picks the separator. If it is still true after
    // the loop there was no line, and the array closes at once as [].
    bool firstLine = true;
    for (const Line* line = sheet.lines; line != nullptr; line = line->next) {
      out += firstLine ? "\n" : ",\n";
      firstLine = false;
      AppendLine(out, *line);
    }
    out += firstLine ? "],\n" : "\n      ],\n";
    out += "      \"notes\": [";
    for (std::size_t note = 0; note < sheet.notes.size(); ++note) {
      if (note > 0) out += ", ";
      out += Text(sheet.notes[note]);
    }
    out += "]\n";
    out += "    }";
  }
  out += sheets.empty() ? "],\n" : "\n  ],\n";
  out += "  \"messages\": [";
  for (std::size_t i = 0; i < outcome.messages.size(); ++i) {
    if (i > 0) out += ", ";
    out += Text(outcome.messages[i]);
  }
  out += "],\n";
  // Only a result of 0 counts as an error here, and the last message is taken for it. Messages
  // with another result stay under "messages" while "error" is null, though RunDump still returns
  // kExitFileErrors.
  const std::string error =
      outcome.result == 0 && !outcome.messages.empty() ? Text(outcome.messages.back()) : "null";
  out += "  \"error\": " + error + "\n";
  out += "}\n";
  return out;
}
