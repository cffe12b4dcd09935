// SPDX-License-Identifier: MIT
// A PDF file of pictures, one page per picture: each page is the image of a
// PNG file (its compressed rows under Flate with the PNG predictor, indexed
// pels with their palette) stretched over a media box of the page's size in
// points, whatever the picture's size in pels. Over the image lie its texts,
// invisible (render mode 3), so that a viewer finds and copies them: every
// character is a code of a simple font whose ToUnicode map gives it back.
// Pages of notes (the picture again, small, and visible text in embedded
// subsets of the installed fonts), an outline entry per picture page and the
// document's title complete it.
#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <span>
#include <string>
#include <vector>

#include "platform/helpers/png_encoder.h"
#include "platform/helpers/regular_file.h"
#include "platform/pm_types.h"
#include "tool/embedded_fonts.h"

// The face of the notes' text: the screen's proportional sans serif.
inline constexpr const char* kPdfNotesFace = "System Proportional";
// The size of a notes page in points: A4, upright.
inline constexpr SIZEL kPdfNotesPage{595, 842};
// The margin of a notes page, the size and leading of its text, in points.
inline constexpr double kPdfNotesMargin = 40;
inline constexpr double kPdfNotesTextSize = 12;
inline constexpr double kPdfNotesLeading = 16;

// A run of text at its place on a page: the baseline starts at (x, y), in
// points from the lower-left corner; the glyphs are size points high and the
// whole run width points wide.
struct PdfTextRun {
  double x = 0;
  double y = 0;
  double size = 0;
  double width = 0;
  std::u32string text;
};

class PdfWriter {
 public:
  // Opens the file for writing; Ok() tells whether that worked.
  explicit PdfWriter(const std::string& path);
  bool Ok() const { return file_ != nullptr && !failed_; }
  // Adds a page of size points (width, height) showing the picture over all
  // of it, `above` (drawing operators) over the picture and the runs as
  // invisible text. False for a format PDF images do not take (RGBA) or a
  // failed write.
  bool AddPage(const PngImage& picture, SIZEL size, const std::vector<PdfTextRun>& hidden,
               const std::string& above = {});
  // Adds pages of notes, A4 upright whatever the pictures' size: the first
  // shows the picture of the page added last, scaled to fit the upper half,
  // and below it the lines as visible text from the top down, wrapped at the
  // page's width, on as many pages as they need. The text is drawn in the
  // notes face's font and, for the characters it lacks, in the font the
  // screen falls back to; a right-to-left line is shown in its visual order
  // and copied in its own. Each character that no installed font has is
  // drawn as a replacement and added to missing, once.
  bool AddNotesPages(const std::vector<std::u32string>& lines, std::vector<char32_t>& missing);
  // An entry of the document outline that opens the page added last.
  void AddOutlineEntry(std::u32string title);
  // The document's title (its Info dictionary).
  void SetTitle(std::u32string title) { title_ = std::move(title); }
  // Writes the fonts, the outline, the page tree, the cross-reference table
  // and the trailer, and closes the file. True when every write succeeded.
  bool Finish();

 private:
  int BeginObject();
  int ReserveObject();
  void BeginReservedObject(int number);
  void EndObject();
  void Write(std::string_view text);
  void WriteBytes(std::span<const std::uint8_t> bytes);
  void AddContentPage(SIZEL size, const std::string& drawing, const std::string& resources);
  // The hidden font and code of a character, given one on first use.
  std::pair<int, std::uint8_t> CodeOf(char32_t character);
  std::string HiddenTextDrawing(const std::vector<PdfTextRun>& runs, std::string& fonts);
  void WriteHiddenFonts();
  std::string NotesLineDrawing(const std::u32string& line, double left, double right, double y,
                               std::set<int>& fonts, std::vector<char32_t>& missing);
  void WriteEmbeddedFonts();

  WrittenFile file_;
  bool failed_ = false;
  std::uint64_t written_ = 0;
  // Byte offset of each object; index 0 is the free head of the table.
  std::vector<std::uint64_t> offsets_;
  std::vector<int> pageObjects_;
  struct OutlineEntry {
    std::u32string title;
    int page = 0;
  };
  std::vector<OutlineEntry> outline_;
  std::u32string title_;
  // The hidden fonts: 256 codes each, given to characters in the order they
  // first appear; each font's object number and its characters by code.
  std::map<char32_t, std::pair<int, std::uint8_t>> codes_;
  std::vector<int> hiddenFontObjects_;
  std::vector<std::vector<char32_t>> hiddenFontCharacters_;
  // The picture of the page added last (its object) and its size in points.
  int pictureObject_ = 0;
  SIZEL pictureSize_{};
  EmbeddedFonts notesFonts_{kPdfNotesFace};
};

// Object numbers reserved for the catalogue and the page tree.
inline constexpr int kPdfCatalogObject = 1;
inline constexpr int kPdfPagesObject = 2;

// A text of the document (title, outline entry) as a PDF string: a literal
// string for printable ASCII, else UTF-16BE with its byte order mark in hex.
std::string PdfTextString(const std::u32string& text);
