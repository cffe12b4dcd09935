// The PDF writer.
#include "tool/pdf_writer.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdio>
#include <utility>

namespace {

// Writes a PDF file from front to back, noting each object's byte offset in offsets_ for the
// cross-reference table at the end. AddPage and AddTextPages write their pages at once. What
// depends on later pages (fonts, outline, catalog and page tree) waits for Finish, which works
// because objects name each other by number and a number can be reserved early. CodeOf hands out
// hidden font codes across the whole document, so those fonts are complete only after the last
// page. A failed write sets failed_, which stops further output and makes Finish return false.
constexpr char kHexDigits[] = "0123456789ABCDEF";

// The colour space of the picture: RGB, or an index into the palette, given
// as hexadecimal red, green, blue.
std::string ColourSpace(const PngFormat& format) {
  if (format.pels != PngPels::kIndexed) return "/DeviceRGB";
  // Each palette entry gives six digits, from the highest four bits down: 0xFF8000 becomes FF8000.
  std::string table;
  for (const std::uint32_t rgb : format.palette)
    for (int shift = 20; shift >= 0; shift -= 4) table.push_back(kHexDigits[rgb >> shift & 0xF]);
  // The format wants the highest index here, not the count: 15 for 16 colours.
  return "[/Indexed /DeviceRGB " + std::to_string(format.palette.size() - 1) + " <" + table + ">]";
}

// A number as PDF writes it: at most two decimals, never an exponent, the
// same in every locale.
std::string Number(double value) {
  std::array<char, 48> text{};
  const auto [end, error] =
      std::to_chars(text.data(), text.data() + text.size(), value, std::chars_format::fixed, 2);
  // A value too long for the buffer ends up here.
  if (error != std::errc()) return "0";
  std::string shown(text.data(), end);
  // Drops trailing zeros and then the point, and stops once the point is gone: 12.50 becomes 12.5,
  // and 100.00 becomes 100, not 1.
  while (shown.find('.') != std::string::npos && (shown.back() == '0' || shown.back() == '.')) {
    const bool point = shown.back() == '.';
    shown.pop_back();
    if (point) break;
  }
  // A tiny negative value such as -0.001 rounds to -0.00 and is cut to "-0".
  return shown == "-0" ? "0" : shown;
}

// Always two digits, so that codes can be strung together without separators: 10 gives 0A.
void AppendHexByte(std::string& out, unsigned value) {
  out.push_back(kHexDigits[value >> 4 & 0xF]);
  out.push_back(kHexDigits[value & 0xF]);
}

// The character as UTF-16BE code units in hex (a surrogate pair above the
// basic plane; U+FFFD for what is no character).
void AppendUtf16Hex(std::string& out, char32_t character) {
  if (character > 0x10FFFF || (character >= 0xD800 && character <= 0xDFFF)) character = 0xFFFD;
  const auto unit = [&out](unsigned value) {
    AppendHexByte(out, value >> 8);
    AppendHexByte(out, value & 0xFF);
  };
  if (character < 0x10000) {
    unit(static_cast<unsigned>(character));
  } else {
    // U+1F600 leaves 0xF600: the upper ten bits, 0x3D, give D83D and the lower ten, 0x200, give
    // DE00.
    const auto rest = static_cast<unsigned>(character - 0x10000);
    unit(0xD800 + (rest >> 10));
    unit(0xDC00 + (rest & 0x3FF));
  }
}

// The Windows Latin 1 (WinAnsiEncoding) byte of a character; '?' for one the
// set lacks, a blank for a tab.
unsigned char WinAnsiByte(char32_t character) {
  struct Extra {
    char32_t character;
    unsigned char byte;
  };
  // The characters whose byte differs from their Unicode number; these bytes all lie from 0x80 to
  // 0x9F.
  static constexpr Extra kExtras[] = {
      {0x20AC, 0x80}, {0x201A, 0x82}, {0x0192, 0x83}, {0x201E, 0x84}, {0x2026, 0x85},
      {0x2020, 0x86}, {0x2021, 0x87}, {0x02C6, 0x88}, {0x2030, 0x89}, {0x0160, 0x8A},
      {0x2039, 0x8B}, {0x0152, 0x8C}, {0x017D, 0x8E}, {0x2018, 0x91}, {0x2019, 0x92},
      {0x201C, 0x93}, {0x201D, 0x94}, {0x2022, 0x95}, {0x2013, 0x96}, {0x2014, 0x97},
      {0x02DC, 0x98}, {0x2122, 0x99}, {0x0161, 0x9A}, {0x203A, 0x9B}, {0x0153, 0x9C},
      {0x017E, 0x9E}, {0x0178, 0x9F}};
  if (character == '\t') return ' ';
  // In these two ranges the byte equals the Unicode number. The gap from 0x7F to 0x9F holds
  // control characters, which reach the '?' at the end.
  if ((character >= 0x20 && character < 0x7F) || (character >= 0xA0 && character <= 0xFF))
    return static_cast<unsigned char>(character);
  for (const Extra& extra : kExtras)
    if (extra.character == character) return extra.byte;
  return '?';
}

// The text page's font and measures: Courier, every glyph 600/1000 wide.
constexpr double kTextSize = 12;
constexpr double kTextLeading = 14;
// 7.2 points a character; AddTextPages divides the usable width by it to get the columns.
constexpr double kTextAdvance = kTextSize * 0.6;
constexpr double kTextMargin = 24;

// The lines cut into pieces of at most width characters, at a blank where
// there is one.
std::vector<std::u32string> Wrapped(const std::vector<std::u32string>& lines, std::size_t width) {
  // The width must be at least 1: with 0 the cut would be 0 and the loop would not advance.
  // AddTextPages sees to that.
  std::vector<std::u32string> pieces;
  for (const std::u32string& line : lines) {
    std::u32string_view rest = line;
    // An empty line still gives one empty piece, which keeps the blank lines between notes.
    if (rest.empty()) pieces.emplace_back();
    while (!rest.empty()) {
      if (rest.size() <= width) {
        pieces.emplace_back(rest);
        break;
      }
      // Looks one character past the width, so that a word ending exactly at the edge stays whole:
      // "ab cd" at width 2 gives "ab" and "cd".
      std::size_t cut = rest.substr(0, width + 1).rfind(U' ');
      // Without a blank the word itself is cut: "abcdef" at width 4 gives "abcd" and "ef". A blank
      // in first place does not count, as it would give an empty piece.
      if (cut == std::u32string_view::npos || cut == 0) cut = width;
      pieces.emplace_back(rest.substr(0, cut));
      // The blanks at the cut are dropped so that the next piece starts with a word; those at the
      // start of the line itself stay.
      rest.remove_prefix(cut);
      while (!rest.empty() && rest.front() == U' ') rest.remove_prefix(1);
    }
  }
  return pieces;
}

}  // namespace

// Printable ASCII becomes a literal in parentheses, with parentheses and backslashes escaped: a(b
// gives (a\(b). One character outside that range turns the whole text into hexadecimal UTF-16. An
// empty text gives "()".
std::string PdfTextString(const std::u32string& text) {
  const bool plain = std::all_of(text.begin(), text.end(),
                                 [](char32_t c) { return c >= 0x20 && c < 0x7F; });
  if (plain) {
    std::string literal = "(";
    for (const char32_t c : text) {
      if (c == '(' || c == ')' || c == '\\') literal.push_back('\\');
      literal.push_back(static_cast<char>(c));
    }
    return literal + ")";
  }
  // The mark FEFF in front tells the reader that UTF-16BE follows.
  std::string hex = "<FEFF";
  for (const char32_t c : text) AppendUtf16Hex(hex, c);
  return hex + ">";
}

// The three entries of offsets_ are number 0, which no object may have, and the fixed numbers of
// catalog and page tree, so the first object begun gets number 3.
PdfWriter::PdfWriter(const std::string& path)
    : file_(CreateFileForWriting(path.c_str())), offsets_(3, 0) {
  // The binary comment tells tools the file holds 8-bit data.
  Write("%PDF-1.4\n%\xE2\xE3\xCF\xD3\n");
}

void PdfWriter::Write(std::string_view text) {
  WriteBytes({reinterpret_cast<const std::uint8_t*>(text.data()), text.size()});
}

// All output must pass through here, since written_ is the position that the objects' offsets are
// taken from. After the first short write nothing more is written.
void PdfWriter::WriteBytes(std::span<const std::uint8_t> bytes) {
  if (!file_ || failed_) return;
  if (std::fwrite(bytes.data(), 1, bytes.size(), file_.get()) != bytes.size()) failed_ = true;
  written_ += bytes.size();
}

// The offset is taken before the header is written, because the table must point at the first
// digit of "N 0 obj". The number is the index in offsets_. Objects do not nest: EndObject has to
// come before the next one begins.
int PdfWriter::BeginObject() {
  offsets_.push_back(written_);
  const int number = static_cast<int>(offsets_.size() - 1);
  Write(std::to_string(number) + " 0 obj\n");
  return number;
}

// Gives out a number whose offset is still 0. BeginReservedObject has to fill it in before Finish
// writes the table, or the entry would point at the start of the file.
int PdfWriter::ReserveObject() {
  offsets_.push_back(0);
  return static_cast<int>(offsets_.size() - 1);
}

void PdfWriter::BeginReservedObject(int number) {
  offsets_[static_cast<std::size_t>(number)] = written_;
  Write(std::to_string(number) + " 0 obj\n");
}

void PdfWriter::EndObject() { Write("endobj\n"); }

// A character keeps one pair of font and code for the whole document, and a new one takes the next
// free code. A code is one byte, so a font is full at 256: the 300th different character gets font
// 1, code 43.
std::pair<int, std::uint8_t> PdfWriter::CodeOf(char32_t character) {
  if (const auto found = codes_.find(character); found != codes_.end()) return found->second;
  if (hiddenFontCharacters_.empty() || hiddenFontCharacters_.back().size() == 256) {
    hiddenFontObjects_.push_back(ReserveObject());
    hiddenFontCharacters_.emplace_back();
  }
  const int font = static_cast<int>(hiddenFontCharacters_.size() - 1);
  // The size before push_back makes the code the character's index in its font's list, which
  // WriteHiddenFonts relies on.
  const auto code = static_cast<std::uint8_t>(hiddenFontCharacters_.back().size());
  hiddenFontCharacters_.back().push_back(character);
  codes_.emplace(character, std::make_pair(font, code));
  return {font, code};
}

// Each run: its font switched as its characters need, the glyphs stretched
// (Tz) so that the run is as wide as the text it lies over. Every glyph of a
// hidden font is half a size wide.
std::string PdfWriter::HiddenTextDrawing(const std::vector<PdfTextRun>& runs, std::string& fonts) {
  std::string drawing;
  std::vector<bool> used;
  for (const PdfTextRun& run : runs) {
    // Also keeps the division by natural below from being one by zero.
    if (run.text.empty() || run.size <= 0 || run.width <= 0) continue;
    // Ten characters at size 20 are 100 points wide by nature; over a picture text of 150 points
    // they are stretched to 150 percent.
    const double natural = 0.5 * run.size * static_cast<double>(run.text.size());
    const double stretch = std::clamp(100.0 * run.width / natural, 1.0, 100000.0);
    // Mode 3 neither fills nor strokes the glyphs, so the text can be searched and selected but is
    // not seen.
    drawing += "BT 3 Tr " + Number(stretch) + " Tz 1 0 0 1 " + Number(run.x) + " " +
               Number(run.y) + " Tm\n";
    // No font has the number -1, so the first character always selects one; text cannot be shown
    // before that.
    int current = -1;
    std::string codes;
    // The codes gathered so far belong to the current font and must be shown before another is
    // selected.
    const auto flush = [&] {
      if (!codes.empty()) drawing += "<" + codes + "> Tj\n";
      codes.clear();
    };
    for (const char32_t character : run.text) {
      const auto [font, code] = CodeOf(character);
      if (font != current) {
        flush();
        drawing += "/H" + std::to_string(font) + " " + Number(run.size) + " Tf\n";
        current = font;
        if (used.size() <= static_cast<std::size_t>(font)) used.resize(font + 1);
        used[static_cast<std::size_t>(font)] = true;
      }
      AppendHexByte(codes, code);
    }
    flush();
    drawing += "ET\n";
  }
  // Lists just the fonts this page uses, under the same /H names on every page.
  for (std::size_t font = 0; font < used.size(); ++font)
    if (used[font])
      fonts += "/H" + std::to_string(font) + " " + std::to_string(hiddenFontObjects_[font]) + " 0 R ";
  return drawing;
}

// The contents come first so that the page can name their number. The drawing must end in a line
// feed, as "endstream" follows it directly. The order of calls is the order of the pages, kept in
// pageObjects_.
void PdfWriter::AddContentPage(SIZEL size, const std::string& drawing,
                               const std::string& resources) {
  const int contents = BeginObject();
  Write("<< /Length " + std::to_string(drawing.size()) + " >>\nstream\n" + drawing +
        "endstream\n");
  EndObject();

  const int page = BeginObject();
  Write("<< /Type /Page /Parent " + std::to_string(kPdfPagesObject) + " 0 R /MediaBox [0 0 " +
        std::to_string(size.cx) + " " + std::to_string(size.cy) + "] /Resources << " + resources +
        ">> /Contents " + std::to_string(contents) + " 0 R >>\n");
  EndObject();
  pageObjects_.push_back(page);
}

bool PdfWriter::AddPage(const PngImage& picture, SIZEL size, const std::vector<PdfTextRun>& hidden) {
  const PngFormat& format = picture.format;
  // Both tests come before the first write, so a refused picture leaves the file as it was. RGBA
  // is refused because the image object below describes one or three components and no alpha.
  if (!Ok() || !PngFormatFits(format) || format.pels == PngPels::kRgba) return false;
  if (size.cx <= 0 || size.cy <= 0) return false;

  const std::string w = std::to_string(format.width);
  const std::string h = std::to_string(format.height);
  const std::string bits = std::to_string(format.bitDepth);
  // The reader works out the length of a row from Colors, BitsPerComponent and Columns, so they
  // must match the compressed rows: 640 pels of 4 bits are 320 bytes, and the filter byte comes on
  // top.
  const std::string colours = format.pels == PngPels::kIndexed ? "1" : "3";
  const int image = BeginObject();
  // Predictor 15: every row starts with its PNG filter type byte.
  Write("<< /Type /XObject /Subtype /Image /Width " + w + " /Height " + h + " /ColorSpace " +
        ColourSpace(format) + " /BitsPerComponent " + bits +
        " /Interpolate false /Filter /FlateDecode /DecodeParms << /Predictor 15 /Colors " +
        colours + " /BitsPerComponent " + bits + " /Columns " + w + " >> /Length " +
        std::to_string(picture.deflated.size()) + " >>\nstream\n");
  WriteBytes(picture.deflated);
  // The line feed before "endstream" is not part of the data and not counted in Length.
  Write("\nendstream\n");
  EndObject();

  std::string fonts;
  // Must run before the resources are put together, because it fills fonts.
  const std::string text = HiddenTextDrawing(hidden, fonts);
  // An image is drawn in a square of side 1, which the matrix stretches to the page. Q undoes
  // that, so the hidden text is placed in points.
  const std::string drawing = "q " + std::to_string(size.cx) + " 0 0 " + std::to_string(size.cy) +
                              " 0 0 cm /Picture Do Q\n" + text;
  std::string resources = "/XObject << /Picture " + std::to_string(image) + " 0 R >> ";
  if (!fonts.empty()) resources += "/Font << " + fonts + ">> ";
  AddContentPage(size, drawing, resources);
  return Ok();
}

bool PdfWriter::AddTextPages(SIZEL size, const std::vector<std::u32string>& lines) {
  if (!Ok() || size.cx <= 0 || size.cy <= 0) return false;
  // One font object serves all the text pages; Finish writes it only if this was reached.
  if (textFontObject_ == 0) textFontObject_ = ReserveObject();
  // A page of 640 by 480 holds 82 columns (592 / 7.2) and 30 rows (432 / 14). The lower limit of 1
  // keeps both Wrapped and the page loop moving on a tiny page.
  const auto columns =
      static_cast<std::size_t>(std::max(1.0, (size.cx - 2 * kTextMargin) / kTextAdvance));
  const auto rows =
      static_cast<std::size_t>(std::max(1.0, (size.cy - 2 * kTextMargin) / kTextLeading));
  const std::vector<std::u32string> pieces = Wrapped(lines, columns);
  const std::string resources = "/Font << /T " + std::to_string(textFontObject_) + " 0 R >> ";
  // The test for 0 gives one blank page even when there are no lines.
  for (std::size_t first = 0; first < pieces.size() || first == 0; first += rows) {
    // The first baseline lies one text size below the top margin, at 444 on a page 480 high; each
    // T* then moves down by the leading set with TL.
    std::string drawing = "BT /T " + Number(kTextSize) + " Tf " + Number(kTextLeading) +
                          " TL 1 0 0 1 " + Number(kTextMargin) + " " +
                          Number(size.cy - kTextMargin - kTextSize) + " Tm\n";
    for (std::size_t i = first; i < std::min(pieces.size(), first + rows); ++i) {
      std::string bytes;
      for (const char32_t character : pieces[i]) AppendHexByte(bytes, WinAnsiByte(character));
      drawing += "<" + bytes + "> Tj T*\n";
    }
    drawing += "ET\n";
    AddContentPage(size, drawing, resources);
    if (pieces.empty()) break;
  }
  return Ok();
}

// The entry leads to the page added last, so it has to be made after a sheet's AddPage and before
// its AddTextPages. Before the first page there is nothing to lead to and the title is dropped.
void PdfWriter::AddOutlineEntry(std::u32string title) {
  if (pageObjects_.empty()) return;
  outline_.push_back({std::move(title), pageObjects_.back()});
}

// Every hidden font: a standard font never painted (render mode 3), each of
// its codes half an em wide, and the map from its codes to the characters.
void PdfWriter::WriteHiddenFonts() {
  for (std::size_t font = 0; font < hiddenFontObjects_.size(); ++font) {
    const std::vector<char32_t>& characters = hiddenFontCharacters_[font];
    std::string map =
        "/CIDInit /ProcSet findresource begin\n12 dict begin\nbegincmap\n"
        "/CIDSystemInfo << /Registry (Adobe) /Ordering (UCS) /Supplement 0 >> def\n"
        "/CMapName /Adobe-Identity-UCS def\n/CMapType 2 def\n"
        "1 begincodespacerange\n<00> <FF>\nendcodespacerange\n";
    // A bfchar section may hold at most 100 entries, so a full font of 256 is split into 100, 100
    // and 56.
    for (std::size_t first = 0; first < characters.size(); first += 100) {
      const std::size_t count = std::min<std::size_t>(100, characters.size() - first);
      map += std::to_string(count) + " beginbfchar\n";
      for (std::size_t code = first; code < first + count; ++code) {
        std::string entry = "<";
        AppendHexByte(entry, static_cast<unsigned>(code));
        entry += "> <";
        AppendUtf16Hex(entry, characters[code]);
        map += entry + ">\n";
      }
      map += "endbfchar\n";
    }
    map += "endcmap\nCMapName currentdict /CMap defineresource pop\nend\nend\n";
    // The map is written under a number of its own before the font, which names it.
    const int unicode = BeginObject();
    Write("<< /Length " + std::to_string(map.size()) + " >>\nstream\n" + map + "endstream\n");
    EndObject();

    std::string widths;
    // 500 thousandths are the half em that HiddenTextDrawing reckons with; the two must change
    // together.
    for (std::size_t code = 0; code < characters.size(); ++code) widths += "500 ";
    BeginReservedObject(hiddenFontObjects_[font]);
    Write("<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /FirstChar 0 /LastChar " +
          std::to_string(characters.size() - 1) + " /Widths [" + widths + "] /ToUnicode " +
          std::to_string(unicode) + " 0 R >>\n");
    EndObject();
  }
}

bool PdfWriter::Finish() {
  if (!file_) return false;

  WriteHiddenFonts();
  if (textFontObject_ != 0) {
    BeginReservedObject(textFontObject_);
    Write("<< /Type /Font /Subtype /Type1 /BaseFont /Courier /Encoding /WinAnsiEncoding >>\n");
    EndObject();
  }

  int outlines = 0;
  if (!outline_.empty()) {
    outlines = ReserveObject();
    std::vector<int> items;
    // All the numbers are reserved before the first item is written, since each item names its
    // parent and its neighbours on both sides.
    for (std::size_t i = 0; i < outline_.size(); ++i) items.push_back(ReserveObject());
    for (std::size_t i = 0; i < outline_.size(); ++i) {
      BeginReservedObject(items[i]);
      std::string item = "<< /Title " + PdfTextString(outline_[i].title) + " /Parent " +
                         std::to_string(outlines) + " 0 R /Dest [" +
                         std::to_string(outline_[i].page) + " 0 R /Fit]";
      if (i > 0) item += " /Prev " + std::to_string(items[i - 1]) + " 0 R";
      if (i + 1 < items.size()) item += " /Next " + std::to_string(items[i + 1]) + " 0 R";
      Write(item + " >>\n");
      EndObject();
    }
    BeginReservedObject(outlines);
    Write("<< /Type /Outlines /First " + std::to_string(items.front()) + " 0 R /Last " +
          std::to_string(items.back()) + " 0 R /Count " + std::to_string(items.size()) + " >>\n");
    EndObject();
  }

  int info = 0;
  if (!title_.empty()) {
    info = BeginObject();
    Write("<< /Title " + PdfTextString(title_) + " >>\n");
    EndObject();
  }

  // Catalog and page tree have fixed numbers, so their offsets are set by hand instead of through
  // BeginObject.
  offsets_[kPdfCatalogObject] = written_;
  std::string catalog = std::to_string(kPdfCatalogObject) + " 0 obj\n<< /Type /Catalog /Pages " +
                        std::to_string(kPdfPagesObject) + " 0 R";
  if (outlines != 0)
    catalog += " /Outlines " + std::to_string(outlines) + " 0 R /PageMode /UseOutlines";
  Write(catalog + " >>\n");
  EndObject();

  offsets_[kPdfPagesObject] = written_;
  std::string kids;
  // Every page has named this object as its parent already; the list of them is complete only now.
  for (const int page : pageObjects_) kids += std::to_string(page) + " 0 R ";
  Write(std::to_string(kPdfPagesObject) + " 0 obj\n<< /Type /Pages /Kids [" + kids +
        "] /Count " + std::to_string(pageObjects_.size()) + " >>\n");
  EndObject();

  // Every entry of the table is exactly 20 bytes.
  const std::uint64_t table = written_;
  // The count includes entry 0, the head of the list of free numbers, which the format requires.
  Write("xref\n0 " + std::to_string(offsets_.size()) + "\n0000000000 65535 f \n");
  for (std::size_t i = 1; i < offsets_.size(); ++i) {
    std::array<char, 32> entry{};
    std::snprintf(entry.data(), entry.size(), "%010llu 00000 n \n",
                  static_cast<unsigned long long>(offsets_[i]));
    Write(entry.data());
  }
  std::string trailer = "trailer\n<< /Size " + std::to_string(offsets_.size()) + " /Root " +
                        std::to_string(kPdfCatalogObject) + " 0 R";
  if (info != 0) trailer += " /Info " + std::to_string(info) + " 0 R";
  Write(trailer + " >>\nstartxref\n" + std::to_string(table) + "\n%%EOF\n");

  // Read before file_ is moved away. The close stands first in the return so that the file is
  // closed even when an earlier write failed.
  const bool ok = Ok();
  return CloseWrittenFile(std::move(file_)) && ok;
}
