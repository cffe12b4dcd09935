// SPDX-License-Identifier: MIT
// The notes pages of an exported PDF, read as a viewer reads them: every
// character of the notes drawn from an embedded subset of an installed font
// and copied back as written, and pages of a readable size whatever the
// sheet's, with the sheet's picture scaled to fit.
#include <gtest/gtest.h>

#include <QImage>
#include <algorithm>
#include <cstdio>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "pdf_tools.h"
#include "support.h"
#include "tool/commands.h"

#if defined(TAVOLUX_PDFINFO) && defined(TAVOLUX_PDFTOTEXT) && defined(TAVOLUX_PDFFONTS) && \
    defined(TAVOLUX_PDFTOPPM)

namespace {

// The lines of pdftotext's text, without page breaks, empty lines and the
// direction marks it puts round right-to-left text.
std::vector<std::string> TextLines(const std::string& text) {
  std::vector<std::string> found;
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);) {
    for (const char* mark :
         {"\f", "\xE2\x80\xAA", "\xE2\x80\xAB", "\xE2\x80\xAC", "\xE2\x80\xAD", "\xE2\x80\xAE"})
      for (std::size_t at; (at = line.find(mark)) != std::string::npos;)
        line.erase(at, std::string(mark).size());
    if (!line.empty()) found.push_back(line);
  }
  return found;
}

struct Box {
  double xMin = 0, yMin = 0, xMax = 0, yMax = 0;  // points, from the top left
};

// The box of each word pdftotext -bbox finds, with its text.
std::vector<std::pair<std::string, Box>> WordBoxes(const std::string& html) {
  std::vector<std::pair<std::string, Box>> words;
  const std::regex word(
      "<word xMin=\"([0-9.]+)\" yMin=\"([0-9.]+)\" xMax=\"([0-9.]+)\" yMax=\"([0-9.]+)\">([^<]*)</word>");
  for (auto it = std::sregex_iterator(html.begin(), html.end(), word); it != std::sregex_iterator();
       ++it) {
    const std::smatch& m = *it;
    words.push_back(
        {m[5].str(), {std::stod(m[1]), std::stod(m[2]), std::stod(m[3]), std::stod(m[4])}});
  }
  return words;
}

// The pels darker than mid-grey inside the box of an image of 72 pels an
// inch (one pel a point).
int DarkPels(const QImage& image, const Box& box) {
  int dark = 0;
  for (int y = static_cast<int>(box.yMin); y < static_cast<int>(box.yMax) + 1; ++y)
    for (int x = static_cast<int>(box.xMin); x < static_cast<int>(box.xMax) + 1; ++x)
      if (image.valid(x, y) && qGray(image.pixel(x, y)) < 128) ++dark;
  return dark;
}

// The page rendered by pdftoppm at 72 pels an inch.
QImage RenderedPage(const std::filesystem::path& pdf, int page) {
  const std::filesystem::path stem = pdf.parent_path() / ("page-" + std::to_string(page));
  const CommandRun run = RunCommand(std::string(TAVOLUX_PDFTOPPM) + " -r 72 -singlefile -png -f " +
                                    std::to_string(page) + " -l " + std::to_string(page) + " " +
                                    Quoted(pdf) + " " + Quoted(stem));
  EXPECT_EQ(run.status, 0) << run.output;
  return QImage(QString::fromStdString(stem.string() + ".png"));
}

int Export(const std::filesystem::path& file, const std::filesystem::path& pdf,
           std::string& errors) {
  std::ostringstream out, err;
  const std::vector<std::string> arguments = {
      "export", file.string(), "-o",     (file.parent_path() / "png").string(),
      "--pdf",  pdf.string(),  "--notes"};
  const int status = RunTool(arguments, out, err);
  errors = err.str();
  return status;
}

// The notes of the test below, as UTF-8: Chinese, Hebrew (a line of it
// alone, shown from the right), Greek, an emoji beyond U+FFFF that an
// installed font has, and a character no font has.
const std::vector<std::string> kScriptNotes = {
    "\xE4\xB8\xAD\xE6\x96\x87\xE7\xAC\x94\xE8\xAE\xB0\xEF\xBC\x9A\xE4\xBD\xA0\xE5\xA5\xBD",
    "\xD7\xA9\xD7\x9C\xD7\x95\xD7\x9D \xD7\xA2\xD7\x95\xD7\x9C\xD7\x9D",
    "\xCE\x95\xCE\xBB\xCE\xBB\xCE\xB7\xCE\xBD\xCE\xB9\xCE\xBA\xCE\xAC \xCE\xBA\xCE\xB5\xCE\xAF\xCE\xBC"
    "\xCE\xB5\xCE\xBD\xCE\xBF",
    "emoji \xF0\x9F\x98\x80 here",
    "unknown \xF4\x8F\xBF\xBD mark",
};

class PdfNotes : public testing::Test {
 protected:
  void SetUp() override {
    folder_ = ScratchFolder();
    std::string file = "\xEF\xBB\xBFsize 640,480\nsheet 1\nline Scripts\n";
    for (const std::string& note : kScriptNotes) file += "sub " + note + "\n";
    file_ = WriteScratchFile(folder_, "scripts.tvx", file);
    pdf_ = folder_ / "scripts.pdf";
    ASSERT_EQ(Export(file_, pdf_, errors_), kExitOk) << errors_;
  }

  std::filesystem::path folder_;
  std::filesystem::path file_;
  std::filesystem::path pdf_;
  std::string errors_;
};

TEST_F(PdfNotes, EveryCharacterIsCopiedAsWrittenAndTheOneNoFontHasIsNamed) {
  const CommandRun text =
      RunCommand(std::string(TAVOLUX_PDFTOTEXT) + " -enc UTF-8 " + Quoted(pdf_) + " -");
  ASSERT_EQ(text.status, 0) << text.output;
  std::vector<std::string> expected = {"Scripts", "Notes to sheet 1"};
  expected.insert(expected.end(), kScriptNotes.begin(), kScriptNotes.end());
  EXPECT_EQ(TextLines(text.output), expected) << text.output;
  EXPECT_EQ(errors_,
            file_.string() +
                ": warning: sheet 1: no installed TrueType font has the character U+10FFFD "
                "of the notes: it is drawn as a replacement\n");
}

// The notes are drawn with subsets of the installed fonts, embedded as CID
// fonts with a map back to the characters: the screen's proportional face
// (DejaVu Sans) and, for the Chinese it lacks, the font it falls back to.
TEST_F(PdfNotes, FontsAreEmbeddedSubsetsOfTheScreensFonts) {
  const CommandRun fonts = RunCommand(std::string(TAVOLUX_PDFFONTS) + " " + Quoted(pdf_));
  ASSERT_EQ(fonts.status, 0) << fonts.output;
  const std::regex row("([A-Z]{6})\\+(\\S+) +CID TrueType +Identity-H +yes +yes +yes +[0-9]+ +0");
  std::set<std::string> embedded;
  int rows = 0;
  std::istringstream lines(fonts.output);
  for (std::string line; std::getline(lines, line);) {
    std::smatch m;
    if (line.find("CID") == std::string::npos) continue;
    ++rows;
    EXPECT_TRUE(std::regex_search(line, m, row)) << line;
    if (!m.empty()) embedded.insert(m[2].str());
  }
  EXPECT_EQ(rows, 2) << fonts.output;
  EXPECT_EQ(embedded, (std::set<std::string>{"DejaVuSans", "WenQuanYiZenHei"})) << fonts.output;

  // A subset: far smaller than the fonts (DejaVu Sans alone is some 700 kB,
  // the collection with the Chinese some 16 MB).
  EXPECT_LT(std::filesystem::file_size(pdf_), 200u * 1024) << fonts.output;
}

// Every word of the notes has ink where pdftotext finds it; the Hebrew line
// ends at the right margin and shows its first word on the right, each
// word's letters from right to left.
TEST_F(PdfNotes, EachWordIsDrawnWhereItLies) {
  const CommandRun boxes =
      RunCommand(std::string(TAVOLUX_PDFTOTEXT) + " -bbox -f 2 -l 2 " + Quoted(pdf_) + " -");
  ASSERT_EQ(boxes.status, 0) << boxes.output;
  const QImage page = RenderedPage(pdf_, 2);
  ASSERT_EQ(page.width(), 595);
  ASSERT_EQ(page.height(), 842);
  const std::vector<std::pair<std::string, Box>> words = WordBoxes(boxes.output);
  ASSERT_GE(words.size(), 12u) << boxes.output;
  for (const auto& [word, box] : words) {
    SCOPED_TRACE(word);
    EXPECT_GT(DarkPels(page, box), 8);
  }
  // Beside the words there is no ink: the page is not dark all over.
  EXPECT_EQ(DarkPels(page, {0, 830, 595, 842}), 0);

  const auto find = [&words](const std::string& text) {
    const auto found = std::find_if(words.begin(), words.end(),
                                    [&text](const auto& word) { return word.first == text; });
    return found == words.end() ? Box{} : found->second;
  };
  // pdftotext -bbox gives each word's glyphs from the left as drawn: the
  // first word, shin lamed vav final mem, ends at the right margin.
  const Box peace = find("\xD7\x9D\xD7\x95\xD7\x9C\xD7\xA9");
  const Box world = find("\xD7\x9D\xD7\x9C\xD7\x95\xD7\xA2");
  ASSERT_GT(peace.xMax, 0) << boxes.output;
  ASSERT_GT(world.xMax, 0) << boxes.output;
  EXPECT_GT(peace.xMin, world.xMax);
  EXPECT_NEAR(peace.xMax, 595 - 40, 1.5);
  // The other lines start at the left margin.
  EXPECT_NEAR(find("emoji").xMin, 40, 0.5);
}

// Notes pages are A4 upright whatever the sheet's size; the sheet's picture
// fills at most the upper half inside the margins, keeping its shape, and
// the text that a small page cut into a line of two characters a page now
// fits one page.
TEST(PdfNotesPages, AreA4WithThePictureScaledToFit) {
  struct Case {
    int width, height;                // the sheet's
    const char* place;                // the picture's matrix on the notes page
    double left, top, right, bottom;  // its box, from the top left
  };
  const Case cases[] = {
      {64, 48, "508 0 0 381 43.5 421", 43.5, 40, 551.5, 421},
      {640, 480, "508 0 0 381 43.5 421", 43.5, 40, 551.5, 421},
      {640, 360, "515 0 0 289.69 40 512.31", 40, 40, 555, 329.69},
  };
  std::string note = "first";
  while (note.size() < 100) note += " word";
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.width) + " by " + std::to_string(c.height));
    const std::filesystem::path folder = ScratchFolder();
    // A cyan page bitmap as large as the page shows where the picture lies.
    WriteScratchFile(folder, "cyan.bmp",
                     FourBitBitmapFile(c.width, c.height, 1, {0xFFFFFF, 0x00FFFF}));
    const std::filesystem::path file =
        WriteScratchFile(folder, "small.tvx",
                         "size " + std::to_string(c.width) + "," + std::to_string(c.height) +
                             "\npage cyan.bmp\nsheet 1\nline a\nsub " + note + "\n");
    const std::filesystem::path pdf = folder / "small.pdf";
    std::string errors;
    {
      const CurrentDirectory inFolder(folder);
      ASSERT_EQ(Export(file, pdf, errors), kExitOk) << errors;
    }

    const CommandRun info = RunCommand(std::string(TAVOLUX_PDFINFO) + " -f 1 -l 2 " + Quoted(pdf));
    EXPECT_EQ(InfoField("\n" + info.output, "Pages"), "2") << info.output;
    EXPECT_EQ(InfoField("\n" + info.output, "Page    1 size"),
              std::to_string(c.width) + " x " + std::to_string(c.height) + " pts")
        << info.output;
    EXPECT_EQ(InfoField("\n" + info.output, "Page    2 size"), "595 x 842 pts (A4)") << info.output;
    const std::string bytes = ReadWholeFile(pdf);
    EXPECT_NE(bytes.find("/MediaBox [0 0 595 842]"), std::string::npos);
    EXPECT_NE(bytes.find("q " + std::string(c.place) + " cm /Picture Do Q"), std::string::npos);

    const QImage page = RenderedPage(pdf, 2);
    ASSERT_EQ(page.size(), QSize(595, 842));
    const auto cyan = [&page](double x, double y) {
      return (page.pixel(static_cast<int>(x), static_cast<int>(y)) & 0xFFFFFF) == 0x00FFFF;
    };
    EXPECT_TRUE(cyan((c.left + c.right) / 2, (c.top + c.bottom) / 2));
    EXPECT_TRUE(cyan(c.left + 2, c.top + 2));
    EXPECT_TRUE(cyan(c.right - 2, c.bottom - 2));
    EXPECT_FALSE(cyan(c.left - 3, c.top + 2));
    EXPECT_FALSE(cyan(c.right + 3, c.bottom - 2));
    EXPECT_FALSE(cyan(c.left + 2, c.bottom + 3));

    // The note starts below the picture.
    const CommandRun boxes =
        RunCommand(std::string(TAVOLUX_PDFTOTEXT) + " -bbox -f 2 -l 2 " + Quoted(pdf) + " -");
    const std::vector<std::pair<std::string, Box>> words = WordBoxes(boxes.output);
    const auto found = std::find_if(words.begin(), words.end(),
                                    [](const auto& word) { return word.first == "first"; });
    ASSERT_NE(found, words.end()) << boxes.output;
    EXPECT_GT(found->second.yMin, c.bottom);
    EXPECT_NEAR(found->second.xMin, 40, 0.5);
  }
}

}  // namespace

#endif
