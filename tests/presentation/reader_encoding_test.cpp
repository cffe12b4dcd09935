// SPDX-License-Identifier: MIT
// The code page of a file's texts: UTF-8 or code page 850, as the file's
// bytes decide, with the texts kept as the file holds them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

#include "platform/helpers/codepage.h"
#include "presentation/entry_reader.h"
#include "presentation/model.h"
#include "presentation/reader.h"
#include "canvas/canvas.h"
#include "fonts/fonts.h"
#include "render/renderer.h"
#include "tests/support/canvas_pels.h"
#include "support.h"

namespace {

using ReaderEncodingTest = PresentationTest;

struct FileCase {
  const char* name;
  std::string bytes;
  std::uint16_t codePage;
  std::string title;               // as the record holds it
  std::vector<std::string> lines;  // of the first sheet
  std::vector<std::string> notes;  // of the first sheet
};

TEST_F(ReaderEncodingTest, TextsKeepTheBytesOfTheirCodePage) {
  // clang-format off
  const FileCase cases[] = {
      {"Ascii", "title Plain\nsheet 1\nline one\nsub note\n", 850, "Plain", {"one"}, {"note"}},
      {"Utf8",
       "title Caf\xC3\xA9 \xE2\x80\x94 \xE2\x80\x9Cquotes\xE2\x80\x9D\nsheet 1\n"
       "line 5 \xE2\x82\xAC\nsub \xCF\x89 \xD0\x96\n",
       1208,
       "Caf\xC3\xA9 \xE2\x80\x94 \xE2\x80\x9Cquotes\xE2\x80\x9D",
       {"5 \xE2\x82\xAC"},
       {"\xCF\x89 \xD0\x96"}},
      {"ByteOrderMark", "\xEF\xBB\xBFtitle Plain\nsheet 1\nline one\n", 1208, "Plain", {"one"}, {}},
      {"ByteOrderMarkAndBadBytes", "\xEF\xBB\xBFsheet 1\nline Caf\x82\n", 1208, "", {"Caf\x82"}, {}},
      {"Cp850", "title Caf\x82\nsheet 1\nline \xC9\xCD\xBB\n", 850, "Caf\x82", {"\xC9\xCD\xBB"}, {}},
      {"Utf8WithOneBadByte", "title Caf\xC3\xA9\nsheet 1\nline na\xEFve\n", 850, "Caf\xC3\xA9",
       {"na\xEFve"}, {}},
      {"Overlong", "sheet 1\nline \xC0\xAF \xC3\xA9\n", 850, "", {"\xC0\xAF \xC3\xA9"}, {}},
      {"Surrogate", "sheet 1\nline \xED\xA0\x80 \xC3\xA9\n", 850, "", {"\xED\xA0\x80 \xC3\xA9"}, {}},
      {"AboveTheLast", "sheet 1\nline \xF4\x90\x80\x80\n", 850, "", {"\xF4\x90\x80\x80"}, {}},
      {"NulEndsTheText", std::string("sheet 1\nline \xC3\xA9\0tail\n", 19), 1208, "", {"\xC3\xA9"},
       {}},
  };
  // clang-format on
  for (const FileCase& c : cases) {
    SCOPED_TRACE(c.name);
    presentation.title.reset();
    ASSERT_EQ(Load(WriteFile("text.tvx", c.bytes)), 1);
    EXPECT_TRUE(ShownTexts().empty());
    EXPECT_EQ(presentation.codePage, c.codePage);
    EXPECT_EQ(presentation.title.value_or(""), c.title);
    ASSERT_NE(presentation.sheets, nullptr);
    std::vector<std::string> lines;
    for (const Line* line : LinesOf(*presentation.sheets)) lines.emplace_back(line->text);
    EXPECT_EQ(lines, c.lines);
    EXPECT_EQ(presentation.sheets->notes, c.notes);
  }
}

// Keywords stay ASCII: a byte-order mark anywhere but at the start is part
// of the word it stands before, which is then no keyword.
TEST_F(ReaderEncodingTest, MarkInTheMiddleIsPartOfTheWord) {
  const std::string path = WriteFile("middle.tvx", "sheet 1\nline \xC3\xA9\n\xEF\xBB\xBFline b\n");
  EXPECT_EQ(Load(path), 0);
  EXPECT_EQ(presentation.codePage, pm::kCodePageUtf8);
  EXPECT_EQ(ShownTexts(),
            std::vector<std::string>{"Fout in presentatie bestand. (\xEF\xBB\xBFline)"});
}

// Page paths are the bytes the file holds, whatever its code page.
TEST_F(ReaderEncodingTest, PagePathsStayTheFilesBytes) {
  const std::string path = WriteFile("page.tvx", "page \xC3\xA9t\xC3\xA9.bmp\nsheet 1\nline a\n");
  EXPECT_EQ(Load(path), 1);
  EXPECT_EQ(presentation.codePage, pm::kCodePageUtf8);
  EXPECT_EQ(ShownTexts(),
            std::vector<std::string>{"Cannot access bitmap file '\xC3\xA9t\xC3\xA9.bmp'"});
}

// The quote of an unknown word counts characters and never ends inside one.
TEST_F(ReaderEncodingTest, UnknownWordIsQuotedByCharacters) {
  struct Case {
    const char* name;
    std::string word;
    std::string quoted;
  };
  std::string e64;
  for (int i = 0; i < 64; ++i) e64 += "\xC3\xA9";
  const Case cases[] = {
      {"SixtyFourTwoByteCharacters", e64, e64},
      {"SixtyFiveCharacters", e64 + "\xE2\x82\xAC", e64 + "..."},
      {"OddStart", "x" + e64, "x" + e64.substr(0, 126) + "..."},
      {"Cp850Bytes", std::string(70, '\x82'), std::string(64, '\x82') + "..."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ClearShownMessages();
    EXPECT_EQ(Load(WriteFile("word.tvx", "sheet 1\n" + c.word + " x\n")), 0);
    EXPECT_EQ(ShownTexts(),
              std::vector<std::string>{"Fout in presentatie bestand. (" + c.quoted + ")"});
  }
}

// An argument cut at its bound keeps whole characters.
TEST_F(ReaderEncodingTest, BoundNeverSplitsACharacter) {
  std::string text = "xy";
  while (text.size() < kMaxEntryText + 10) text += "\xE2\x82\xAC";
  const std::string path = WriteFile("long.tvx", "sheet 1\nline " + text + "\nline after\n");
  ASSERT_EQ(Load(path), 1);
  ASSERT_EQ(presentation.codePage, pm::kCodePageUtf8);
  const std::vector<const Line*> lines = LinesOf(*presentation.sheets);
  ASSERT_EQ(lines.size(), 2u);
  // 2 + 3k bytes: the most whole characters within the bound, which falls
  // inside one.
  static_assert((kMaxEntryText - 2) % 3 != 0);
  EXPECT_EQ(lines[0]->text.size(), 2 + (kMaxEntryText - 2) / 3 * 3);
  EXPECT_TRUE(pm::IsValidUtf8(lines[0]->text));
  EXPECT_EQ(lines[0]->text, text.substr(0, lines[0]->text.size()));
  EXPECT_EQ(lines[1]->text, "after");
}

// A title kept from the file before is written in the new file's code page.
TEST_F(ReaderEncodingTest, KeptTitleTakesTheNewCodePage) {
  ASSERT_EQ(Load(WriteFile("a.tvx", "title Caf\xC3\xA9 \xE2\x82\xAC\n")), 1);
  ASSERT_EQ(Load(WriteFile("b.tvx", "sheet 1\nline cr\x8Ame\n")), 1);
  EXPECT_EQ(presentation.codePage, pm::kCodePage850);
  EXPECT_EQ(presentation.title.value_or(""), "Caf\x82 ?");
  ASSERT_EQ(Load(WriteFile("c.tvx", "sheet 1\nline \xE2\x86\x92\n")), 1);
  EXPECT_EQ(presentation.codePage, pm::kCodePageUtf8);
  EXPECT_EQ(presentation.title.value_or(""), "Caf\xC3\xA9 ?");
  // A file that cannot be opened changes nothing.
  EXPECT_EQ(Load(PathIn("missing.tvx")), 0);
  EXPECT_EQ(presentation.codePage, pm::kCodePageUtf8);
}

// The bytes read by this process so far, as the system counts them.
std::uint64_t BytesReadByThisProcess() {
  std::ifstream io("/proc/self/io");
  std::string name;
  std::uint64_t count = 0;
  while (io >> name >> count)
    if (name == "rchar:") return count;
  return 0;
}

// The encoding is decided while the entries are read: the byte that decides
// it may come after many pieces of ASCII, and the answer, the texts and the
// kept title's conversion are the same as when it comes first.
TEST_F(ReaderEncodingTest, TheDecidingByteMayComeLate) {
  std::string ascii;
  for (int i = 0; ascii.size() < 20000; ++i) ascii += "line plain line " + std::to_string(i) + "\n";
  struct LateCase {
    const char* name;
    std::string bytes;
    int result;
    std::uint16_t codePage;
    std::string lastLine;  // of the first sheet
    std::string title;     // the kept title "Café" in the file's code page
  };
  // clang-format off
  const LateCase cases[] = {
      {"Utf8", "sheet 1\n" + ascii + "line caf\xC3\xA9\n", 1, 1208, "caf\xC3\xA9", "Caf\xC3\xA9"},
      {"Utf8ThenABadByteFarOn",
       "sheet 1\n" + ascii + "line caf\xC3\xA9\n" + ascii + ascii + "line na\xEFve\n", 1, 850,
       "na\xEFve", "Caf\x82"},
      {"Cp850", "sheet 1\n" + ascii + "line cr\x8Ame\n", 1, 850, "cr\x8Ame", "Caf\x82"},
      {"MarkAndCp850Bytes", "\xEF\xBB\xBFsheet 1\n" + ascii + "line cr\x8Ame\n", 1, 1208,
       "cr\x8Ame", "Caf\xC3\xA9"},
      {"AsciiAlone", "sheet 1\n" + ascii + "line end\n", 1, 850, "end", "Caf\x82"},
      // The reading stops before the deciding byte, which still decides.
      {"StopBeforeIt", "sheet 1\n" + ascii + "bogus x\n" + ascii + "line caf\xC3\xA9\n", 0, 1208, "",
       "Caf\xC3\xA9"},
  };
  // clang-format on
  for (const LateCase& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_EQ(Load(WriteFile("before.tvx", "title Caf\xC3\xA9\nsheet 1\nline \xC3\xA9\n")), 1);
    ClearShownMessages();
    EXPECT_EQ(Load(WriteFile("late.tvx", c.bytes)), c.result);
    EXPECT_EQ(presentation.codePage, c.codePage);
    EXPECT_EQ(presentation.title.value_or(""), c.title);
    if (c.result == 0) {
      EXPECT_EQ(ShownTexts(), std::vector<std::string>{"Fout in presentatie bestand. (bogus)"});
      continue;
    }
    EXPECT_TRUE(ShownTexts().empty());
    ASSERT_NE(presentation.sheets, nullptr);
    const std::vector<const Line*> lines = LinesOf(*presentation.sheets);
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.front()->text, "plain line 0");
    EXPECT_EQ(lines.back()->text, c.lastLine);
  }
}

// A file of ASCII alone is read once, not once for its encoding and again
// for its entries.
TEST_F(ReaderEncodingTest, AFileOfAsciiIsReadOnce) {
  std::string bytes = "sheet 1\n";
  while (bytes.size() < 1000000) bytes += "line the same ASCII line again and again\n";
  const std::string path = WriteFile("ascii.tvx", bytes);
  const std::uint64_t before = BytesReadByThisProcess();
  ASSERT_EQ(Load(path), 1);
  const std::uint64_t read = BytesReadByThisProcess() - before;
  EXPECT_GE(read, bytes.size());
  EXPECT_LT(read, bytes.size() + bytes.size() / 2);
}

// The same text in code page 850 and in UTF-8 (all 128 characters of the
// upper half, in every face, at bitmap and outline sizes) gives the same
// records and draws the same canvases.
TEST_F(ReaderEncodingTest, SameTextInBothCodePagesGivesTheSameRecordsAndPels) {
  std::string cp850 = "size 640,480\n";
  int number = 0;
  for (const char* face : kFaceNames) {
    for (const char* point : {"12", "30"}) {
      cp850 += "sheet " + std::to_string(++number) + "\nfont " + face + "\npoint " + point +
               "\ntype U\nfx S\n";
      for (int first = 0x80; first < 0x100; first += 32) {
        cp850 += "line ";
        for (int byte = first; byte < first + 32; ++byte) cp850 += static_cast<char>(byte);
        cp850 += "\n";
      }
      cp850 += "sub \x82\xFA\xC9\n";
    }
  }
  const std::string utf8 = pm::TextToUtf8(cp850, pm::kCodePage850);

  struct Seen {
    std::vector<std::vector<LONG>> canvases;
    std::vector<const Line*> lines;
    std::vector<std::string> notes;
  };
  const auto loadAndDraw = [&](const std::string& bytes, std::uint16_t codePage) {
    Seen seen;
    EXPECT_EQ(Load(WriteFile("text.tvx", bytes)), 1);
    EXPECT_EQ(presentation.codePage, codePage);
    for (const Sheet* sheet : SheetsInOrder()) {
      RenderSheet(SheetCanvas.ps, sheet);
      seen.canvases.push_back(render_test::CanvasPels(SheetCanvas.ps));
      for (const Line* line : LinesOf(*sheet)) seen.lines.push_back(line);
      for (const std::string& note : sheet->notes) seen.notes.push_back(note);
    }
    return seen;
  };
  const Seen old = loadAndDraw(cp850, pm::kCodePage850);
  const Seen unicode = loadAndDraw(utf8, pm::kCodePageUtf8);

  ASSERT_EQ(old.lines.size(), unicode.lines.size());
  ASSERT_EQ(old.lines.size(), std::size_t{kFaceCount} * 2 * 4);
  for (std::size_t i = 0; i < old.lines.size(); ++i) {
    SCOPED_TRACE(i);
    const Line& a = *old.lines[i];
    const Line& b = *unicode.lines[i];
    EXPECT_EQ(pm::TextToUtf8(a.text, pm::kCodePage850), b.text);
    EXPECT_EQ(a.font, b.font);
    EXPECT_EQ(a.colour, b.colour);
    EXPECT_EQ(a.shadow, b.shadow);
    for (int k = 0; k < TXTBOX_COUNT; ++k) {
      EXPECT_EQ(TextBoxOf(a)[k].x, TextBoxOf(b)[k].x) << k;
      EXPECT_EQ(TextBoxOf(a)[k].y, TextBoxOf(b)[k].y) << k;
    }
  }
  ASSERT_EQ(old.notes.size(), unicode.notes.size());
  for (std::size_t i = 0; i < old.notes.size(); ++i)
    EXPECT_EQ(pm::TextToUtf8(old.notes[i], pm::kCodePage850), unicode.notes[i]);
  ASSERT_EQ(old.canvases.size(), unicode.canvases.size());
  for (std::size_t i = 0; i < old.canvases.size(); ++i) {
    SCOPED_TRACE(i);
    // The sheet shows its text, and shows it the same in both.
    const std::vector<LONG>& pels = old.canvases[i];
    const LONG ground = pels.front();
    EXPECT_GT(std::count_if(pels.begin(), pels.end(), [ground](LONG pel) { return pel != ground; }),
              1000);
    EXPECT_TRUE(pels == unicode.canvases[i]);
  }
}

}  // namespace
