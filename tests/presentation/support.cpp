// SPDX-License-Identifier: MIT
#include "support.h"

#include <unistd.h>

#include <fstream>
#include <sstream>

#include "fonts/fonts.h"
#include "tests/support/records.h"
#include "canvas/canvas.h"
#include "canvas/page_background.h"

namespace {

// Gives each test case an empty presentation and its own temporary directory, and turns the global
// presentation into one line of text to compare. SetUp and TearDown both release the presentation,
// so a case neither inherits sheets nor leaves them behind. DescribePresentation walks the linked
// lists through SheetsInOrder and LinesOf, whose vectors hold pointers to the list's own nodes,
// not copies.
std::string SheetLabel(const Sheet* sheet) {
  return sheet == nullptr ? std::string("-") : std::to_string(sheet->number);
}

void DescribeLine(std::ostringstream& out, const Line& line) {
  out << " '" << line.text << "'";
  if (line.colour != kDefaultLineStyle.colour) out << " colour=" << line.colour;
  if (line.align != kDefaultLineStyle.align) {
    out << " align=";
    if (line.align >= 0x20 && line.align < 0x7F)
      out << static_cast<char>(line.align);
    else
      out << '#' << line.align;
  }
  if (line.font == nullptr) {
    out << " font=none";
  } else {
    // The literal 2 is an index into kFaceNames, so reordering that table changes which face goes
    // unmentioned.
    if (line.font->faceIndex != 2) out << " face=" << kFaceNames[line.font->faceIndex];
    if (line.font->point != kDefaultLineStyle.point) out << " point=" << line.font->point;
    if (line.font->typeBits != 0) out << " type=" << line.font->typeBits;
  }
  if (line.shadow != 0) out << " shadow=" << line.shadow;
  if (line.depth != 0) out << " depth=" << line.depth;
}

}  // namespace

void PresentationTest::SetUpTestSuite() {
  // A static local is initialised once per process, so further suites built on this fixture reuse
  // the first canvas.
  static const bool canvasMade = [] {
    CreateCanvas(NULLHANDLE);
    return true;
  }();
  (void)canvasMade;
}

void PresentationTest::SetUp() {
  ReleasePresentationsForTesting();
  PageBackground.loaded = 0;
  const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
  std::string name = std::string("tavolux-presentation-") + std::to_string(::getpid()) + "-" +
                     info->test_suite_name() + "-" + info->name();
  // Parameterised tests have slashes in their names, which would otherwise nest directories.
  for (char& c : name)
    if (c == '/') c = '_';
  directory_ = std::filesystem::temp_directory_path() / name;
  std::filesystem::remove_all(directory_);
  std::filesystem::create_directories(directory_);
}

void PresentationTest::TearDown() {
  // With an error code, a failed removal does not throw out of TearDown.
  std::error_code ignored;
  std::filesystem::remove_all(directory_, ignored);
  ReleasePresentationsForTesting();
}

std::string PresentationTest::PathIn(std::string_view name) const {
  return (directory_ / std::string(name)).string();
}

std::string PresentationTest::WriteFile(std::string_view name, std::string_view bytes) const {
  const std::string path = PathIn(name);
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  // Closing flushes the buffer, so a late write error still shows in the check below.
  out.close();
  EXPECT_TRUE(out.good()) << "could not write " << path;
  return path;
}

std::vector<const Sheet*> SheetsInOrder() {
  std::vector<const Sheet*> sheets;
  for (const Sheet* sheet = presentation.sheets; sheet != nullptr; sheet = sheet->next)
    sheets.push_back(sheet);
  return sheets;
}

std::vector<const Line*> LinesOf(const Sheet& sheet) {
  std::vector<const Line*> lines;
  for (const Line* line = sheet.lines; line != nullptr; line = line->next) lines.push_back(line);
  return lines;
}

std::string DescribePresentation() {
  std::ostringstream out;
  // A missing title prints as - and an empty one as ''. Title A, 640 by 480, with one unlinked,
  // empty sheet gives: 'A' 640x480 | 1 fwd=- back=-:
  out << (presentation.title ? "'" + *presentation.title + "'" : std::string("-")) << " "
      << presentation.width << "x" << presentation.height;
  for (const Sheet* sheet : SheetsInOrder()) {
    out << " | " << sheet->number;
    if (sheet->mode != 0) out << " mode=" << static_cast<char>(sheet->mode);
    // This is the stored number, while fwd follows the pointer; a number without a linked sheet
    // reads next=9 fwd=-.
    if (sheet->nextNumber != 0) out << " next=" << sheet->nextNumber;
    out << " fwd=" << SheetLabel(sheet->forward) << " back=" << SheetLabel(sheet->back) << ":";
    for (const Line* line : LinesOf(*sheet)) DescribeLine(out, *line);
  }
  return out.str();
}
