// SPDX-License-Identifier: MIT
// The PDF writer.
#include "tool/pdf_writer.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdio>
#include <functional>
#include <utility>

#include <zlib.h>

#include "tool/visual_order.h"

namespace {

// Writes a PDF file front to back, noting each object's byte offset in offsets_ for the
// cross-reference table at the end. AddPage places a picture with hidden text over it,
// AddNotesPages sets wrapped notes under the latest picture, and both finish through
// AddContentPage, which extends the page list. Fonts only get numbers while pages are drawn,
// because their characters are not all known before the last page. Finish then writes the fonts,
// outline, catalog, page tree and table, so it has to be the last call.
constexpr char kHexDigits[] = "0123456789ABCDEF";

// The colour space of the picture: RGB, or an index into the palette, given
// as hexadecimal red, green, blue.
std::string ColourSpace(const PngFormat& format) {
  if (format.pels != PngPels::kIndexed) return "/DeviceRGB";
  std::string table;
  // Each entry gives six digits, the top nibble of red first, so 0xFF8000 becomes FF8000.
  for (const std::uint32_t rgb : format.palette)
    for (int shift = 20; shift >= 0; shift -= 4) table.push_back(kHexDigits[rgb >> shift & 0xF]);
  // PDF wants the highest index here, not the count: a palette of 16 colours gives 15.
  return "[/Indexed /DeviceRGB " + std::to_string(format.palette.size() - 1) + " <" + table + ">]";
}

// A number as PDF writes it: at most two decimals, never an exponent, the
// same in every locale.
std::string Number(double value) {
  std::array<char, 48> text{};
  const auto [end, error] =
      std::to_chars(text.data(), text.data() + text.size(), value, std::chars_format::fixed, 2);
  // A value too long for the buffer is written as 0, so the drawing never holds a number cut
  // short.
  if (error != std::errc()) return "0";
  std::string shown(text.data(), end);
  // Trailing zeros go first and then the point: 12.50 becomes 12.5, and 100.00 becomes 100, whose
  // own zeros stay because nothing is cut once the point is gone.
  while (shown.find('.') != std::string::npos && (shown.back() == '0' || shown.back() == '.')) {
    const bool point = shown.back() == '.';
    shown.pop_back();
    if (point) break;
  }
  // A small negative such as -0.001 rounds to -0.00 and is trimmed to -0, which is written as
  // plain 0.
  return shown == "-0" ? "0" : shown;
}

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
    // U+1F600 leaves 0xF600 here; its upper ten bits are 0x3D and its lower ten 0x200, giving the
    // pair D83D DE00.
    const auto rest = static_cast<unsigned>(character - 0x10000);
    unit(0xD800 + (rest >> 10));
    unit(0xDC00 + (rest & 0x3FF));
  }
}

// The lines cut into pieces at most width wide (advance gives each
// character's width), at the last blank that lets a piece fit where there is
// one, else (a long word, or a script without blanks) before the character
// that does not fit; a piece holds one character at least.
std::vector<std::u32string> WrappedToWidth(const std::vector<std::u32string>& lines, double width,
                                           const std::function<double(char32_t)>& advance) {
  std::vector<std::u32string> pieces;
  for (const std::u32string& line : lines) {
    std::u32string_view rest = line;
    // An empty line stays as one empty piece, so a blank line in the notes keeps its height on the
    // page.
    if (rest.empty()) pieces.emplace_back();
    while (!rest.empty()) {
      double used = 0;
      std::size_t fits = 0;
      std::size_t blank = std::u32string_view::npos;
      while (fits < rest.size()) {
        used += advance(rest[fits]);
        // The first character is taken even when it alone is wider than the line; without that the
        // piece would be empty and the outer loop would never end.
        if (used > width && fits > 0) break;
        if (rest[fits] == U' ') blank = fits;
        ++fits;
      }
      if (fits == rest.size()) {
        pieces.emplace_back(rest);
        break;
      }
      // A blank at the cut itself ends the piece as well as one before it.
      if (rest[fits] == U' ') blank = fits;
      // With room for seven equal characters, "one two three" is cut at the blank after "two";
      // with room for six, the o of "two" does not fit and the cut falls back to the blank after
      // "one". A blank at position 0 is no use as a cut, since the piece before it would be empty.
      const std::size_t cut = blank != std::u32string_view::npos && blank > 0 ? blank : fits;
      pieces.emplace_back(rest.substr(0, cut));
      // The blanks at the cut are dropped so that the next piece starts at the margin. Blanks that
      // open the line itself stay, as they are never behind a cut.
      rest.remove_prefix(cut);
      while (!rest.empty() && rest.front() == U' ') rest.remove_prefix(1);
    }
  }
  return pieces;
}

// The character a notes line draws for one of the text: a blank for a tab
// or another control character.
char32_t Drawable(char32_t character) {
  return character < 0x20 || (character >= 0x7F && character < 0xA0) ? U' ' : character;
}

// A ToUnicode map of codes of width bytes to the characters they stand for.
std::string UnicodeMap(int width, const std::vector<std::pair<unsigned, char32_t>>& codes) {
  std::string map =
      "/CIDInit /ProcSet findresource begin\n12 dict begin\nbegincmap\n"
      "/CIDSystemInfo << /Registry (Adobe) /Ordering (UCS) /Supplement 0 >> def\n"
      "/CMapName /Adobe-Identity-UCS def\n/CMapType 2 def\n"
      "1 begincodespacerange\n";
  // The code space has to match the number of bytes each code takes in the drawn strings, or a
  // reader would split them wrongly: one byte for the hidden fonts, two for the embedded ones.
  map += width == 1 ? "<00> <FF>\n" : "<0000> <FFFF>\n";
  map += "endcodespacerange\n";
  // A bfchar block may hold at most 100 entries, so 250 codes go out as blocks of 100, 100 and 50.
  for (std::size_t first = 0; first < codes.size(); first += 100) {
    const std::size_t count = std::min<std::size_t>(100, codes.size() - first);
    map += std::to_string(count) + " beginbfchar\n";
    for (std::size_t i = first; i < first + count; ++i) {
      std::string entry = "<";
      if (width == 2) AppendHexByte(entry, codes[i].first >> 8);
      AppendHexByte(entry, codes[i].first & 0xFF);
      entry += "> <";
      AppendUtf16Hex(entry, codes[i].second);
      map += entry + ">\n";
    }
    map += "endbfchar\n";
  }
  map += "endcmap\nCMapName currentdict /CMap defineresource pop\nend\nend\n";
  return map;
}

// The bytes compressed by Flate; empty when that fails.
std::vector<std::uint8_t> Deflated(const std::vector<std::uint8_t>& bytes) {
  // compressBound gives the worst case, so the buffer cannot be too small. compress2 then replaces
  // length by the size really used, to which the buffer is cut.
  uLongf length = compressBound(static_cast<uLong>(bytes.size()));
  std::vector<std::uint8_t> out(length);
  if (compress2(out.data(), &length, bytes.data(), static_cast<uLong>(bytes.size()), 9) != Z_OK)
    return {};
  out.resize(length);
  return out;
}

}  // namespace

// Printable ASCII becomes a literal in parentheses, with parentheses and backslashes escaped, so
// a(b) gives (a\(b\)). One character outside that range turns the whole text into hexadecimal
// UTF-16BE.
std::string PdfTextString(const std::u32string& text) {
  const bool plain =
      std::all_of(text.begin(), text.end(), [](char32_t c) { return c >= 0x20 && c < 0x7F; });
  if (plain) {
    std::string literal = "(";
    for (const char32_t c : text) {
      if (c == '(' || c == ')' || c == '\\') literal.push_back('\\');
      literal.push_back(static_cast<char>(c));
    }
    return literal + ")";
  }
  // FEFF is the byte order mark that tells a reader the string is UTF-16BE; an e with an acute
  // accent alone gives <FEFF00E9>.
  std::string hex = "<FEFF";
  for (const char32_t c : text) AppendUtf16Hex(hex, c);
  return hex + ">";
}

// The three slots are object 0, which heads the table's free list, and the catalog and page tree,
// whose numbers are fixed in advance so that pages can name their parent before Finish writes it.
// The first object begun after that is number 3.
PdfWriter::PdfWriter(const std::string& path)
    : file_(CreateFileForWriting(path.c_str())), offsets_(3, 0) {
  // The binary comment tells tools the file holds 8-bit data.
  Write("%PDF-1.4\n%\xE2\xE3\xCF\xD3\n");
}

void PdfWriter::Write(std::string_view text) {
  WriteBytes({reinterpret_cast<const std::uint8_t*>(text.data()), text.size()});
}

// Every byte of the file has to pass through here, because written_ is the position that offsets_
// and the table rely on. After a failed write failed_ stays set and later calls do nothing.
void PdfWriter::WriteBytes(std::span<const std::uint8_t> bytes) {
  if (!file_ || failed_) return;
  if (std::fwrite(bytes.data(), 1, bytes.size(), file_.get()) != bytes.size()) failed_ = true;
  written_ += bytes.size();
}

// An object's number is its index in offsets_. Objects follow one another in the file, so
// EndObject must come before the next one begins.
int PdfWriter::BeginObject() {
  offsets_.push_back(written_);
  const int number = static_cast<int>(offsets_.size() - 1);
  Write(std::to_string(number) + " 0 obj\n");
  return number;
}

// Hands out a number that other objects can name before the object itself exists. The offset stays
// 0 until BeginReservedObject fills it, so each reserved number must be written before Finish
// prints the table.
int PdfWriter::ReserveObject() {
  offsets_.push_back(0);
  return static_cast<int>(offsets_.size() - 1);
}

void PdfWriter::BeginReservedObject(int number) {
  offsets_[static_cast<std::size_t>(number)] = written_;
  Write(std::to_string(number) + " 0 obj\n");
}

void PdfWriter::EndObject() { Write("endobj\n"); }

// A character keeps one font and one-byte code for the whole file, given in order of first use.
// Once a font's 256 codes are taken, the next new character opens another: the 257th distinct one
// gets font 1, code 0. The font's object number is reserved at that moment because pages refer to
// it long before WriteHiddenFonts writes it.
std::pair<int, std::uint8_t> PdfWriter::CodeOf(char32_t character) {
  if (const auto found = codes_.find(character); found != codes_.end()) return found->second;
  if (hiddenFontCharacters_.empty() || hiddenFontCharacters_.back().size() == 256) {
    hiddenFontObjects_.push_back(ReserveObject());
    hiddenFontCharacters_.emplace_back();
  }
  const int font = static_cast<int>(hiddenFontCharacters_.size() - 1);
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
    // Skipping these runs also keeps natural above zero for the division below.
    if (run.text.empty() || run.size <= 0 || run.width <= 0) continue;
    // Ten characters at size 12 are naturally 0.5 * 12 * 10 = 60 points wide; over text 90 points
    // wide they are stretched to 150 percent.
    const double natural = 0.5 * run.size * static_cast<double>(run.text.size());
    const double stretch = std::clamp(100.0 * run.width / natural, 1.0, 100000.0);
    drawing += "BT 3 Tr " + Number(stretch) + " Tz 1 0 0 1 " + Number(run.x) + " " + Number(run.y) +
               " Tm\n";
    int current = -1;
    std::string codes;
    // Codes mean something only in the font set when they are shown, so the pending ones must go
    // out before Tf switches fonts and once more at the end of the run.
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
  // Only the fonts this page drew with go into its resources, under the same /H names that the
  // drawing uses.
  for (std::size_t font = 0; font < used.size(); ++font)
    if (used[font])
      fonts +=
          "/H" + std::to_string(font) + " " + std::to_string(hiddenFontObjects_[font]) + " 0 R ";
  return drawing;
}

void PdfWriter::AddContentPage(SIZEL size, const std::string& drawing,
                               const std::string& resources) {
  // The content stream goes first so that the page can name its number. The page's own number then
  // joins pageObjects_, whose order is the reading order of the file.
  const int contents = BeginObject();
  Write("<< /Length " + std::to_string(drawing.size()) + " >>\nstream\n" + drawing + "endstream\n");
  EndObject();

  const int page = BeginObject();
  Write("<< /Type /Page /Parent " + std::to_string(kPdfPagesObject) + " 0 R /MediaBox [0 0 " +
        std::to_string(size.cx) + " " + std::to_string(size.cy) + "] /Resources << " + resources +
        ">> /Contents " + std::to_string(contents) + " 0 R >>\n");
  EndObject();
  pageObjects_.push_back(page);
}

bool PdfWriter::AddPage(const PngImage& picture, SIZEL size, const std::vector<PdfTextRun>& hidden,
                        const std::string& above) {
  const PngFormat& format = picture.format;
  // A picture with alpha is refused because PDF keeps transparency in a separate image, while RGBA
  // rows mix it with the colours. The other kinds can go in as they are, still compressed.
  if (!Ok() || !PngFormatFits(format) || format.pels == PngPels::kRgba) return false;
  if (size.cx <= 0 || size.cy <= 0) return false;

  const std::string w = std::to_string(format.width);
  const std::string h = std::to_string(format.height);
  const std::string bits = std::to_string(format.bitDepth);
  const std::string colours = format.pels == PngPels::kIndexed ? "1" : "3";
  const int image = BeginObject();
  // Predictor 15: every row starts with its PNG filter type byte.
  Write("<< /Type /XObject /Subtype /Image /Width " + w + " /Height " + h + " /ColorSpace " +
        ColourSpace(format) + " /BitsPerComponent " + bits +
        " /Interpolate false /Filter /FlateDecode /DecodeParms << /Predictor 15 /Colors " +
        colours + " /BitsPerComponent " + bits + " /Columns " + w + " >> /Length " +
        std::to_string(picture.deflated.size()) + " >>\nstream\n");
  WriteBytes(picture.deflated);
  Write("\nendstream\n");
  EndObject();

  // Remembered so that AddNotesPages can show the same image object again without storing its data
  // twice.
  pictureObject_ = image;
  pictureSize_ = size;
  std::string fonts;
  const std::string text = HiddenTextDrawing(hidden, fonts);
  // An image fills a unit square, which the matrix stretches over the page: 640 by 480 gives 640 0
  // 0 480 0 0 cm. The q and Q pair keeps that scale from reaching what is drawn after it.
  const std::string drawing = "q " + std::to_string(size.cx) + " 0 0 " + std::to_string(size.cy) +
                              " 0 0 cm /Picture Do Q\n" + above + text;
  std::string resources = "/XObject << /Picture " + std::to_string(image) + " 0 R >> ";
  if (!fonts.empty()) resources += "/Font << " + fonts + ">> ";
  AddContentPage(size, drawing, resources);
  return Ok();
}

// One notes line in its visual order, from left (a right-to-left line ends
// at right), its glyphs in runs of one font each. When what a copy of the
// glyphs gives differs from the line (a right-to-left line, a replacement,
// a glyph that stands for another character too), the line's own text goes
// with it as the text to copy.
std::string PdfWriter::NotesLineDrawing(const std::u32string& line, double left, double right,
                                        double y, std::set<int>& fonts,
                                        std::vector<char32_t>& missing) {
  const std::u32string shown = VisualOrder(line);
  std::vector<EmbeddedGlyph> glyphs;
  bool copiesAsShown = true;
  double width = 0;
  for (const char32_t character : shown) {
    char32_t drawn = Drawable(character);
    std::optional<EmbeddedGlyph> glyph = notesFonts_.GlyphFor(drawn);
    // A character without a glyph is listed once in missing, however often it occurs, and drawn as
    // the replacement. If the fonts lack that too, nothing is drawn for it.
    if (!glyph) {
      if (std::find(missing.begin(), missing.end(), character) == missing.end())
        missing.push_back(character);
      drawn = notesFonts_.ReplacementCharacter();
      glyph = notesFonts_.GlyphFor(drawn);
      if (!glyph) continue;
    }
    notesFonts_.Use(*glyph, drawn);
    // The comparison is with the character before Drawable changed it, so a tab drawn as a blank
    // also counts as a difference and brings in the line's own text.
    if (notesFonts_.CharacterOf(*glyph) != character) copiesAsShown = false;
    // Advances are thousandths of the text size: 500 at size 10 adds 5 points. The sum is needed
    // before any output, since a right-to-left line starts at right minus width.
    width += glyph->advance * kPdfNotesTextSize / 1000;
    glyphs.push_back(*glyph);
  }
  if (glyphs.empty()) return {};
  const double x = ReadsRightToLeft(line) ? right - width : left;
  std::string drawing = "BT 1 0 0 1 " + Number(x) + " " + Number(y) + " Tm\n";
  // The marked span opened here is closed by EMC after the last glyphs; a reader copies its
  // ActualText in place of what the glyphs map to.
  if (!copiesAsShown) drawing += "/Span << /ActualText " + PdfTextString(line) + " >> BDC\n";
  int current = -1;
  std::string codes;
  const auto flush = [&] {
    if (!codes.empty()) drawing += "<" + codes + "> Tj\n";
    codes.clear();
  };
  for (const EmbeddedGlyph& glyph : glyphs) {
    if (glyph.font != current) {
      flush();
      current = glyph.font;
      fonts.insert(current);
      drawing += "/N" + std::to_string(current) + " " + Number(kPdfNotesTextSize) + " Tf\n";
    }
    // Glyph ids are written as two bytes, high byte first, as the Identity-H encoding of these
    // fonts expects: glyph 0x123 becomes 0123.
    AppendHexByte(codes, glyph.glyph >> 8);
    AppendHexByte(codes, glyph.glyph & 0xFF);
  }
  flush();
  if (!copiesAsShown) drawing += "EMC\n";
  return drawing + "ET\n";
}

bool PdfWriter::AddNotesPages(const std::vector<std::u32string>& lines,
                              std::vector<char32_t>& missing) {
  if (!Ok()) return false;
  const SIZEL page = kPdfNotesPage;
  const double left = kPdfNotesMargin;
  const double right = page.cx - kPdfNotesMargin;
  const double top = page.cy - kPdfNotesMargin;
  const double bottom = kPdfNotesMargin;
  // Measures with the same Drawable step, text size and fallback to a replacement that
  // NotesLineDrawing uses, so the two should be changed together. A character with no glyph at all
  // counts as zero wide.
  const auto advance = [this](char32_t character) {
    std::optional<EmbeddedGlyph> glyph = notesFonts_.GlyphFor(Drawable(character));
    if (!glyph) glyph = notesFonts_.ReplacementGlyph();
    return glyph ? glyph->advance * kPdfNotesTextSize / 1000 : 0.0;
  };
  const std::vector<std::u32string> pieces = WrappedToWidth(lines, right - left, advance);

  std::size_t next = 0;
  // The first pass runs even without any text, so empty notes still give a page, with the picture
  // if there is one. Later passes only carry on with pieces that did not fit.
  for (bool first = true; first || next < pieces.size(); first = false) {
    std::string drawing;
    std::string resources;
    double y = top;
    if (first && pictureObject_ != 0) {
      // The picture fits the upper half inside the margins, centred.
      const double boxWidth = right - left;
      const double boxHeight = (top - bottom) / 2;
      // The smaller ratio keeps the whole picture inside the box. For 640 by 480 in a box of 500
      // by 350 the ratios are 0.78 and 0.73, so the height decides and the picture becomes about
      // 467 by 350.
      const double scale = std::min(boxWidth / pictureSize_.cx, boxHeight / pictureSize_.cy);
      const double width = pictureSize_.cx * scale;
      const double height = pictureSize_.cy * scale;
      drawing += "q " + Number(width) + " 0 0 " + Number(height) + " " +
                 Number(left + (boxWidth - width) / 2) + " " + Number(top - height) +
                 " cm /Picture Do Q\n";
      // A hairline round it shows where a white sheet ends.
      drawing += "q 0.5 G 0.5 w " + Number(left + (boxWidth - width) / 2) + " " +
                 Number(top - height) + " " + Number(width) + " " + Number(height) + " re S Q\n";
      resources += "/XObject << /Picture " + std::to_string(pictureObject_) + " 0 R >> ";
      y = top - height - kPdfNotesLeading;
    }
    std::set<int> fonts;
    // y is a baseline, and PDF counts it upwards from the page's foot. The first lies one text
    // size below the space's top so that letters do not reach above it; lines then go down by the
    // leading until a baseline would fall under the bottom margin.
    for (y -= kPdfNotesTextSize; next < pieces.size() && y >= bottom; y -= kPdfNotesLeading)
      drawing += NotesLineDrawing(pieces[next++], left, right, y, fonts, missing);
    if (!fonts.empty()) {
      resources += "/Font << ";
      for (const int font : fonts) {
        EmbeddedFont& embedded = *notesFonts_.Fonts()[static_cast<std::size_t>(font)];
        // The number is reserved when a page first names the font and is shared by later pages. A
        // font whose object is still 0 at the end was not drawn with, and WriteEmbeddedFonts
        // passes over it.
        if (embedded.object == 0) embedded.object = ReserveObject();
        resources += "/N" + std::to_string(font) + " " + std::to_string(embedded.object) + " 0 R ";
      }
      resources += ">> ";
    }
    AddContentPage(page, drawing, resources);
  }
  return Ok();
}

// The entry leads to the page added last, so it has to be added right after that page and before
// any notes pages that follow. Without a page the title is dropped.
void PdfWriter::AddOutlineEntry(std::u32string title) {
  if (pageObjects_.empty()) return;
  outline_.push_back({std::move(title), pageObjects_.back()});
}

// Every hidden font: a standard font never painted (render mode 3), each of
// its codes half an em wide, and the map from its codes to the characters.
void PdfWriter::WriteHiddenFonts() {
  for (std::size_t font = 0; font < hiddenFontObjects_.size(); ++font) {
    const std::vector<char32_t>& characters = hiddenFontCharacters_[font];
    // A code is the character's position in its font's list, just as CodeOf gave it out.
    std::vector<std::pair<unsigned, char32_t>> codes;
    for (std::size_t code = 0; code < characters.size(); ++code)
      codes.emplace_back(static_cast<unsigned>(code), characters[code]);
    const std::string map = UnicodeMap(1, codes);
    const int unicode = BeginObject();
    Write("<< /Length " + std::to_string(map.size()) + " >>\nstream\n" + map + "endstream\n");
    EndObject();

    std::string widths;
    // 500 thousandths is the half size that HiddenTextDrawing reckons with; if one changes without
    // the other, the hidden text no longer lies over the visible text.
    for (std::size_t code = 0; code < characters.size(); ++code) widths += "500 ";
    BeginReservedObject(hiddenFontObjects_[font]);
    // LastChar cannot fall below 0, because CodeOf opens a font only for a character that it adds
    // at once.
    Write("<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /FirstChar 0 /LastChar " +
          std::to_string(characters.size() - 1) + " /Widths [" + widths + "] /ToUnicode " +
          std::to_string(unicode) + " 0 R >>\n");
    EndObject();
  }
}

// Every font the notes drew with: a Type 0 font of two-byte codes that are
// glyph ids (Identity-H, CIDToGIDMap Identity) over a CID font of TrueType
// outlines, the subset of the face embedded under Flate, each glyph's width
// and the map from its glyphs back to the characters.
void PdfWriter::WriteEmbeddedFonts() {
  for (const std::unique_ptr<EmbeddedFont>& font : notesFonts_.Fonts()) {
    if (font->object == 0) continue;
    const TrueTypeFace& face = font->face;
    const auto units = [&face](int value) { return std::to_string(Thousandths(face, value)); };
    // The tag and plus sign before the name mark the font as a subset, so that a reader does not
    // take it for the complete face.
    const std::string name =
        "/" + SubsetTag(font->used, face.postScriptName) + "+" + face.postScriptName;

    // Stays 0 when the subset cannot be made or compressed. The descriptor then leaves out
    // FontFile2, and the font is named but not embedded.
    int file = 0;
    const std::vector<std::uint8_t> subset = SubsetTrueTypeFace(face, font->used);
    const std::vector<std::uint8_t> deflated = subset.empty() ? subset : Deflated(subset);
    if (!deflated.empty()) {
      file = BeginObject();
      // Length counts the compressed bytes that follow, Length1 the font program's size once
      // unpacked.
      Write("<< /Length " + std::to_string(deflated.size()) + " /Length1 " +
            std::to_string(subset.size()) + " /Filter /FlateDecode >>\nstream\n");
      WriteBytes(deflated);
      Write("\nendstream\n");
      EndObject();
    }

    const int descriptor = BeginObject();
    std::string text = "<< /Type /FontDescriptor /FontName " + name + " /Flags 4 /FontBBox [" +
                       units(face.box[0]) + " " + units(face.box[1]) + " " + units(face.box[2]) +
                       " " + units(face.box[3]) + "] /ItalicAngle 0 /Ascent " +
                       units(face.ascender) + " /Descent " + units(face.descender) +
                       " /CapHeight " + units(face.ascender) + " /StemV 80";
    if (file != 0) text += " /FontFile2 " + std::to_string(file) + " 0 R";
    Write(text + " >>\n");
    EndObject();

    // Widths of consecutive glyph ids share one array.
    std::string widths;
    // No 16-bit glyph id equals this start value, so the first glyph opens an array. Glyphs 3, 4
    // and 7 with widths 500, 600 and 250 give 3 [500 600 ] 7 [250 ].
    std::uint32_t expected = 0x10000;
    for (const std::uint16_t glyph : font->used) {
      if (glyph != expected) widths += (widths.empty() ? "" : "] ") + std::to_string(glyph) + " [";
      widths += units(AdvanceOf(face, glyph)) + " ";
      expected = glyph + 1u;
    }
    if (!widths.empty()) widths += "]";
    const int cidFont = BeginObject();
    Write("<< /Type /Font /Subtype /CIDFontType2 /BaseFont " + name +
          " /CIDSystemInfo << /Registry (Adobe) /Ordering (Identity) /Supplement 0 >>"
          " /FontDescriptor " +
          std::to_string(descriptor) + " 0 R /W [" + widths + "] /CIDToGIDMap /Identity >>\n");
    EndObject();

    std::vector<std::pair<unsigned, char32_t>> codes(font->unicode.begin(), font->unicode.end());
    const std::string map = UnicodeMap(2, codes);
    const int unicode = BeginObject();
    Write("<< /Length " + std::to_string(map.size()) + " >>\nstream\n" + map + "endstream\n");
    EndObject();

    // The outer font comes last, under the number the pages already use, when the numbers of its
    // CID font and map are known.
    BeginReservedObject(font->object);
    Write("<< /Type /Font /Subtype /Type0 /BaseFont " + name +
          " /Encoding /Identity-H /DescendantFonts [" + std::to_string(cidFont) +
          " 0 R] /ToUnicode " + std::to_string(unicode) + " 0 R >>\n");
    EndObject();
  }
}

bool PdfWriter::Finish() {
  if (!file_) return false;

  // Fonts can be written only now: any page might have added characters to them, and their widths
  // and maps must cover them all.
  WriteHiddenFonts();
  WriteEmbeddedFonts();

  int outlines = 0;
  if (!outline_.empty()) {
    outlines = ReserveObject();
    std::vector<int> items;
    // All items get their numbers before the first is written, since each names its neighbours on
    // both sides: of three, the second points back to the first and on to the third.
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
    // A positive count shows the entries unfolded when the outline opens.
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

  // The catalog's number was set aside by the constructor, so its offset is entered here by hand.
  offsets_[kPdfCatalogObject] = written_;
  std::string catalog = std::to_string(kPdfCatalogObject) + " 0 obj\n<< /Type /Catalog /Pages " +
                        std::to_string(kPdfPagesObject) + " 0 R";
  if (outlines != 0)
    catalog += " /Outlines " + std::to_string(outlines) + " 0 R /PageMode /UseOutlines";
  Write(catalog + " >>\n");
  EndObject();

  offsets_[kPdfPagesObject] = written_;
  std::string kids;
  // The tree lists every page and so has to wait until the last one has been added.
  for (const int page : pageObjects_) kids += std::to_string(page) + " 0 R ";
  Write(std::to_string(kPdfPagesObject) + " 0 obj\n<< /Type /Pages /Kids [" + kids + "] /Count " +
        std::to_string(pageObjects_.size()) + " >>\n");
  EndObject();

  // Every entry of the table is exactly 20 bytes.
  const std::uint64_t table = written_;
  // Entry 0 is the head of the free list, with generation 65535 as the format requires.
  Write("xref\n0 " + std::to_string(offsets_.size()) + "\n0000000000 65535 f \n");
  // Readers find an entry by multiplying its number by the fixed length, so the offset is padded
  // to ten digits: 1234 gives 0000001234 00000 n, then a blank and a newline.
  for (std::size_t i = 1; i < offsets_.size(); ++i) {
    std::array<char, 32> entry{};
    std::snprintf(entry.data(), entry.size(), "%010llu 00000 n \n",
                  static_cast<unsigned long long>(offsets_[i]));
    Write(entry.data());
  }
  // Size is one more than the highest object number, which is the length of offsets_ since that
  // counts object 0.
  std::string trailer = "trailer\n<< /Size " + std::to_string(offsets_.size()) + " /Root " +
                        std::to_string(kPdfCatalogObject) + " 0 R";
  if (info != 0) trailer += " /Info " + std::to_string(info) + " 0 R";
  Write(trailer + " >>\nstartxref\n" + std::to_string(table) + "\n%%EOF\n");

  // Taken while the writer still holds its file. The close comes first in the next expression so
  // that it runs even after a failed write, and a failure in either makes the result false.
  const bool ok = Ok();
  return CloseWrittenFile(std::move(file_)) && ok;
}
