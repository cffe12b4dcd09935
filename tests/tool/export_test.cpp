// SPDX-License-Identifier: MIT
// The export command: PNG files with the pels of the canvas, and a PDF with
// a page per sheet.
#include <gtest/gtest.h>
#include <zlib.h>

#include <QImage>
#include <array>
#include <cstdio>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "presentation/model.h"
#include "canvas/canvas.h"
#include "render/layout.h"
#include "render/renderer.h"
#include "pdf_tools.h"
#include "support.h"
#include "tool/commands.h"
#include "tool/export.h"
#include "tool/pdf_writer.h"
#include "tool/recorded_load.h"

namespace {

// Three sheets that use colours, a bullet, shadow and depth, on a page
// bitmap that covers part of the canvas.
constexpr const char* kColourful =
    "size 640,480\n"
    "page page.bmp\n"
    "sheet 4\nnext 9\n"
    "font Tms Rmn\npoint 24\ncolour darkblue\nfx SD\nline A shadowed title\n"
    "fx none\npoint 14\ncolour red\nline Red text below\n"
    "sheet 9\nnext 4\nmode bullets\nalign L\nfont Helv\ncolour darkgreen\n"
    "line First point\nline Second point\nalign R\ncolour brown\nline On the right\n"
    "sheet -2\nmode plain\nalign C\ncolour yellow\nline Yellow on the page\n";

// Walks the global list that the latest load left behind, so it is of use only after a run of the
// tool. The pointers belong to presentation, and the position in the vector is the index that the
// PNG names carry.
std::vector<const Sheet*> LoadedSheets() {
  std::vector<const Sheet*> sheets;
  for (const Sheet* sheet = presentation.sheets; sheet != nullptr; sheet = sheet->next)
    sheets.push_back(sheet);
  return sheets;
}

// Number of pels of the image that differ from the canvas scaled by scale.
int PelsDifferingFromCanvas(const QImage& image, int scale) {
  // Only the pels of the image are visited, so a picture that is too small could match by chance;
  // callers check its width and height first.
  int differing = 0;
  for (int row = 0; row < image.height(); ++row) {
    for (int column = 0; column < image.width(); ++column) {
      // Image rows count from the top and canvas rows from the bottom, so the row is turned over.
      // The division sends each block of scale by scale pels to one canvas pel: at scale 3, image
      // rows 0 to 2 all fall on canvas row kCanvasHeight - 1, and columns 3 to 5 on column 1.
      const POINTL pel{column / scale, kCanvasHeight - 1 - row / scale};
      // The mask leaves red, green and blue. QImage gives each pel with an alpha byte on top,
      // which would otherwise make every comparison fail.
      const auto canvas = static_cast<QRgb>(GpiQueryPelRGB(SheetCanvas.ps, &pel)) & 0xFFFFFF;
      if ((image.pixel(column, row) & 0xFFFFFF) != canvas) ++differing;
    }
  }
  return differing;
}

class Export : public testing::Test {
 protected:
  void SetUp() override {
    folder_ = ScratchFolder();
    WriteScratchFile(folder_, "page.bmp", FourBitBitmapFile(300, 200, 1, {0xFFFFFF, 0x00C0C0}));
    file_ = WriteScratchFile(folder_, "colourful.tvx", kColourful).string();
  }

  // Puts the command and the current file_ ahead of the options and runs from the scratch folder.
  // That lets both the page entry and output names such as out or all.pdf be relative. A test may
  // point file_ elsewhere before the call. The two streams are not emptied, so a second call would
  // add to the text of the first.
  int Run(std::vector<std::string> arguments) {
    arguments.insert(arguments.begin(), {"export", file_});
    const CurrentDirectory inFolder(folder_);
    return RunTool(arguments, out_, err_);
  }

  std::filesystem::path folder_;
  std::string file_;
  std::ostringstream out_;
  std::ostringstream err_;
};

TEST_F(Export, EachPngHoldsThePelsThatRenderSheetDraws) {
  ASSERT_EQ(Run({"-o", "out"}), kExitOk) << err_.str();
  const std::vector<const Sheet*> sheets = LoadedSheets();
  ASSERT_EQ(sheets.size(), 3u);
  // The names hold the position in the list and then the number from the sheet entry, here 4, 9
  // and -2; the minus sign stays in the name.
  const std::vector<std::string> names = {"sheet-000-n4.png", "sheet-001-n9.png",
                                          "sheet-002-n-2.png"};
  for (std::size_t i = 0; i < sheets.size(); ++i) {
    const QImage image(QString::fromStdString((folder_ / "out" / names[i]).string()));
    ASSERT_FALSE(image.isNull()) << names[i];
    ASSERT_EQ(image.width(), kCanvasWidth);
    ASSERT_EQ(image.height(), kCanvasHeight);
    // There is one shared canvas, so the sheet has to be drawn again right before its PNG is
    // compared with it.
    RenderSheet(SheetCanvas.ps, sheets[i]);
    EXPECT_EQ(PelsDifferingFromCanvas(image, 1), 0) << names[i];
  }
  // The sheets differ, so a PNG of the wrong sheet would not pass.
  const QImage first(QString::fromStdString((folder_ / "out" / names[0]).string()));
  RenderSheet(SheetCanvas.ps, sheets[1]);
  EXPECT_GT(PelsDifferingFromCanvas(first, 1), 0);
}

TEST_F(Export, ScaleRepeatsEveryPelWithoutSmoothing) {
  ASSERT_EQ(Run({"-o", "big", "--scale", "3"}), kExitOk) << err_.str();
  const QImage image(QString::fromStdString((folder_ / "big" / "sheet-001-n9.png").string()));
  ASSERT_EQ(image.width(), 3 * kCanvasWidth);
  ASSERT_EQ(image.height(), 3 * kCanvasHeight);
  // Sheet number 9 is second in the list, which is why its file is sheet-001. Smoothing would mix
  // colours at the edges of letters, and those pels would then differ from the canvas pel they
  // stand for.
  RenderSheet(SheetCanvas.ps, LoadedSheets()[1]);
  EXPECT_EQ(PelsDifferingFromCanvas(image, 3), 0);
}

// The objects that the cross-reference table of a PDF file points at.
std::vector<std::string> ObjectsAtXrefOffsets(const std::string& pdf) {
  std::vector<std::string> found;
  // The last startxref counts. Any mismatch from here on gives back an empty or short list, which
  // the callers notice by its size.
  const std::size_t startxref = pdf.rfind("startxref\n");
  if (startxref == std::string::npos) return found;
  // The 10 skips the word and its newline; stoul then reads the digits and stops at the end of the
  // line.
  const std::size_t table = std::stoul(pdf.substr(startxref + 10));
  if (pdf.compare(table, 5, "xref\n") != 0) return found;
  // After the word xref comes a line such as "0 18", the first object number and the number of
  // entries. This sets the position to the first entry after that line.
  std::size_t at = pdf.find('\n', table + 5) + 1;
  // The number after the space counts object 0 too, so 18 entries stand for 17 real objects.
  const int count = std::stoi(pdf.substr(pdf.find(' ', table + 5) + 1));
  at += 20;  // the free entry of object 0
  // The format fixes each entry at 20 bytes, with the offset in the first ten digits, so the table
  // can be stepped through without searching for line ends.
  for (int object = 1; object < count; ++object, at += 20) {
    const std::size_t offset = std::stoul(pdf.substr(at, 10));
    // Takes the line at that offset, which in a correct file reads like "3 0 obj". An offset that
    // is wrong by even one byte gives another text.
    found.push_back(pdf.substr(offset, pdf.find('\n', offset) - offset));
  }
  return found;
}

int Occurrences(const std::string& text, const std::string& part) {
  int count = 0;
  // The search goes on one character after the last match, so overlapping matches count as well.
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
    ++count;
  return count;
}

TEST_F(Export, PdfHasOnePagePerSheetAndATrueCrossReferenceTable) {
  ASSERT_EQ(Run({"-o", "out", "--pdf", "all.pdf"}), kExitOk) << err_.str();
  const std::string pdf = ReadWholeFile(folder_ / "all.pdf");
  ASSERT_EQ(pdf.compare(0, 8, "%PDF-1.4"), 0);

  const std::vector<std::string> objects = ObjectsAtXrefOffsets(pdf);
  // Catalogue and page tree; image, contents and page of each sheet; one
  // font of hidden text and its map of characters; the outline and its
  // three entries.
  ASSERT_EQ(objects.size(), 2u + 3 * 3 + 2 + 1 + 3);
  // The objects are numbered from 1 without gaps, so entry i of the table has to lead to the head
  // of object i + 1.
  for (std::size_t i = 0; i < objects.size(); ++i)
    EXPECT_EQ(objects[i], std::to_string(i + 1) + " 0 obj");

  EXPECT_EQ(Occurrences(pdf, "/MediaBox [0 0 640 480]"), 3);

#ifdef TAVOLUX_PDFINFO
  const std::string command =
      std::string(TAVOLUX_PDFINFO) + " '" + (folder_ / "all.pdf").string() + "' 2>&1";
  std::FILE* pipe = popen(command.c_str(), "r");
  ASSERT_NE(pipe, nullptr);
  std::string info;
  for (int c; (c = std::fgetc(pipe)) != EOF;) info.push_back(static_cast<char>(c));
  // pclose waits for the program and gives its wait status, so 0 means that it ended normally and
  // without an error. The output has been read to its end before this.
  EXPECT_EQ(pclose(pipe), 0) << info;
  EXPECT_EQ(InfoField(info, "Pages"), "3") << info;
  EXPECT_EQ(InfoField(info, "Page size"), "640 x 480 pts") << info;
  EXPECT_EQ(info.find("Syntax Error"), std::string::npos) << info;
#endif
}

// The pels of a 4 by 2 RGB picture as PNG rows: each row its filter type
// byte 0 and 12 bytes of pels.
PngImage RgbPicture(std::vector<std::uint8_t>& rows) {
  PngFormat format;
  format.width = 4;
  format.height = 2;
  rows.clear();
  // DeflatePngRows asks for the picture row by row and passes a span for the bytes of one row,
  // here 4 pels of 3 bytes. The same bytes are kept in rows as the expected result, with the
  // filter byte that the callback itself does not write into the span.
  const auto image = DeflatePngRows(format, [&rows](std::uint32_t y, std::span<std::uint8_t> out) {
    rows.push_back(0);
    for (std::size_t i = 0; i < out.size(); ++i) {
      // The 24 bytes run from 0 to 23 * 11 = 253, so all differ and none wraps; a swapped row or
      // pel would show.
      out[i] = static_cast<std::uint8_t>((y * out.size() + i) * 11);
      rows.push_back(out[i]);
    }
  });
  return image.value();
}

// The stream of the first image object of a PDF file, and its dictionary.
struct PdfImage {
  // Runs from the image's subtype entry up to the closing brackets; entries that stand before the
  // subtype are not in it.
  std::string dictionary;
  std::string stream;
};

// Gives empty strings if there is no image or no stream after it. If only the length is missing,
// the dictionary is still filled, which helps in a failure message.
PdfImage FirstPdfImage(const std::string& pdf) {
  PdfImage image;
  const std::size_t at = pdf.find("/Subtype /Image");
  const std::size_t streamAt = pdf.find(">>\nstream\n", at);
  if (at == std::string::npos || streamAt == std::string::npos) return image;
  image.dictionary = pdf.substr(at, streamAt - at);
  const std::size_t lengthAt = image.dictionary.rfind("/Length ");
  if (lengthAt == std::string::npos) return image;
  const std::size_t length = std::stoul(image.dictionary.substr(lengthAt + 8));
  // The 10 skips the closing brackets, the word stream and its newline. The stated length decides
  // where the data ends, since compressed bytes may happen to contain any text, even the end
  // marker.
  image.stream = pdf.substr(streamAt + 10, length);
  return image;
}

// The data of the IDAT chunks of a PNG file, joined.
std::string PngImageData(const std::string& png) {
  std::string data;
  for (std::size_t at = 8; at + 12 <= png.size();) {
    const auto byte = [&png](std::size_t i) {
      return static_cast<std::uint32_t>(static_cast<unsigned char>(png[i]));
    };
    const std::uint32_t length =
        byte(at) << 24 | byte(at + 1) << 16 | byte(at + 2) << 8 | byte(at + 3);
    if (png.compare(at + 4, 4, "IDAT") == 0) data += png.substr(at + 8, length);
    at += 12 + length;
  }
  return data;
}

// The canvas's 16 colours: the PNG files are 4-bit indexed, and the PDF
// page holds the very same compressed rows as an indexed image.
TEST_F(Export, PdfPagesHoldTheCompressedRowsOfThePngFiles) {
  ASSERT_EQ(Run({"-o", "out", "--pdf", "all.pdf"}), kExitOk) << err_.str();
  const std::string png = ReadWholeFile(folder_ / "out" / "sheet-000-n4.png");
  // The signature takes 8 bytes and the IHDR chunk 25, so beyond 33 bytes the header can be read
  // without further checks. Bit depth and colour type lie at 24 and 25, after the width and
  // height.
  ASSERT_GT(png.size(), 33u);
  // IHDR: bit depth 4, colour type 3 (palette).
  EXPECT_EQ(png.substr(24, 2), std::string("\x04\x03", 2));
  const std::size_t plte = png.find("PLTE");
  ASSERT_NE(plte, std::string::npos);
  // Sixteen colours of three bytes each make 48, and the last one starts at byte 45. The expected
  // strings are given with their lengths because some contain zero bytes.
  const std::string palette = png.substr(plte + 4, 48);
  EXPECT_EQ(palette.substr(0, 6), std::string("\xFF\xFF\xFF\x00\x00\xFF", 6));
  EXPECT_EQ(palette.substr(45, 3), std::string("\xCC\xCC\xCC", 3));

  const PdfImage image = FirstPdfImage(ReadWholeFile(folder_ / "all.pdf"));
  EXPECT_NE(image.dictionary.find("/ColorSpace [/Indexed /DeviceRGB 15 <FFFFFF0000FFFF0000"),
            std::string::npos)
      << image.dictionary;
  EXPECT_NE(image.dictionary.find("808000CCCCCC>]"), std::string::npos) << image.dictionary;
  // Predictor 15 tells a PDF reader that each row starts with a PNG filter byte. Without these
  // parameters, the rows taken over from the PNG would be read as plain pels and shown wrongly.
  EXPECT_NE(image.dictionary.find(
                "/BitsPerComponent 4 /Interpolate false /Filter /FlateDecode /DecodeParms "
                "<< /Predictor 15 /Colors 1 /BitsPerComponent 4 /Columns 640 >>"),
            std::string::npos)
      << image.dictionary;
  EXPECT_FALSE(image.stream.empty());
  // Compared byte for byte while still compressed: inflating both sides would not show whether the
  // rows had been compressed a second time.
  EXPECT_EQ(image.stream, PngImageData(png));
}

TEST(PdfWriter, ImageStreamInflatesToThePelsOfThePage) {
  const std::filesystem::path folder = ScratchFolder();
  std::vector<std::uint8_t> rgb;
  const PngImage picture = RgbPicture(rgb);
  PngImage rgba = picture;
  rgba.format.pels = PngPels::kRgba;
  PdfWriter writer((folder / "one.pdf").string());
  ASSERT_TRUE(writer.Ok());
  ASSERT_TRUE(writer.AddPage(picture, {4, 2}, {}));
  EXPECT_FALSE(writer.AddPage(rgba, {4, 2}, {}));  // PDF images have no alpha
  ASSERT_TRUE(writer.Finish());

  const std::string pdf = ReadWholeFile(folder / "one.pdf");
  const std::size_t image = pdf.find("/Width 4 /Height 2 ");
  ASSERT_NE(image, std::string::npos);
  const std::size_t lengthAt = pdf.find("/Length ", image);
  const std::size_t streamAt = pdf.find(">>\nstream\n", image);
  ASSERT_LT(lengthAt, streamAt);
  const std::size_t length = std::stoul(pdf.substr(lengthAt + 8));
  const std::size_t start = streamAt + 10;
  EXPECT_EQ(pdf.compare(start + length, 11, "\nendstream\n"), 0);
  std::vector<std::uint8_t> inflated(rgb.size() + 16);
  uLongf inflatedLength = static_cast<uLongf>(inflated.size());
  ASSERT_EQ(
      uncompress(inflated.data(), &inflatedLength,
                 reinterpret_cast<const Bytef*>(pdf.data() + start), static_cast<uLong>(length)),
      Z_OK);
  inflated.resize(inflatedLength);
  EXPECT_EQ(inflated, rgb);
  EXPECT_EQ(ObjectsAtXrefOffsets(pdf).size(), 5u);
}

TEST_F(Export, FaultyFileExportsTheStoredSheetsAndExitsWithOne) {
  // Sheet 1 is complete once the entry for sheet 2 is read. The error then strikes inside sheet 2,
  // which is never stored and so gets no PNG.
  WriteScratchFile(folder_, "faulty.tvx", "size 640,480\nsheet 1\nline a\nsheet 2\ncolor red\n");
  // Run takes the presentation from this field, so it has to be set before the call.
  file_ = (folder_ / "faulty.tvx").string();
  EXPECT_EQ(Run({"-o", "out"}), kExitFileErrors);
  EXPECT_TRUE(std::filesystem::exists(folder_ / "out" / "sheet-000-n1.png"));
  EXPECT_FALSE(std::filesystem::exists(folder_ / "out" / "sheet-001-n2.png"));
  EXPECT_EQ(err_.str(), file_ + ": error: Fout in presentatie bestand. (color)\n");
}

// The part of the canvas the page shows, scale by scale pels each, against a
// PNG file of it: the number of pels that differ.
int PelsDifferingFromShownCanvas(const QImage& image, int scale, int shownHeight) {
  int differing = 0;
  for (int row = 0; row < image.height(); ++row)
    for (int column = 0; column < image.width(); ++column) {
      // The shown part lies at the bottom of the canvas, so the top row of the image is canvas row
      // shownHeight - 1. For a page 400 high at scale 2, image rows 0 and 1 both come from canvas
      // row 399.
      const POINTL pel{column / scale, shownHeight - 1 - row / scale};
      const auto canvas = static_cast<QRgb>(GpiQueryPelRGB(SheetCanvas.ps, &pel)) & 0xFFFFFF;
      if ((image.pixel(column, row) & 0xFFFFFF) != canvas) ++differing;
    }
  return differing;
}

// The page as the window shows it: its width by height of the canvas (the
// canvas's at most), or with --canvas the whole canvas; --scale gives more
// pels, and the PDF's pages keep their size in points.
TEST(ExportSizes, PageAsTheWindowShowsItOrTheWholeCanvas) {
  struct Case {
    const char* size;  // the size entry
    std::vector<std::string> options;
    int pngWidth, pngHeight;
    const char* pdfPage;  // as pdfinfo gives it
    int shownHeight;      // of the canvas, from its bottom
  };
  const Case cases[] = {
      {"size 600,400\n", {}, 600, 400, "600 x 400 pts", 400},
      {"size 600,400\n", {"--scale", "2"}, 1200, 800, "600 x 400 pts", 400},
      {"size 600,400\n", {"--canvas"}, 640, 480, "640 x 480 pts", 480},
      {"size 600,400\n", {"--canvas", "--scale", "3"}, 1920, 1440, "640 x 480 pts", 480},
      {"size 800,100\n", {}, 640, 100, "640 x 100 pts", 100},
      {"", {}, 640, 480, "640 x 480 pts", 480},
  };
  const std::filesystem::path folder = ScratchFolder();
  for (const Case& c : cases) {
    std::string options;
    for (const std::string& option : c.options) options += " " + option;
    SCOPED_TRACE(std::string(c.size) + options);
    const std::filesystem::path file = WriteScratchFile(
        folder, "sized.tvx",
        std::string(c.size) + "sheet 1\ncolour red\nline Top line\nalign L\nline Left\n");
    std::filesystem::remove_all(folder / "out");
    std::vector<std::string> arguments = {"export", file.string(),
                                          "-o",     (folder / "out").string(),
                                          "--pdf",  (folder / "out.pdf").string()};
    arguments.insert(arguments.end(), c.options.begin(), c.options.end());
    std::ostringstream out, err;
    ASSERT_EQ(RunTool(arguments, out, err), kExitOk) << err.str();

    const QImage image(QString::fromStdString((folder / "out" / "sheet-000-n1.png").string()));
    ASSERT_EQ(image.width(), c.pngWidth);
    ASSERT_EQ(image.height(), c.pngHeight);
    RenderSheet(SheetCanvas.ps, presentation.sheets);
    const int scale = c.pngHeight / c.shownHeight;
    EXPECT_EQ(PelsDifferingFromShownCanvas(image, scale, c.shownHeight), 0);

#if defined(TAVOLUX_PDFINFO) && defined(TAVOLUX_PDFIMAGES)
    const CommandRun info =
        RunCommand(std::string(TAVOLUX_PDFINFO) + " " + Quoted(folder / "out.pdf"));
    EXPECT_EQ(InfoField("\n" + info.output, "Page size"), c.pdfPage) << info.output;
    const CommandRun images =
        RunCommand(std::string(TAVOLUX_PDFIMAGES) + " -list " + Quoted(folder / "out.pdf"));
    EXPECT_EQ(images.status, 0) << images.output;
    // page, num, type, width, height of the one image.
    std::istringstream rows(images.output.substr(images.output.rfind("---\n") + 4));
    int page = 0, number = -1, width = 0, height = 0;
    std::string type;
    rows >> page >> number >> type >> width >> height;
    EXPECT_EQ(width, c.pngWidth) << images.output;
    EXPECT_EQ(height, c.pngHeight) << images.output;
#endif
  }
}

#if defined(TAVOLUX_PDFINFO) && defined(TAVOLUX_PDFTOTEXT)

// A viewer finds and copies the lines: the text lies where the sheet shows
// it, in code page 850 or UTF-8 alike, and the document has the title and
// an outline entry per sheet.
TEST(ExportPdf, TextToFindAndCopyTitleAndOutline) {
  struct Case {
    const char* what;
    std::string file;
    std::vector<std::string> lines;  // UTF-8, as pdftotext gives them, in order
    std::string title;
    std::vector<std::string> outline;  // as written in the file
  };
  // clang-format off
  const Case cases[] = {
      {"code page 850",
       "title Caf\x82 cr\x8A" "me\nsize 600,400\nsheet 4\nnext 5\nline Caf\x82 cr\x8A" "me\n"
       "point 24\nline \xC9\xCD\xBB box\nsheet 5\nline Second (sheet)\n",
       {"Caf\xC3\xA9 cr\xC3\xA8me", "\xE2\x95\x94\xE2\x95\x90\xE2\x95\x97 box", "Second (sheet)"},
       "Caf\xC3\xA9 cr\xC3\xA8me",
       {"<FEFF0034003A0020004300610066" "00E9" "002000630072" "00E8" "006D0065>", "(5: Second \\(sheet\\))"}},
      {"UTF-8",
       "\xEF\xBB\xBFtitle \xCE\xA9mega\nsize 640,480\nsheet 1\nline \xCE\xA9mega \xE2\x86\x92 "
       "\xE2\x88\x9E\nline plain\n",
       {"\xCE\xA9mega \xE2\x86\x92 \xE2\x88\x9E", "plain"},
       "\xCE\xA9mega",
       {"<FEFF0031003A002003A9006D006500670061002021920020221E>"}},
      // Characters beyond U+FFFF are surrogate pairs in every text string
      // and map of characters.
      {"beyond the basic plane",
       "\xEF\xBB\xBFtitle \xF0\x9F\x98\x80 smile\nsize 640,480\nsheet 1\n"
       "line Smile \xF0\x9F\x98\x80 \xF0\x90\x8D\x88\n",
       {"Smile \xF0\x9F\x98\x80 \xF0\x90\x8D\x88"},
       "\xF0\x9F\x98\x80 smile",
       {"<FEFF0031003A00200053006D0069006C00650020D83DDE000020D800DF48>"}},
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::filesystem::path folder = ScratchFolder();
    const std::filesystem::path file = WriteScratchFile(folder, "text.tvx", c.file);
    std::ostringstream out, err;
    const std::vector<std::string> arguments = {"export", file.string(),
                                                "-o",     (folder / "png").string(),
                                                "--pdf",  (folder / "text.pdf").string()};
    ASSERT_EQ(RunTool(arguments, out, err), kExitOk) << err.str();

    const CommandRun text = RunCommand(std::string(TAVOLUX_PDFTOTEXT) + " -enc UTF-8 " +
                                       Quoted(folder / "text.pdf") + " -");
    ASSERT_EQ(text.status, 0) << text.output;
    std::vector<std::string> found;
    std::istringstream lines(text.output);
    for (std::string line; std::getline(lines, line);)
      if (!line.empty() && line != "\f")
        found.push_back(line.front() == '\f' ? line.substr(1) : line);
    EXPECT_EQ(found, c.lines) << text.output;

    const CommandRun info =
        RunCommand(std::string(TAVOLUX_PDFINFO) + " -enc UTF-8 " + Quoted(folder / "text.pdf"));
    EXPECT_EQ(InfoField("\n" + info.output, "Title"), c.title) << info.output;

    const std::string pdf = ReadWholeFile(folder / "text.pdf");
    for (const std::string& entry : c.outline)
      EXPECT_EQ(Occurrences(pdf, "/Title " + entry + " /Parent "), 1) << entry;
    EXPECT_EQ(Occurrences(pdf, " /Dest ["), static_cast<int>(c.outline.size()));
  }
}

// Each word where the sheet shows it: pdftotext's boxes (from the top of
// the page) around the line's place as the renderer puts it.
TEST(ExportPdf, WordsLieWhereTheSheetShowsThem) {
  const std::filesystem::path folder = ScratchFolder();
  const std::filesystem::path file = WriteScratchFile(
      folder, "placed.tvx",
      "size 500,300\nsheet 1\npoint 24\nline Centred\nalign L\npoint 12\nline Left\nalign R\n"
      "line Right\n");
  std::ostringstream out, err;
  const std::vector<std::string> arguments = {"export", file.string(),
                                              "-o",     (folder / "png").string(),
                                              "--pdf",  (folder / "placed.pdf").string()};
  ASSERT_EQ(RunTool(arguments, out, err), kExitOk) << err.str();
  const CommandRun boxes =
      RunCommand(std::string(TAVOLUX_PDFTOTEXT) + " -bbox " + Quoted(folder / "placed.pdf") + " -");
  ASSERT_EQ(boxes.status, 0) << boxes.output;
  int checked = 0;
  for (const PlacedLine& placed : PlaceLines(*presentation.sheets, 500, 300)) {
    const Line& line = *placed.line;
    SCOPED_TRACE(line.text);
    const std::size_t at = boxes.output.find(">" + std::string(line.text) + "</word>");
    ASSERT_NE(at, std::string::npos) << boxes.output;
    const std::size_t start = boxes.output.rfind("<word", at);
    double xMin = 0, yMin = 0, xMax = 0, yMax = 0;
    ASSERT_EQ(std::sscanf(boxes.output.c_str() + start,
                          "<word xMin=\"%lf\" yMin=\"%lf\" xMax=\"%lf\" yMax=\"%lf\"", &xMin, &yMin,
                          &xMax, &yMax),
              4);
    EXPECT_NEAR(xMin, placed.x, 0.5);
    EXPECT_NEAR(xMax, placed.x + TextBoxOf(line)[TXTBOX_BOTTOMRIGHT].x, 0.5);
    const double baselineFromTop = 300 - placed.y;
    EXPECT_LT(yMin, baselineFromTop);
    EXPECT_GT(yMax, baselineFromTop);
    ++checked;
  }
  EXPECT_EQ(checked, 3);
}

// --notes: a page of each sheet's notes after the sheet, none for a sheet
// without notes, and none at all without the option.
TEST(ExportPdf, NotesPagesFollowTheirSheets) {
  const std::filesystem::path folder = ScratchFolder();
  const std::filesystem::path file = WriteScratchFile(
      folder, "notes.tvx",
      "size 400,300\nsheet 1\nnext 2\nline First\nsub Say hello first.\nsub Then na\x8Bve "
      "questions.\nsheet 2\nline Second\nsheet 3\nline Third\nsub Thank everyone.\n");
  struct Case {
    bool notes;
    const char* pages;
    std::vector<std::string> text;
  };
  // clang-format off
  const Case cases[] = {
      {true, "5",
       {"First", "Notes to sheet 1", "Say hello first.", "Then na\xC3\xAFve questions.", "Second",
        "Third", "Notes to sheet 3", "Thank everyone."}},
      {false, "3", {"First", "Second", "Third"}},
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(c.notes);
    std::vector<std::string> arguments = {"export", file.string(),
                                          "-o",     (folder / "png").string(),
                                          "--pdf",  (folder / "notes.pdf").string()};
    if (c.notes) arguments.push_back("--notes");
    std::ostringstream out, err;
    ASSERT_EQ(RunTool(arguments, out, err), kExitOk) << err.str();
    const CommandRun info =
        RunCommand(std::string(TAVOLUX_PDFINFO) + " " + Quoted(folder / "notes.pdf"));
    EXPECT_EQ(InfoField("\n" + info.output, "Pages"), c.pages) << info.output;
    EXPECT_EQ(InfoField("\n" + info.output, "Page size"), "400 x 300 pts") << info.output;
    const CommandRun text = RunCommand(std::string(TAVOLUX_PDFTOTEXT) + " -enc UTF-8 " +
                                       Quoted(folder / "notes.pdf") + " -");
    std::vector<std::string> found;
    std::istringstream lines(text.output);
    for (std::string line; std::getline(lines, line);) {
      if (!line.empty() && line.front() == '\f') line.erase(0, 1);
      if (!line.empty()) found.push_back(line);
    }
    EXPECT_EQ(found, c.text) << text.output;
  }
}

#endif

// Many sheets, each its own text and style, so that a picture written under
// another sheet's name, or rows of one sheet compressed into another's file,
// changes the bytes.
std::string ManySheets(int count) {
  static constexpr std::array<const char*, 4> kColours = {"red", "darkblue", "darkgreen", "brown"};
  std::string text = "title Many\nsize 640,480\n";
  for (int n = 1; n <= count; ++n) {
    text += "sheet " + std::to_string(n) + "\ncolour " + kColours[n % kColours.size()] +
            "\npoint " + std::to_string(10 + 2 * (n % 6)) + "\nline Sheet " + std::to_string(n) +
            "\nline " + std::string(static_cast<std::size_t>(n % 9 + 1), 'M') + "\nsub note " +
            std::to_string(n) + "\n";
  }
  return text;
}

std::map<std::string, std::string> FilesOf(const std::filesystem::path& folder) {
  std::map<std::string, std::string> files;
  for (const auto& entry : std::filesystem::directory_iterator(folder))
    files[entry.path().filename().string()] = ReadWholeFile(entry.path());
  return files;
}

// The sheets' pictures are compressed side by side; every file comes out
// as one thread writes it, whatever the number of threads.
TEST(ExportThreads, FilesAreTheSameByteForByteWithAnyNumberOfThreads) {
  const std::filesystem::path folder = ScratchFolder();
  const std::string file = WriteScratchFile(folder, "many.tvx", ManySheets(23)).string();
  ASSERT_EQ(LoadForTool(file).result, 1);
  std::map<std::string, std::string> single;
  for (const unsigned threads : {1u, 2u, 5u, 0u}) {
    SCOPED_TRACE(threads);
    const std::filesystem::path out = folder / ("out" + std::to_string(threads));
    ExportOptions options;
    options.file = file;
    options.directory = out.string();
    options.pdf = (out / "all.pdf").string();
    options.notes = true;
    options.threads = threads;
    std::ostringstream messages;
    std::ostringstream errors;
    ASSERT_EQ(ExportSheets(options, messages, errors), 0) << errors.str();
    const std::map<std::string, std::string> files = FilesOf(out);
    ASSERT_EQ(files.size(), 24u);
    if (threads == 1) {
      single = files;
      continue;
    }
    for (const auto& [name, bytes] : files) EXPECT_TRUE(bytes == single[name]) << name;
  }
  // Each file is its own sheet's: the threads' outputs agree with the
  // pels drawn for that sheet.
  const QImage seventh(QString::fromStdString((folder / "out5" / "sheet-006-n7.png").string()));
  RenderSheet(SheetCanvas.ps, LoadedSheets()[6]);
  EXPECT_EQ(PelsDifferingFromShownCanvas(seventh, 1, seventh.height()), 0);
}

// A file that cannot be written ends the export there, as with one thread:
// the sheets before it are written, none after it.
TEST(ExportThreads, AFileThatCannotBeWrittenStopsTheSheetsAfterIt) {
  const std::filesystem::path folder = ScratchFolder();
  const std::string file = WriteScratchFile(folder, "many.tvx", ManySheets(30)).string();
  ASSERT_EQ(LoadForTool(file).result, 1);
  const std::filesystem::path out = folder / "out";
  std::filesystem::create_directories(out / SheetPngName(4, 5));  // a folder where sheet 5 goes
  ExportOptions options;
  options.file = file;
  options.directory = out.string();
  options.threads = 4;
  std::ostringstream messages;
  std::ostringstream errors;
  EXPECT_EQ(ExportSheets(options, messages, errors), 1);
  EXPECT_EQ(errors.str(), (out / SheetPngName(4, 5)).string() + ": cannot write the file\n");
  EXPECT_EQ(messages.str(), "");
  // The sheets before it, the folder in its way, and no file half made.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(out),
                          std::filesystem::directory_iterator()),
            5);
  for (int i = 0; i < 30; ++i) {
    const std::int16_t number = static_cast<std::int16_t>(i + 1);
    if (i != 4) {
      EXPECT_EQ(std::filesystem::exists(out / SheetPngName(i, number)), i < 4) << i;
    }
  }
}

TEST(ExportNames, CarryIndexAndNumber) {
  // The index is filled with zeros to three digits, which keeps the files in sheet order when
  // sorted by name up to index 999. Longer indexes are not cut, and the number is written as it
  // is, with its sign.
  EXPECT_EQ(SheetPngName(0, 1), "sheet-000-n1.png");
  EXPECT_EQ(SheetPngName(12, -7), "sheet-012-n-7.png");
  EXPECT_EQ(SheetPngName(1234, 32767), "sheet-1234-n32767.png");
}

}  // namespace

namespace {

// A red stroke of radius 2 on sheet 4, a blue dot on sheet -2, and ink of
// a sheet the file does not have.
constexpr const char* kInk =
    "tavolux ink 1\n"
    "stroke 4 red 2 100,100 300,100 300,300\n"
    "stroke -2 blue 1 50,400\n"
    "stroke 77 green 1 10,10\n";

QRgb PelAt(const QImage& image, int x, int y) {
  return image.pixel(x, image.height() - 1 - y) & 0xFFFFFF;
}

// --ink: each PNG has its sheet's strokes at their points, and apart from
// them the pels of the export without ink; the PDF's page has the picture
// without ink and the strokes as lines above it. A broken ink file is
// refused with its line, and nothing is written.
TEST_F(Export, InkIsDrawnOverItsSheetsInThePngFilesAndAsLinesInThePdf) {
  WriteScratchFile(folder_, "talk.ink", kInk);
  ASSERT_EQ(Run({"-o", "plain"}), kExitOk) << err_.str();
  ASSERT_EQ(Run({"-o", "inked", "--ink", "talk.ink", "--pdf", "inked.pdf"}), kExitOk) << err_.str();
  const auto image = [&](const char* folder, const char* name) {
    return QImage(QString::fromStdString((folder_ / folder / name).string()));
  };
  struct InkedPel {
    const char* png;
    int x, y;
    QRgb colour;
  };
  const InkedPel pels[] = {
      {"sheet-000-n4.png", 100, 100, 0xFF0000}, {"sheet-000-n4.png", 200, 102, 0xFF0000},
      {"sheet-000-n4.png", 298, 200, 0xFF0000}, {"sheet-000-n4.png", 300, 300, 0xFF0000},
      {"sheet-002-n-2.png", 50, 400, 0x0000FF}, {"sheet-002-n-2.png", 51, 400, 0x0000FF},
  };
  for (const InkedPel& p : pels) {
    SCOPED_TRACE(std::string(p.png) + " " + std::to_string(p.x) + "," + std::to_string(p.y));
    EXPECT_EQ(PelAt(image("inked", p.png), p.x, p.y), p.colour);
  }
  // Away from the strokes every pel is the plain export's; sheet 9 has none.
  for (const char* png : {"sheet-000-n4.png", "sheet-001-n9.png", "sheet-002-n-2.png"}) {
    SCOPED_TRACE(png);
    const QImage plain = image("plain", png);
    const QImage inked = image("inked", png);
    ASSERT_EQ(plain.size(), inked.size());
    int differing = 0, nearInk = 0;
    for (int y = 0; y < plain.height(); ++y)
      for (int x = 0; x < plain.width(); ++x) {
        if (PelAt(plain, x, y) == PelAt(inked, x, y)) continue;
        ++differing;
        const bool onRed = (y >= 97 && y <= 103 && x >= 97 && x <= 303) ||
                           (x >= 297 && x <= 303 && y >= 97 && y <= 303);
        const bool onBlue = x >= 48 && x <= 52 && y >= 398 && y <= 402;
        nearInk += onRed || onBlue;
      }
    EXPECT_EQ(differing, nearInk) << "pels changed away from the strokes";
    if (std::string(png) == "sheet-001-n9.png") {
      EXPECT_EQ(differing, 0);
    }
    if (std::string(png) == "sheet-000-n4.png") {
      EXPECT_GT(differing, 600);
    }
  }
  const std::string pdf = ReadWholeFile(folder_ / "inked.pdf");
  EXPECT_NE(
      pdf.find(
          "/Picture Do Q\nq 1 0 0 RG 5 w 1 J 1 j 100.5 100.5 m 300.5 100.5 l 300.5 300.5 l S Q\n"),
      std::string::npos);
  EXPECT_NE(pdf.find("/Picture Do Q\nq 0 0 1 RG 3 w 1 J 1 j 50.5 400.5 m 50.5 400.5 l S Q\n"),
            std::string::npos);
  EXPECT_EQ(Occurrences(pdf, " RG "), 2) << "ink of a sheet the file does not have";

  WriteScratchFile(folder_, "broken.ink", "tavolux ink 1\nstroke 4 red 2 100,100\nerase 9 0\n");
  err_.str("");
  EXPECT_EQ(Run({"-o", "never", "--ink", "broken.ink"}), kExitFileErrors);
  EXPECT_EQ(err_.str(),
            "ink file broken.ink line 3: sheet 9 has no stroke 0; nothing is written\n");
  EXPECT_FALSE(std::filesystem::exists(folder_ / "never"));
}

}  // namespace
