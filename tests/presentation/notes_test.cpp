// SPDX-License-Identifier: MIT
// Speaker notes: each sub entry is a note of the sheet being built, kept
// beside its lines in file order, gathered and dropped as lines are.
#include "presentation/reader.h"

#include <sstream>

#include "support.h"

namespace {

using namespace std::string_literals;

// Every sheet's number and notes: "1: 'a' 'b' | 2:".
std::string DescribeNotes() {
  std::ostringstream out;
  bool first = true;
  for (const Sheet* sheet : SheetsInOrder()) {
    // The bar goes before every sheet but the first, so no sheets give an empty text, while a
    // sheet without notes still shows its number.
    out << (first ? "" : " | ") << sheet->number << ":";
    first = false;
    for (const std::string& note : sheet->notes) out << " '" << note << "'";
  }
  return out.str();
}

struct NotesCase {
  const char* name;
  // A std::string, not a C string, so that a case can hold a zero byte: the s literal around
  // "cut\0off" keeps the bytes after the zero, and the load must then drop them.
  std::string bytes;
  std::string notes;  // DescribeNotes() afterwards
  int result = 1;
};

// clang-format off
const std::vector<NotesCase> kNotesCases = {
    {"InFileOrderPerSheet", "sheet 1\nsub a\nline A\nsub b\nsheet 2\nsub c\nline C\n",
     "1: 'a' 'b' | 2: 'c'"},
    {"SheetsWithoutNotesHaveNone", "sheet 1\nline A\nsheet 2\nsub b\nsheet 3\n", "1: | 2: 'b' | 3:"},
    {"BeforeTheFirstSheetGoToIt", "sub early\nline A\nsheet 4\nsub late\n", "4: 'early' 'late'"},
    {"SheetZeroJoinsTheNextSheet", "sheet 1\nsub a\nsheet 0\nsub z\nsheet 2\nsub b\n",
     "1: 'a' | 2: 'z' 'b'"},
    {"LostWithALastSheetWithoutNumber", "sheet 1\nsub a\nsheet x\nsub lost\n", "1: 'a'"},
    {"TextKeepsTrailingBlanksAndEndsAtAZeroByte",
     "sheet 1\nsub   spaced \t\nsub cut\0off\n"s, "1: 'spaced \t' 'cut'"},
    {"AloneOnItsLineTakesTheNextLine", "sheet 1\nsub\nline A\n", "1: 'line A'"},
    {"LongNoteKeepsAllItsCharacters", "sheet 1\nsub " + std::string(200, 'n') + "\n",
     "1: '" + std::string(200, 'n') + "'"},
    {"UnknownKeywordDropsTheSheetBeingBuilt", "sheet 1\nsub a\nsheet 2\nsub b\nbogus x\n",
     "1: 'a'", 0},
};
// clang-format on

void PrintTo(const NotesCase& c, std::ostream* out) { *out << c.name; }

class NotesCaseTest : public PresentationTest, public ::testing::WithParamInterface<NotesCase> {};

TEST_P(NotesCaseTest, KeepsTheNotesOfEachSheet) {
  const NotesCase& c = GetParam();
  // Not an ASSERT, so the notes are compared after a failed load too: the "bogus" case returns 0,
  // yet sheet 1, finished before it, must still hold its note.
  EXPECT_EQ(Load(WriteFile("notes.tvx", c.bytes)), c.result);
  EXPECT_EQ(DescribeNotes(), c.notes);
}

// GoogleTest makes these names part of the test names, so they must be unique and hold only
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Cases, NotesCaseTest, ::testing::ValuesIn(kNotesCases),
                         [](const auto& test) { return std::string(test.param.name); });

using NotesTest = PresentationTest;

TEST_F(NotesTest, ALaterFileStartsWithoutNotesAndEarlierSheetsKeepTheirs) {
  ASSERT_EQ(Load(WriteFile("one.tvx", "sheet 1\nsub kept\nsub also\n")), 1);
  const Sheet* earlier = presentation.sheets;
  ASSERT_NE(earlier, nullptr);
  // The sub comes before the sheet entry, so a note left over from the first file would turn up in
  // sheet 1 beside 'fresh'.
  ASSERT_EQ(Load(WriteFile("two.tvx", "sub fresh\nsheet 1\n")), 1);
  EXPECT_EQ(DescribeNotes(), "1: 'fresh'");
  // Read through the pointer taken before the second load, so a sheet of an earlier load must
  // outlive it.
  EXPECT_EQ(earlier->notes, (std::vector<std::string>{"kept", "also"}));
}

}  // namespace
