// SPDX-License-Identifier: MIT
// The same text in code page 850 and in UTF-8 measures and draws the same:
// every character of 850's upper half, in every face, at bitmap and outline
// sizes, with styles, shadow and depth, through CompleteLine and the
// renderer.
#include <gtest/gtest.h>

#include <unistd.h>

#include <optional>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "canvas/canvas.h"
#include "canvas/page_background.h"
#include "fonts/fonts.h"
#include "platform/helpers/codepage.h"
#include "presentation/model.h"
#include "presentation/reader.h"
#include "render/renderer.h"
#include "tests/support/canvas_pels.h"
#include "presentation/read_observer.h"
#include "tests/support/records.h"

namespace render_test {
namespace {

// Checks that text in code page 850 and the same text in UTF-8 give equal text boxes and equal
// canvas pels. One test builds its sheets through CompleteLine, the other loads a file; each runs
// both encodings in turn. The runs share the global presentation and one canvas, so each copies
// its results out before the next begins. The canvas is put back to code page 850 before each
// render, so a renderer that trusted the canvas's setting would draw the UTF-8 text wrongly.
struct StyleCase {
  const char* face;
  std::uint16_t point;
  std::uint16_t typeBits;
  std::uint16_t fxBits;
  std::uint16_t align;
};

const StyleCase kStyles[] = {
    {"Helv", 10, 0, kFxShadow, 'C'},
    {"Tms Rmn", 14, FATTR_SEL_BOLD, kFxDepth, 'L'},
    {"Courier", 13, FATTR_SEL_ITALIC, kFxShadow | kFxDepth, 'R'},
    {"System Proportional", 24, FATTR_SEL_UNDERSCORE | FATTR_SEL_STRIKEOUT, kFxDepth, 'C'},
    {"System Monospaced", 30, FATTR_SEL_BOLD | FATTR_SEL_ITALIC, kFxShadow, 'L'},
    {"Helv", 18, FATTR_SEL_ITALIC, kFxShadow | kFxDepth, 'C'},
};

// The upper half of code page 850 in four lines of 32 characters.
std::vector<std::string> UpperHalfLines() {
  std::vector<std::string> lines(4);
  for (int byte = 0x80; byte < 0x100; ++byte)
    lines[static_cast<std::size_t>((byte - 0x80) / 32)] += static_cast<char>(byte);
  return lines;
}

struct Drawn {
  std::vector<LONG> pels;
  std::vector<std::vector<POINTL>> boxes;
};

// Measures the lines in the code page, as the reader does, then renders the
// sheet after something else left the canvas in code page 850.
Drawn MeasureAndRender(const StyleCase& style, std::uint16_t codePage) {
  presentation.width = kCanvasWidth;
  presentation.height = kCanvasHeight;
  presentation.codePage = codePage;
  // The canvas and the presentation must name the same code page while CompleteLine runs below.
  GpiSetCp(SheetCanvas.ps, codePage);
  Sheet sheet;
  sheet.number = 1;
  for (const std::string& text : UpperHalfLines()) {
    LineStyle line = kDefaultLineStyle;
    line.face = style.face;
    line.point = style.point;
    line.typeBits = style.typeBits;
    line.fxBits = style.fxBits;
    line.align = style.align;
    // Byte 0x82, an e with an acute accent, becomes the two bytes C3 A9. The UTF-8 line is thus
    // longer in bytes but still has 32 characters, so counting bytes as characters would show up
    // in the boxes.
    line.text = codePage == pm::kCodePageUtf8 ? pm::Cp850ToUtf8(text) : text;
    CompleteLine(sheet, line);
  }
  GpiSetCp(SheetCanvas.ps, pm::kCodePage850);
  RenderSheet(SheetCanvas.ps, &sheet);
  Drawn drawn{CanvasPels(SheetCanvas.ps), {}};
  // The two iterators must belong to one array, so this relies on TextBoxOf returning a reference.
  for (const Line* line = sheet.lines; line != nullptr; line = line->next)
    drawn.boxes.emplace_back(TextBoxOf(*line).begin(), TextBoxOf(*line).end());
  return drawn;
}

TEST(CodePageRendering, UpperHalfOf850DrawsTheSameInUtf8) {
  ASSERT_NE(EnsureCanvas(), 0);
  // Without a page bitmap the bare canvas is CLR_BACKGROUND, which the count of inked pels below
  // depends on.
  PageBackground.loaded = 0;
  for (const StyleCase& style : kStyles) {
    const std::string name = std::string(style.face) + " " + std::to_string(style.point);
    const Drawn in850 = MeasureAndRender(style, pm::kCodePage850);
    const Drawn inUtf8 = MeasureAndRender(style, pm::kCodePageUtf8);
    // The loops below index four boxes, so a missing line has to stop the test here.
    ASSERT_EQ(in850.boxes.size(), 4u) << name;
    ASSERT_EQ(inUtf8.boxes.size(), 4u) << name;
    for (std::size_t line = 0; line < 4; ++line)
      for (std::size_t point = 0; point < TXTBOX_COUNT; ++point) {
        EXPECT_EQ(in850.boxes[line][point].x, inUtf8.boxes[line][point].x) << name << " " << line;
        EXPECT_EQ(in850.boxes[line][point].y, inUtf8.boxes[line][point].y) << name << " " << line;
      }
    // Two blank canvases would also be equal; over 1000 inked pels, about 8 for each of the 128
    // characters, rules that out.
    std::size_t inked = 0;
    for (const LONG pel : in850.pels) inked += pel != CLR_BACKGROUND ? 1 : 0;
    EXPECT_GT(inked, 1000u) << name;
    EXPECT_TRUE(in850.pels == inUtf8.pels) << name;
  }
  ReleasePresentationsForTesting();
}

// A file in code page 850 and its UTF-8 twin, read and rendered: the same
// records and the same canvas.
TEST(CodePageRendering, Utf8FileReadsAndDrawsAsIts850Twin) {
  ASSERT_NE(EnsureCanvas(), 0);
  PageBackground.loaded = 0;
  std::string file = "title Caf\x82\nsize 640,480\nsheet 1\nmode bullets\n";
  const std::vector<std::string> lines = UpperHalfLines();
  const char* const attributes[] = {"font Helv\npoint 10\nfx S\n",
                                    "font Tms Rmn\npoint 13\ntype B\nfx D\nalign L\n",
                                    "font Courier\npoint 18\ntype IU\nfx SD\nalign R\n",
                                    "font System Proportional\npoint 24\nalign L\n"};
  // The loop is bounded by lines alone, so attributes needs an entry for each of the four lines.
  for (std::size_t i = 0; i < lines.size(); ++i) file += "line " + lines[i] + "\n" + attributes[i];
  struct Read {
    std::uint16_t codePage;
    std::optional<std::string> title;
    std::vector<std::vector<POINTL>> boxes;
    std::vector<LONG> pels;
  };
  const auto readAndRender = [](const std::string& bytes) {
    // Both runs use this path, one after the other, and the process id keeps parallel test
    // processes apart. The stream below is a temporary, so the file is flushed and closed before
    // it is loaded.
    const std::filesystem::path path = std::filesystem::temp_directory_path() /
                                       ("code-page-" + std::to_string(::getpid()) + ".tvx");
    { std::ofstream(path, std::ios::binary) << bytes; }
    MessageRecorder messages;
    EXPECT_EQ(LoadPresentation(path.string().c_str(), messages), 1);
    std::filesystem::remove(path);
    EXPECT_TRUE(messages.texts().empty());
    Read read{presentation.codePage, presentation.title, {}, {}};
    // A fatal assertion cannot be used in a lambda that returns a value. The empty boxes returned
    // here fail the size checks after the runs instead.
    if (presentation.sheets == nullptr) return read;
    for (const Line* line = presentation.sheets->lines; line != nullptr; line = line->next)
      read.boxes.emplace_back(TextBoxOf(*line).begin(), TextBoxOf(*line).end());
    GpiSetCp(SheetCanvas.ps, pm::kCodePage850);
    RenderSheet(SheetCanvas.ps, presentation.sheets);
    read.pels = CanvasPels(SheetCanvas.ps);
    ReleasePresentationsForTesting();
    return read;
  };
  const Read in850 = readAndRender(file);
  // Keywords, numbers and newlines are ASCII and keep their bytes, so only the title and the line
  // texts change.
  const Read inUtf8 = readAndRender(pm::Cp850ToUtf8(file));
  // No argument of LoadPresentation names the encoding. In the 850 file, 0x82 follows a plain f,
  // which is not valid UTF-8.
  EXPECT_EQ(in850.codePage, pm::kCodePage850);
  EXPECT_EQ(inUtf8.codePage, pm::kCodePageUtf8);
  ASSERT_TRUE(in850.title && inUtf8.title);
  // Each title stays in its file's encoding, so the 850 one is converted before the comparison.
  EXPECT_EQ(pm::Cp850ToUtf8(*in850.title), *inUtf8.title);
  ASSERT_EQ(in850.boxes.size(), 4u);
  ASSERT_EQ(inUtf8.boxes.size(), 4u);
  for (std::size_t line = 0; line < 4; ++line)
    for (std::size_t point = 0; point < TXTBOX_COUNT; ++point) {
      EXPECT_EQ(in850.boxes[line][point].x, inUtf8.boxes[line][point].x) << line << " " << point;
      EXPECT_EQ(in850.boxes[line][point].y, inUtf8.boxes[line][point].y) << line << " " << point;
    }
  EXPECT_TRUE(in850.pels == inUtf8.pels);
}

}  // namespace
}  // namespace render_test
