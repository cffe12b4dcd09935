// SPDX-License-Identifier: MIT
// The records of a loaded presentation, and the three operations that
// build them while a presentation file is read.
#pragma once

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "fonts/fonts.h"
#include "platform/pm_gpi.h"

// The five points of a line's text box as GpiQueryTextBox gives them: top
// left (0, top), bottom left (0, bottom), top right (width, top), bottom
// right (width, bottom), concatenation point (width, 0). Only the three
// numbers are kept, so that a line record stays small; the points read
// back exactly as measured.
class TextBox {
 public:
  constexpr TextBox() = default;
  constexpr TextBox(std::int32_t width, std::int32_t top, std::int32_t bottom)
      : width_(width), top_(top), bottom_(bottom) {}
  // The box of points measured in that shape.
  static constexpr TextBox Of(const POINTL (&points)[TXTBOX_COUNT]) {
    return {points[TXTBOX_CONCAT].x, points[TXTBOX_TOPLEFT].y, points[TXTBOX_BOTTOMLEFT].y};
  }

  // The point of a corner, TXTBOX_TOPLEFT to TXTBOX_CONCAT.
  constexpr POINTL operator[](LONG corner) const {
    const LONG x = corner == TXTBOX_TOPLEFT || corner == TXTBOX_BOTTOMLEFT ? 0 : width_;
    const LONG y = corner == TXTBOX_CONCAT                                 ? 0
                   : corner == TXTBOX_TOPLEFT || corner == TXTBOX_TOPRIGHT ? top_
                                                                           : bottom_;
    return {x, y};
  }

  // The points in corner order, for reading them one after the other.
  class Iterator {
   public:
    using iterator_category = std::input_iterator_tag;
    using value_type = POINTL;
    using difference_type = std::ptrdiff_t;
    using pointer = void;
    using reference = POINTL;
    constexpr Iterator(const TextBox& box, LONG corner) : box_(&box), corner_(corner) {}
    constexpr POINTL operator*() const { return (*box_)[corner_]; }
    constexpr Iterator& operator++() {
      ++corner_;
      return *this;
    }
    constexpr Iterator operator++(int) {
      Iterator before = *this;
      ++corner_;
      return before;
    }
    constexpr bool operator==(const Iterator& other) const { return corner_ == other.corner_; }

   private:
    const TextBox* box_;
    LONG corner_;
  };
  constexpr Iterator begin() const { return {*this, TXTBOX_TOPLEFT}; }
  constexpr Iterator end() const { return {*this, TXTBOX_COUNT}; }

 private:
  std::int32_t width_ = 0;
  std::int32_t top_ = 0;
  std::int32_t bottom_ = 0;
};

struct Line {
  Line* next = nullptr;  // the following line of the sheet, in file order
  // The characters, followed by a zero character; they belong to the
  // records of the load that made the line.
  std::string_view text;
  const FontEntry* font = nullptr;
  std::int32_t colour = CLR_BLACK;
  // Read it through TextBoxOf; where a line is made by hand, set measured
  // with it.
  mutable TextBox textBox;
  std::uint16_t align = 0;
  std::uint16_t shadow = 0;
  std::uint16_t depth = 0;
  // Whether textBox holds the measure of text in font yet: a line is
  // measured the first time its box is asked for (TextBoxOf), so a load
  // opens no font file and only the sheets drawn open theirs.
  mutable bool measured = false;
};

struct Sheet {
  // The following sheet in file order: the list of all sheets. Navigation
  // never follows it; it follows forward and back, which LinkSheets sets
  // from the numbers (nextNumber names the sheet forward leads to).
  Sheet* next = nullptr;
  // Where the first mouse button leads; none when nextNumber names no sheet.
  Sheet* forward = nullptr;
  Sheet* back = nullptr;  // where the second mouse button leads; none when no sheet leads here
  Line* lines = nullptr;
  Line* lastLine = nullptr;        // tail of lines, so appending costs the same for every line
  std::vector<std::string> notes;  // speaker notes, in file order; never drawn
  std::uint16_t mode = 0;
  std::int16_t number = 0;
  std::int16_t nextNumber = 0;
};

struct Presentation {
  std::optional<std::string> title;  // none until a title entry is read
  std::int32_t width = 0;
  std::int32_t height = 0;
  Sheet* sheets = nullptr;
  Sheet* lastSheet = nullptr;  // tail of sheets, so appending costs the same for every sheet
  // The first sheet in file order of each number, as LinkSheets found them,
  // in the order of the numbers (one small pair per number, so that a file of
  // many sheets keeps its map small).
  std::vector<std::pair<std::int16_t, Sheet*>> firstOfNumber;
  // The code page of the texts: 850, or 1208 for UTF-8.
  std::uint16_t codePage = 850;
};

inline constexpr std::uint16_t kFxShadow = 0x01;
inline constexpr std::uint16_t kFxDepth = 0x02;

struct LineStyle {
  std::int32_t colour = CLR_BLACK;
  std::optional<std::string> text;  // the pending line; none when no line is pending
  std::string face = "Helv";
  std::uint16_t align = 'C';
  std::uint16_t typeBits = 0;
  std::uint16_t point = 12;
  std::uint16_t fxBits = 0;
};

// The one presentation of the program.
extern Presentation presentation;

// The default line style (every field at its default).
extern const LineStyle kDefaultLineStyle;

// Turns the pending line, if any, into a Line at the end of the sheet's
// lines, with its font; its text box is measured when first asked for.
// Returns the line made, or null when no line was pending.
Line* CompleteLine(Sheet& building, LineStyle& style);
// The font of lines in the style: its face, point size and type bits, in
// Helv when the face is none of the five; null when there is none.
const FontEntry* FontForStyle(const LineStyle& style);
// Makes a Line of the text, which KeepText kept among the latest load's
// records, in the style and its font (FontForStyle's), at the end of the
// sheet's lines: the line CompleteLine makes of a pending text.
Line& AppendLine(Sheet& building, const LineStyle& style, std::string_view keptText,
                 const FontEntry* font);
// The line's text box: its text measured in its font in the canvas's
// presentation space, in the presentation's code page, on the first call;
// afterwards the box kept from then. Leaves the line's font selected there.
const TextBox& TextBoxOf(const Line& line);
// Stores a copy of the sheet being built, if it has a number, at the end of
// the presentation's sheets, and readies it for the next sheet. Returns the
// sheet stored, or null when the sheet being built has no number.
Sheet* CompleteSheet(Presentation& presentation, Sheet& building);
// Sets every sheet's forward and back links from the numbers: forward to
// the first sheet in file order of the next number, back to the last sheet
// in file order whose forward is this one.
void LinkSheets(Presentation& presentation);
// The first sheet in file order with the number (the sheet a next entry of
// that number leads to), or null when there is none. Valid after LinkSheets.
Sheet* FirstSheetWithNumber(const Presentation& presentation, std::int16_t number);
