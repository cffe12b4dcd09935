// SPDX-License-Identifier: MIT
// The presentation file reader: the garden plan, one table of cases of
// entries and their settings, and the failures.
#include "presentation/reader.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "fonts/fonts.h"
#include "presentation/record_store.h"
#include "platform/helpers/ascii.h"
#include "tests/support/records.h"
#include "canvas/canvas.h"
#include "canvas/page_background.h"
#include "render/renderer.h"
#include "support.h"
#include "tests/support/bitmap_file.h"
#include "tests/support/garden_plan.h"

namespace {

constexpr std::uint16_t kFaceHelv = 2;
constexpr std::uint16_t kFaceTmsRmn = 3;

// The members are filled by position in the braces passed to ExpectLine, so a new or moved member
// shifts every expected value after it. The alignment is a plain character here because the record
// keeps it as the letter itself, widened to 16 bits.
struct ExpectedLine {
  const char* text;
  std::uint16_t face;
  std::uint16_t point;
  std::uint16_t typeBits;
  std::int32_t colour;
  char align;
  std::uint16_t shadow;
  std::uint16_t depth;
};

void ExpectLine(const Line& line, const ExpectedLine& expected) {
  SCOPED_TRACE(expected.text);
  EXPECT_EQ(line.text, expected.text);
  // An ASSERT leaves only this helper, not the test that called it. A line without a font skips
  // the checks below, which would follow the null pointer, and the next ExpectLine call still
  // runs.
  ASSERT_NE(line.font, nullptr);
  EXPECT_EQ(line.font->faceIndex, expected.face);
  EXPECT_EQ(line.font->point, expected.point);
  EXPECT_EQ(line.font->typeBits, expected.typeBits);
  EXPECT_EQ(line.colour, expected.colour);
  EXPECT_EQ(line.align, static_cast<std::uint16_t>(expected.align));
  EXPECT_EQ(line.shadow, expected.shadow);
  EXPECT_EQ(line.depth, expected.depth);
}

using ReaderTest = PresentationTest;

TEST_F(ReaderTest, GardenPlanGivesTheRecordsOfEachEntry) {
  ASSERT_EQ(Load(WriteFile("garden.tvx", kGardenPlan)), 1);
  EXPECT_TRUE(ShownTexts().empty());

  ASSERT_TRUE(presentation.title.has_value());
  EXPECT_EQ(*presentation.title, "Garden plan");
  EXPECT_EQ(presentation.width, 600);
  EXPECT_EQ(presentation.height, 400);

  const std::vector<const Sheet*> sheets = SheetsInOrder();
  // The count must hold before the two references below are taken, since indexing a shorter vector
  // would be undefined.
  ASSERT_EQ(sheets.size(), 2u);
  const Sheet& first = *sheets[0];
  const Sheet& second = *sheets[1];

  EXPECT_EQ(first.number, 1);
  EXPECT_EQ(first.nextNumber, 2);
  EXPECT_EQ(first.mode, 0);
  // Each sheet names the other as its next, so the two form a ring: going forward or back from
  // either one lands on the other.
  EXPECT_EQ(first.forward, &second);
  EXPECT_EQ(first.back, &second);
  const std::vector<const Line*> firstLines = LinesOf(first);
  ASSERT_EQ(firstLines.size(), 2u);
  ExpectLine(*firstLines[0], {"Garden plan", kFaceTmsRmn, 24, 0, CLR_DARKBLUE, 'C', 2, 0});
  ExpectLine(*firstLines[1], {"Spring", kFaceTmsRmn, 14, 0, CLR_BLACK, 'C', 0, 0});

  EXPECT_EQ(second.number, 2);
  EXPECT_EQ(second.nextNumber, 1);
  // The mode is held as an upper case letter, and 0, as on the first sheet, means that none was
  // given.
  EXPECT_EQ(second.mode, 'B');
  EXPECT_EQ(second.forward, &first);
  EXPECT_EQ(second.back, &first);
  const std::vector<const Line*> secondLines = LinesOf(second);
  ASSERT_EQ(secondLines.size(), 3u);
  ExpectLine(*secondLines[0], {"Beds", kFaceTmsRmn, 14, FATTR_SEL_BOLD, CLR_BLACK, 'L', 0, 0});
  ExpectLine(*secondLines[1], {"Paths", kFaceTmsRmn, 14, 0, CLR_BLACK, 'L', 0, 0});
  ExpectLine(*secondLines[2], {"Pond", kFaceTmsRmn, 14, 0, CLR_RED, 'L', 0, 0});
}

// Where the file of a case comes from.
enum class Source { kFile, kMissing, kDirectory, kFifo, kDevice, kReadError, kEmptyPath };

// Loading this gives 1 although the bitmap cannot be opened, and it leaves one message. Every case
// that loads it first therefore lists the 'none.bmp' message before its own.
constexpr char kFirstFile[] = "title First\nsize 10,20\npage none.bmp\nsheet 1\nline A\n";
// A load that cannot open its file must leave exactly this. A load that opens its file and then
// goes wrong keeps only the title, as ReadErrorEndsTheLoad shows.
constexpr char kFirstDescribed[] = "'First' 10x20 | 1 fwd=- back=-: 'A'";

// Cases fill this by position and leave out the members at the end that keep their defaults: a
// good load, no messages, an ordinary file and nothing loaded before. New members belong at the
// end, with a default, or the existing cases change their meaning.
struct ReaderCase {
  const char* name;
  std::string bytes;
  std::string described;  // DescribePresentation() afterwards
  int result = 1;
  std::vector<std::string> messages = {};  // "%PATH%" stands for the path
  Source source = Source::kFile;
  const char* before = nullptr;  // a file loaded first
  const char* fileName = "case.tvx";
};

// The search goes on behind the text just put in, so a replacement that itself contains the
// searched text is not replaced again and the loop ends. The searched text must not be empty: it
// would be found at every position and the loop would not end.
std::string Replaced(std::string text, std::string_view what, std::string_view with) {
  for (std::size_t at = text.find(what); at != std::string::npos;
       at = text.find(what, at + with.size()))
    text.replace(at, what.size(), with);
  return text;
}

// The table below uses this while it is being initialised, so it has to stay above the table:
// within one source file such objects are set up in the order of their definitions.
const std::string kLongText(300, 'w');

// The bytes of a literal, zero bytes inside it included.
template <std::size_t N>
std::string Bytes(const char (&literal)[N]) {
  // Building a string from a plain char pointer would stop at the first zero byte. The array
  // length keeps the inner ones, and the one taken off is the literal's own terminator: "a\0b" has
  // N = 4 and gives 3 bytes.
  return std::string(literal, N - 1);
}

// A setting after a line entry applies to that line and those that follow. In
// FxLettersScaleWithThePoint, "shadow" holds both an s and a d: A, at the default point, gets
// shadow 1 and no depth, while "point 24" after B gives B shadow 2 and depth 1. Numbers are cut to
// 16 bits: 65537 becomes 1, -65535 becomes 1 and 65560 becomes 24. A sheet is stored once a later
// one begins or the file ends well, so an unknown keyword loses the sheet being read and leaves
// the stored ones without links.
const std::vector<ReaderCase> kReaderCases = {
    {"KeywordsAndColoursIgnoreLetterCase",
     "TITLE Big\nSheet 1\nLINE a\nColour RED\nline b\ncolour DarkBlue\n",
     "'Big' 0x0 | 1 fwd=- back=-: 'a' colour=2 'b' colour=9"},
    {"KeywordAloneTakesTheNextLineAsArgument",
     "sheet 1\nline A\nsheet\nline Hello\nsheet 2\nline B\n",
     "- 0x0 | 1 fwd=- back=-: 'A' | 2 fwd=- back=-: 'B'"},
    {"TrailingBlanksCountInLinesAndColours", "sheet 1\nline Hi \t\ncolour red \nline  \t Lo\n",
     "- 0x0 | 1 fwd=- back=-: 'Hi \t' 'Lo'"},
    {"CrLfReadsAsLf", "title T\r\nsheet 1\r\nline A\r\ncolour red\r\n\r\nline B\r\n",
     "'T' 0x0 | 1 fwd=- back=-: 'A' colour=2 'B' colour=2"},
    {"LoneCarriageReturnIsKept", "sheet 1\nline A\r\r\nline B\rC\n",
     "- 0x0 | 1 fwd=- back=-: 'A\r' 'B\rC'"},
    {"FinalCtrlZIsNotRead", "sheet 1\nline A\x1A", "- 0x0 | 1 fwd=- back=-: 'A'"},
    {"CtrlZAfterLastLineEndIsNotRead", "sheet 1\nline A\n\x1A", "- 0x0 | 1 fwd=- back=-: 'A'"},
    {"CtrlZInsideALineIsACharacter",
     "sheet 1\nline A\x1A"
     "B\n",
     "- 0x0 | 1 fwd=- back=-: 'A\x1A"
     "B'"},
    {"OnlyTheVeryLastCtrlZIsDropped", "sheet 1\nline A\x1A\x1A", "- 0x0 | 1 fwd=- back=-: 'A\x1A'"},
    {"LastEntryWithoutLineEnd", "sheet 1\nline A\ncolour red",
     "- 0x0 | 1 fwd=- back=-: 'A' colour=2"},
    {"TrailingBlankLinesChangeNothing", "sheet 1\nline A\n\n \t\n\n",
     "- 0x0 | 1 fwd=- back=-: 'A'"},
    {"EmptyFile", "", "- 0x0"},
    {"WhiteSpaceOnlyFile", " \n\t\r\n\v\f\r", "- 0x0"},
    {"EntriesBeforeTheFirstSheetBelongToIt", "line A\nmode bullets\nnext 3\nsheet 1\nline B\n",
     "- 0x0 | 1 mode=B next=3 fwd=- back=-: 'A' 'B'"},
    {"SheetZeroJoinsTheNextSheet", "sheet 0\nline A\nsheet 2\nline B\n",
     "- 0x0 | 2 fwd=- back=-: 'A' 'B'"},
    {"SheetWithoutDigitsLosesItsLinesAtTheEnd", "sheet 1\nline A\nsheet x\nline B\n",
     "- 0x0 | 1 fwd=- back=-: 'A'"},
    {"NumbersKeepTheirLowSixteenBits", "sheet 65537\nnext -65535\npoint 65560\nline A\n",
     "- 0x0 | 1 next=1 fwd=1 back=1: 'A' point=24"},
    {"TypeLetters", "sheet 1\nline A\ntype plain\nline B\ntype normal\nline C\ntype bius\n",
     "- 0x0 | 1 fwd=- back=-: 'A' type=1 'B' 'C' type=51"},
    {"FxLettersScaleWithThePoint",
     "sheet 1\nfx shadow\nline A\nline B\npoint 24\nline C\nfx none\nline D\nfx D\n",
     "- 0x0 | 1 fwd=- back=-: 'A' shadow=1 'B' point=24 shadow=2 depth=1 'C' point=24 "
     "'D' point=24 depth=1"},
    {"AlignIsStoredAsWrittenModeUpperCased", "mode xyz\nsheet 1\nalign c\nline A\n",
     "- 0x0 | 1 mode=X fwd=- back=-: 'A' align=c"},
    {"SizeWidthOnly", "size 640\n", "- 640x0"},
    {"SizeCommaMustFollowTheDigits", "size 640 , 480\n", "- 640x0"},
    {"SizeBoth", "size 640, 480\n", "- 640x480"},
    {"SizeWithSigns", "size -5,+7\n", "- -5x7"},
    {"SizeWithoutDigitsChangesNothing", "size 100,200\nsize x,300\nsize 300\n", "- 300x200"},
    {"LastWordOfTheFileTakesTheArgumentBefore", "sheet 7\nline", "- 0x0 | 7 fwd=- back=-: '7'"},
    {"UnknownKeywordKeepsStoredSheetsUnlinked",
     "title T\nsize 10,20\nsheet 1\nnext 2\nline A\nsheet 2\nnext 1\nline B\nbogus x\nline C\n",
     "'T' 10x20 | 1 next=2 fwd=- back=-: 'A'",
     0,
     {"Fout in presentatie bestand. (bogus)"}},
    {"SecondFileStartsAfresh",
     "sheet 5\nline B\n",
     "'First' 0x0 | 5 fwd=- back=-: 'B'",
     1,
     {"Cannot access bitmap file 'none.bmp'"},
     Source::kFile,
     kFirstFile},
    {"MissingFileChangesNothing",
     "",
     kFirstDescribed,
     0,
     {"Cannot access bitmap file 'none.bmp'", "Presentation file '%PATH%' not found"},
     Source::kMissing,
     kFirstFile},
    {"DirectoryIsNotFound",
     "",
     kFirstDescribed,
     0,
     {"Cannot access bitmap file 'none.bmp'", "Presentation file '%PATH%' not found"},
     Source::kDirectory,
     kFirstFile},
    {"FifoIsNotFoundAndDoesNotBlock",
     "",
     kFirstDescribed,
     0,
     {"Cannot access bitmap file 'none.bmp'", "Presentation file '%PATH%' not found"},
     Source::kFifo,
     kFirstFile},
    {"DeviceIsNotFound",
     "",
     kFirstDescribed,
     0,
     {"Cannot access bitmap file 'none.bmp'", "Presentation file '%PATH%' not found"},
     Source::kDevice,
     kFirstFile},
    {"EmptyPathIsNotFound",
     "",
     kFirstDescribed,
     0,
     {"Cannot access bitmap file 'none.bmp'", "Presentation file '' not found"},
     Source::kEmptyPath,
     kFirstFile},
    {"PercentSignsInThePathAreQuotedExactly",
     "",
     "- 0x0",
     0,
     {"Presentation file '%PATH%' not found"},
     Source::kMissing,
     nullptr,
     "100%s %d %n%%.tvx"},
    {"ReadErrorEndsTheLoad",
     "",
     "'First' 0x0",
     0,
     {"Cannot access bitmap file 'none.bmp'",
      std::string("Fout in presentatie bestand. (") + std::strerror(EIO) + ")"},
     Source::kReadError,
     kFirstFile},
    {"LongKeywordIsUnknownWhole",
     "sheet 1\nline A\nlinelinelineline B\n",
     "- 0x0",
     0,
     {"Fout in presentatie bestand. (linelinelineline)"}},
    {"LongLineKeepsAllItsCharacters", "sheet 1\nline " + kLongText + "\n",
     "- 0x0 | 1 fwd=- back=-: '" + kLongText + "'"},
    {"LongArgumentIsNotCut", "size " + std::string(90, '0') + "64,48\n", "- 64x48"},
    {"LongFaceNameIsNoFace", "font System ProportionalX\nsheet 1\nline A\n",
     "- 0x0 | 1 fwd=- back=-: 'A'"},
    // Every text ends at its first zero byte, keywords and arguments alike.
    {"FaceNameEndsAtAZeroByte", Bytes("font Tms Rmn\0x\nsheet 1\nline A\n"),
     "- 0x0 | 1 fwd=- back=-: 'A' face=Tms Rmn"},
    {"TextsEndAtAZeroByte", Bytes("title Gar\0den\nsheet 1\nline A\0B\ntype i\0b\nline C\n"),
     "'Gar' 0x0 | 1 fwd=- back=-: 'A' type=1 'C' type=1"},
    {"KeywordEndsAtAZeroByte", Bytes("sheet\0s 1\nline A\n"), "- 0x0 | 1 fwd=- back=-: 'A'"},
    {"UnknownKeywordEndsAtAZeroByte",
     Bytes("sheet 1\nline A\nbo\0gus x\n"),
     "- 0x0",
     0,
     {"Fout in presentatie bestand. (bo)"}},
    {"FaceNamesIgnoreLetterCase", "font TMS RMN\nsheet 1\nline A\n",
     "- 0x0 | 1 fwd=- back=-: 'A' face=Tms Rmn"},
};

// Cases show under their names in test listings.
void PrintTo(const ReaderCase& c, std::ostream* out) { *out << c.name; }

class ReaderCaseTest : public PresentationTest, public ::testing::WithParamInterface<ReaderCase> {
 protected:
  // Prepares whatever the case needs on disk and returns the path to load. It is meant to run once
  // in a test, since a second mkfifo on the same path would fail.
  std::string PathOfCase(const ReaderCase& c) {
    switch (c.source) {
      case Source::kFile: return WriteFile(c.fileName, c.bytes);
      // Only the path is built here. Nothing is written, so the load finds no file.
      case Source::kMissing: return PathIn(c.fileName);
      case Source::kDirectory: {
        const std::string path = PathIn("folder.tvx");
        std::filesystem::create_directory(path);
        return path;
      }
      // Nothing ever opens the other end of this pipe, so a reader that opened it in the ordinary
      // blocking way would hang the test instead of failing it.
      case Source::kFifo: {
        const std::string path = PathIn("pipe.tvx");
        EXPECT_EQ(::mkfifo(path.c_str(), 0600), 0) << std::strerror(errno);
        return path;
      }
      // The device can be opened and reads as empty. A reader that only tried to open the path
      // would take it for an empty file and give 1, where the case expects "not found".
      case Source::kDevice: return "/dev/null";
      // This one passes for an ordinary file and fails only at the first read, so the case reaches
      // the reader's handling of read errors and not its "not found" answer.
      case Source::kReadError: return "/proc/self/mem";
      case Source::kEmptyPath: return "";
    }
    return "";
  }
};

TEST_P(ReaderCaseTest, GivesThePresentationOfTheFile) {
  const ReaderCase& c = GetParam();
  // The messages of this first load are not cleared, so they stand at the front of the list
  // compared at the end.
  if (c.before != nullptr) {
    ASSERT_EQ(Load(WriteFile("before.tvx", c.before)), 1);
  }
  // The path is made only now, after the first load, and kept, because the expected messages may
  // have to quote it.
  const std::string path = PathOfCase(c);
  EXPECT_EQ(Load(path), c.result);
  EXPECT_EQ(DescribePresentation(), c.described);

  std::vector<std::string> expected;
  for (const std::string& message : c.messages)
    expected.push_back(Replaced(message, "%PATH%", path));
  // The whole list is compared, order included, so a case without messages also checks that the
  // load told nothing.
  EXPECT_EQ(ShownTexts(), expected);
}

// The case name becomes part of the test name, so each must be unique and hold only characters
// that GoogleTest accepts, in practice letters and digits.
INSTANTIATE_TEST_SUITE_P(Cases, ReaderCaseTest, ::testing::ValuesIn(kReaderCases),
                         [](const auto& test) { return std::string(test.param.name); });

// The same file with a sub entry before every entry that a note cannot
// change and one after the last: never after a keyword that still waits
// for its argument on a later line, never behind a final Ctrl-Z.
// A line that holds a keyword and the start of its argument.
bool HoldsAWholeEntry(std::string_view line) {
  // Three steps skip leading white space, the keyword and the white space behind it. Whatever is
  // left is the start of the argument: "line A" stops at the A and gives true, while "sheet\n" and
  // a blank line run to the end and give false.
  std::size_t at = 0;
  while (at < line.size() && IsAsciiWhiteSpace(line[at])) ++at;
  while (at < line.size() && !IsAsciiWhiteSpace(line[at])) ++at;
  while (at < line.size() && IsAsciiWhiteSpace(line[at])) ++at;
  return at < line.size();
}

bool IsBlankLine(std::string_view line) {
  for (char c : line)
    if (!IsAsciiWhiteSpace(c)) return false;
  return true;
}

// Nothing but white space and a final Ctrl-Z, which the reader never reads.
bool IsBlankRest(std::string_view rest) {
  // One Ctrl-Z at most is taken off, as in the reader, where an earlier one counts as a character.
  if (!rest.empty() && rest.back() == '\x1A') rest.remove_suffix(1);
  return IsBlankLine(rest);
}

// Copies the text line by line, line ends included, and puts numbered sub entries between entries.
// Blank lines are copied without touching entryDone, since a keyword may find its argument beyond
// them. A one-word argument on its own line, such as "1,2", looks like a bare keyword and leaves
// entryDone false. That only holds notes back until a line with two words has passed, so the error
// is on the side of too few notes.
std::string WithNotes(std::string_view bytes) {
  std::string out;
  bool entryDone = true;  // the entries so far have their arguments
  int notes = 0;
  std::size_t start = 0;
  while (start < bytes.size()) {
    const std::size_t end = bytes.find('\n', start);
    // The stop lies just behind the line end, or at the end of the text if the last line has none.
    // It never passes the size, so taking the rest from there with substr cannot throw.
    const std::size_t stop = end == std::string_view::npos ? bytes.size() : end + 1;
    const std::string_view line = bytes.substr(start, stop - start);
    if (!IsBlankLine(line)) {
      // A keyword that ends the file takes the argument of the entry before.
      const bool takesTheArgumentBefore =
          !HoldsAWholeEntry(line) && IsBlankRest(bytes.substr(stop));
      // In "sheet 7\nline" the final keyword gets the argument "7". A note between the two would
      // give it the note's argument instead and change the line's text.
      if (entryDone && !takesTheArgumentBefore) out += "sub note " + std::to_string(++notes) + "\n";
      entryDone = HoldsAWholeEntry(line);
    }
    out += line;
    start = stop;
  }
  // A note behind a final Ctrl-Z would make that byte an inner one, which the reader keeps as a
  // character. The test for empty text comes first because back() needs at least one byte.
  if (entryDone && (bytes.empty() || bytes.back() != '\x1A')) {
    // Without this line end the note would run on into the last line and become part of its
    // argument.
    if (!out.empty() && out.back() != '\n') out += '\n';
    out += "sub last note\n";
  }
  return out;
}

TEST(WithNotes, PutsNotesOnlyWhereNoArgumentIsWaiting) {
  EXPECT_EQ(WithNotes("sheet 1\nline A"),
            "sub note 1\nsheet 1\nsub note 2\nline A\nsub last note\n");
  // After "sheet" the flag is false, so "line A" gets no note: it is the sheet's argument. It does
  // look like a whole entry, so "size" gets note 2. Then "1,2" leaves the flag false, and neither
  // the closing "line" nor the end of the text gets a note.
  EXPECT_EQ(WithNotes("sheet\n\nline A\nsize\n1,2\nline\n"),
            "sub note 1\nsheet\n\nline A\nsub note 2\nsize\n1,2\nline\n");
  EXPECT_EQ(WithNotes("line A\x1A"), "sub note 1\nline A\x1A");
  EXPECT_EQ(WithNotes(""), "sub last note\n");
}

// What a load leaves: result, records, messages, and the canvas of each
// sheet as the renderer draws it.
struct LoadSeen {
  int result = 0;
  std::string described;
  std::vector<std::string> messages;
  // One canvas for each sheet, in the order of SheetsInOrder().
  std::vector<std::vector<LONG>> canvases;
};

// Reads the shared canvas row by row, so the pel at x, y lands at index y * kCanvasWidth + x. It
// shows only what was drawn last and must be called before the next sheet is rendered.
std::vector<LONG> CanvasPels() {
  std::vector<LONG> pels;
  pels.reserve(static_cast<std::size_t>(kCanvasWidth) * kCanvasHeight);
  for (LONG y = 0; y < kCanvasHeight; ++y)
    for (LONG x = 0; x < kCanvasWidth; ++x) {
      const POINTL at{x, y};
      pels.push_back(GpiQueryPel(SheetCanvas.ps, &at));
    }
  return pels;
}

class ReaderNotesCaseTest : public ReaderCaseTest {
 protected:
  LoadSeen LoadAndDraw(const ReaderCase& c, bool notes) {
    // Both runs of a test share the stored presentations, the background flag and the message
    // list. Without these three resets the second run would start from what the first one left,
    // and its messages would be added to the first run's.
    ReleasePresentationsForTesting();
    PageBackground.loaded = 0;
    ClearShownMessages();
    const auto bytes = [notes](std::string_view text) {
      return notes ? WithNotes(text) : std::string(text);
    };
    LoadSeen seen;
    // The notes go into the file loaded first as well, so the noted run differs from the plain one
    // in every file it reads.
    if (c.before != nullptr) {
      EXPECT_EQ(Load(WriteFile("before.tvx", bytes(c.before))), 1);
    }
    // Both runs use the same file name, so the path cannot make their results differ.
    seen.result = Load(WriteFile(c.fileName, bytes(c.bytes)));
    seen.described = DescribePresentation();
    seen.messages = ShownTexts();
    for (const Sheet* sheet : SheetsInOrder()) {
      // Every sheet is drawn on the same canvas, so its pels are copied before the next one covers
      // them.
      RenderSheet(SheetCanvas.ps, sheet);
      seen.canvases.push_back(CanvasPels());
    }
    return seen;
  }
};

TEST_P(ReaderNotesCaseTest, NotesChangeNothingTheReaderGivesOrTheRendererDraws) {
  const ReaderCase& c = GetParam();
  // The plain run serves as the standard. Whether it is right in itself is checked by
  // ReaderCaseTest, so only the difference between the two runs matters here.
  const LoadSeen plain = LoadAndDraw(c, false);
  const LoadSeen noted = LoadAndDraw(c, true);
  EXPECT_EQ(noted.result, plain.result);
  EXPECT_EQ(noted.described, plain.described);
  EXPECT_EQ(noted.messages, plain.messages);
  // The loop below indexes both lists by the same number, so a difference in length has to end the
  // test first.
  ASSERT_EQ(noted.canvases.size(), plain.canvases.size());
  for (std::size_t i = 0; i < plain.canvases.size(); ++i)
    EXPECT_TRUE(noted.canvases[i] == plain.canvases[i]) << "sheet " << i << " is drawn otherwise";
  // The noted run came last, so the presentation still holds its sheets. If the reader simply
  // dropped sub entries, all the comparisons above would pass without proving anything. This makes
  // sure that at least one was stored, where the load succeeded and left a sheet to hold it.
  if (plain.result == 1 && presentation.sheets != nullptr) {
    std::size_t notes = 0;
    for (const Sheet* sheet : SheetsInOrder()) notes += sheet->notes.size();
    EXPECT_GT(notes, 0u) << "the notes went nowhere";
  }
}

// The cases that read bytes of a file.
std::vector<ReaderCase> FileCases() {
  // LoadAndDraw writes the bytes of a case to an ordinary file, which would turn a missing file or
  // a pipe into an empty file and test something else.
  std::vector<ReaderCase> cases;
  for (const ReaderCase& c : kReaderCases)
    if (c.source == Source::kFile) cases.push_back(c);
  return cases;
}

INSTANTIATE_TEST_SUITE_P(Cases, ReaderNotesCaseTest, ::testing::ValuesIn(FileCases()),
                         [](const auto& test) { return std::string(test.param.name); });

// The read error case relies on /proc/self/mem being a regular file whose
// first read fails; this shows that it is.
TEST(ReadErrorSource, ProcSelfMemIsRegularAndFailsToRead) {
  struct stat status {};
  ASSERT_EQ(::stat("/proc/self/mem", &status), 0);
  EXPECT_TRUE(S_ISREG(status.st_mode));
  std::FILE* file = std::fopen("/proc/self/mem", "rb");
  ASSERT_NE(file, nullptr);
  char byte = 0;
  // Library calls do not reset errno when they succeed, so it is cleared to make sure the value
  // checked below comes from the read.
  errno = 0;
  EXPECT_EQ(std::fread(&byte, 1, 1, file), 0u);
  // A read of 0 bytes could also mean the end of the file, and only the error flag tells the two
  // apart.
  EXPECT_TRUE(std::ferror(file));
  EXPECT_EQ(errno, EIO);
  std::fclose(file);
}

TEST_F(ReaderTest, CrLfFileGivesTheSamePresentationAsLf) {
  std::string crlf;
  for (char c : std::string_view(kGardenPlan)) {
    // The carriage return goes in front of each line feed, which turns every line end into CR LF
    // and leaves all other bytes alone.
    if (c == '\n') crlf += '\r';
    crlf += c;
  }
  ASSERT_EQ(Load(WriteFile("lf.tvx", kGardenPlan)), 1);
  const std::string fromLf = DescribePresentation();
  ASSERT_EQ(Load(WriteFile("crlf.tvx", crlf)), 1);
  EXPECT_EQ(DescribePresentation(), fromLf);
  // Two descriptions could be equal and both wrong, so one known line is looked for as well.
  EXPECT_NE(fromLf.find("'Garden plan' colour=9 face=Tms Rmn point=24 shadow=2"), std::string::npos)
      << fromLf;
}

TEST_F(ReaderTest, PageEntryLoadsTheBitmapAndALaterFileClearsTheFlag) {
  // A 2 by 1 bitmap at 24 bits per pel.
  const std::vector<std::uint8_t> bytes = bmpfile::Encode(
      {.width = 2, .height = 1, .bitCount = 24, .palette = {}, .pels = {0x7F7F7F, 0x7F7F7F}});
  // A bitmap holds zero bytes, so the string is built from the range of bytes and not from a
  // pointer.
  const std::string bitmap(bytes.begin(), bytes.end());
  const std::string bitmapPath = WriteFile("page.bmp", bitmap);

  ASSERT_EQ(Load(WriteFile("with.tvx", "page " + bitmapPath + "\nsheet 1\n")), 1);
  // The text after << is evaluated only when the check fails, so front() is not called on an empty
  // list.
  EXPECT_TRUE(ShownTexts().empty()) << ShownTexts().front();
  EXPECT_NE(PageBackground.loaded, 0);
  // These are the highest coordinates, not the sizes: a width of 2 gives 1 and a height of 1 gives
  // 0.
  EXPECT_EQ(PageBackground.maxX, 1);
  EXPECT_EQ(PageBackground.maxY, 0);

  ASSERT_EQ(Load(WriteFile("without.tvx", "sheet 1\n")), 1);
  EXPECT_EQ(PageBackground.loaded, 0);

  // Set by hand, because the load before has just cleared the flag and the failed load must have
  // something it could wrongly change.
  PageBackground.loaded = 1;
  EXPECT_EQ(Load(PathIn("missing.tvx")), 0);
  EXPECT_EQ(PageBackground.loaded, 1) << "a failed opening changed the page background";
}

TEST_F(ReaderTest, EarlierSheetsStayValidAfterALaterLoad) {
  ASSERT_EQ(Load(WriteFile("one.tvx", "sheet 1\nnext 1\nline Kept\n")), 1);
  // This pointer is kept across the next load on purpose: a load must add new records and neither
  // free nor reuse the old ones.
  const Sheet* current = presentation.sheets;
  ASSERT_NE(current, nullptr);
  ASSERT_EQ(Load(WriteFile("two.tvx", "sheet 2\nline Other\n")), 1);
  ASSERT_NE(presentation.sheets, current);
  EXPECT_EQ(current->number, 1);
  // The sheet names itself as next, so its link leads back to itself and must still do so after
  // the second load.
  EXPECT_EQ(current->forward, current);
  ASSERT_NE(current->lines, nullptr);
  EXPECT_EQ(current->lines->text, "Kept");
}

// A file large enough that its records' memory is made present ahead while
// it loads, read whole or stopped by an unknown keyword: every sheet and
// every line is the file's, and each text is whole, also after a smaller
// load that follows.
TEST_F(ReaderTest, LargeFileGivesEverySheetAndLine) {
  constexpr int kSheets = 16000;
  constexpr int kLines = 10;
  const std::string padding(40, '.');
  const auto lineText = [&](int sheet, int line) {
    return "Line " + std::to_string(line) + " of sheet " + std::to_string(sheet) + " " + padding;
  };
  struct Case {
    const char* name;
    int stopAfter;  // sheets before an unknown keyword; kSheets for none
  } const cases[] = {{"whole", kSheets}, {"stopped", kSheets / 2 + 1}};
  // In the stopped case the unknown keyword comes after sheet 8001 has been written. That sheet is
  // still being read and is lost, so 8000 remain. In the whole case the keyword would belong
  // before sheet 16001, which the loop never reaches.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string text = "title Large\n";
    for (int s = 1; s <= kSheets; ++s) {
      if (s == c.stopAfter + 1) text += "nokeyword here\n";
      text += "sheet " + std::to_string(s % 30000 + 1) + "\nnext " + std::to_string(s % 30000 + 2) +
              "\n";
      for (int l = 1; l <= kLines; ++l) text += "line " + lineText(s, l) + "\nfont Courier\n";
    }
    // A sheet takes about 830 bytes, some 13 million in all. The check fails if smaller constants
    // ever make the file too short for what this test is about.
    ASSERT_GT(text.size(), std::size_t{8} << 20);
    const int read = Load(WriteFile("large.tvx", text));
    EXPECT_EQ(read, c.stopAfter == kSheets ? 1 : 0);
    // A stopped load keeps what it stored: the sheets before the last one
    // begun, whose lines are all complete.
    const std::vector<const Sheet*> sheets = SheetsInOrder();
    const int stored = c.stopAfter == kSheets ? kSheets : c.stopAfter - 1;
    ASSERT_EQ(sheets.size(), static_cast<std::size_t>(stored));
    // The small load replaces the current presentation, so the pointers to the large one's sheets
    // had to be collected before it. The checks below then read the old records.
    ASSERT_EQ(Load(WriteFile("small.tvx", "sheet 1\nline Small\n")), 1);
    for (int s = 1; s <= stored; ++s) {
      const Sheet& sheet = *sheets[static_cast<std::size_t>(s - 1)];
      ASSERT_EQ(sheet.number, s % 30000 + 1);
      const std::vector<const Line*> lines = LinesOf(sheet);
      ASSERT_EQ(lines.size(), static_cast<std::size_t>(kLines)) << s;
      for (int l = 1; l <= kLines; ++l) {
        const Line& line = *lines[static_cast<std::size_t>(l - 1)];
        ASSERT_EQ(line.text, lineText(s, l)) << s;
        // Reads the byte just behind the text, where a zero must be stored for code that uses the
        // text as a C string.
        ASSERT_EQ(line.text.data()[line.text.size()], '\0') << s;
      }
    }
  }
}

// A large file whose reading stops early: by the time its message is told
// (a message box may stay open for long), the memory made ahead for its
// records holds no more than the records made.
TEST_F(ReaderTest, AStoppedLargeLoadHoldsNoMoreMemoryAheadWhileItsMessageIsTold) {
  // The unknown keyword stands in the third line, so nearly all of the 12 MiB are still unread
  // when the load stops.
  std::string text = "sheet 1\nline First\nnokeyword here\n";
  const std::string rest = "line " + std::string(100, 'x') + "\n";
  while (text.size() < (std::size_t{12} << 20)) text += rest;
  struct AheadWhenTold : MessageRecorder {
    std::vector<std::size_t> aheadBytes;
    void Tell(const UserMessage& message) override {
      // The count is taken while the message is being told, in the middle of the load. Taken after
      // the load returned, it could not show what was held during the message.
      aheadBytes.push_back(CountKeptRecords().aheadBytes);
      MessageRecorder::Tell(message);
    }
  } observer;
  EXPECT_EQ(LoadPresentation(WriteFile("stopped.tvx", text).c_str(), observer), 0);
  ASSERT_EQ(observer.aheadBytes.size(), 1u);
  EXPECT_EQ(observer.texts().front(), "Fout in presentatie bestand. (nokeyword)");
  // One line's text and record, in whole pages.
  EXPECT_LE(observer.aheadBytes.front(), std::size_t{256} * 1024);
}

// Lines in more styles than a load keeps apart, met in turn and then again
// in another order: each line has the font of its own style.
TEST_F(ReaderTest, EachLineHasTheFontOfItsStyleAmongManyStyles) {
  const char* const faces[] = {
      "Helv", "Tms Rmn", "Courier", "System Proportional", "System Monospaced", "No Such Face"};
  const char* const types[] = {"normal", "B", "I", "BI"};
  constexpr int kPoints = 12;
  constexpr int kStyles = 6 * 4 * kPoints;
  std::vector<LineStyle> styles;
  std::string text = "sheet 1\n";
  for (int round = 0; round < 2; ++round) {
    for (int i = 0; i < kStyles; ++i) {
      // Multiplying by 7 visits each of the 288 styles once more in a different order. The style
      // is then read off k: 100 gives face 100 % 6 = 4, type 16 % 4 = 0 and point 6 + 2 * 4 = 14.
      const int k = round == 0 ? i : (i * 7) % kStyles;  // 7 and kStyles share no factor
      LineStyle style;
      style.face = faces[k % 6];
      style.typeBits = ParseTypeBits(types[(k / 6) % 4]);
      style.point = static_cast<std::uint16_t>(6 + 2 * (k / 24));
      // The line is written before its settings, because they apply to the line last begun. Its
      // number is the index its style is about to get, which lets the checks below pair the two.
      text += "line L" + std::to_string(styles.size()) + "\nfont " + style.face + "\npoint " +
              std::to_string(style.point) + "\ntype " + types[(k / 6) % 4] + "\n";
      styles.push_back(style);
    }
  }
  ASSERT_EQ(Load(WriteFile("styles.tvx", text)), 1);
  ASSERT_NE(presentation.sheets, nullptr);
  const std::vector<const Line*> lines = LinesOf(*presentation.sheets);
  ASSERT_EQ(lines.size(), styles.size());
  for (std::size_t i = 0; i < lines.size(); ++i) {
    SCOPED_TRACE(i);
    const FontEntry* expected = FontForStyle(styles[i]);
    ASSERT_NE(expected, nullptr);
    // The pointers are compared, not the contents, so equal styles must lead to the same font
    // entry.
    EXPECT_EQ(lines[i]->font, expected);
    EXPECT_EQ(lines[i]->text, "L" + std::to_string(i));
  }
}

struct NumberCase {
  const char* argument;
  std::int32_t value;
};

TEST(ParseNumber, SignDigitsAndWhatFollows) {
  // Values wrap at 32 bits instead of stopping at a limit: 4294967297 is 2^32 + 1 and gives 1, and
  // 2147483648 is 2^31 and gives the lowest negative number. A sign counts only directly before a
  // digit, so "- 5" gives 0.
  const NumberCase cases[] = {
      {"12", 12}, {"  \t+7x", 7}, {"-30", -30}, {"", 0},           {"x12", 0},
      {"+", 0},   {"- 5", 0},     {"1 2", 1},   {"4294967297", 1}, {"2147483648", INT32_MIN},
      {"007", 7},
  };
  for (const NumberCase& c : cases) EXPECT_EQ(ParseNumber(c.argument), c.value) << c.argument;
}

TEST(LookUpKeyword, WholeWordsInTableOrder) {
  using namespace std::string_view_literals;
  // The codes are positions in the keyword table, so reordering it breaks this list. Ignoring
  // letter case must affect letters alone: '@' and '{' lie just outside them, and 0xC9 is 'I' with
  // its high bit set. The sv suffix keeps the zero byte in "fx\0", which would otherwise be cut to
  // "fx" and found.
  const std::pair<std::string_view, int> cases[] = {
      {"title", 0},
      {"SIZE", 1},
      {"Page", 2},
      {"sheet", 3},
      {"mode", 4},
      {"next", 5},
      {"line", 6},
      {"align", 7},
      {"font", 8},
      {"type", 9},
      {"point", 10},
      {"colour", 11},
      {"sub", 12},
      {"bitmap", 13},
      {"FX", 14},
      {"color", kUnknownKeyword},
      {"tit", kUnknownKeyword},
      {"titles", kUnknownKeyword},
      {"title ", kUnknownKeyword},
      {"", kUnknownKeyword},
      {"t\xC9tle", kUnknownKeyword},
      {"fx\0"sv, kUnknownKeyword},
      {"su"sv, kUnknownKeyword},
      {"subs", kUnknownKeyword},
      {"sizE", 1},
      {"@itle", kUnknownKeyword},
      {"{ine", kUnknownKeyword},
      {"\xF4ont", kUnknownKeyword},
      {"pOINT", 10},
      {"shee", kUnknownKeyword},
      {"modes", kUnknownKeyword},
      {"nxet", kUnknownKeyword},
      {"BITMAP", 13},
  };
  for (const auto& [word, code] : cases) EXPECT_EQ(LookUpKeyword(word), code) << word;
}

TEST(LookUpColour, EveryNameAndWhatIsBlack) {
  // An unknown name gives black, so the result alone does not tell it from "black". The name must
  // match whole, trailing blanks included, which is why "red " is black.
  const std::pair<const char*, std::int32_t> cases[] = {
      {"white", CLR_WHITE},         {"black", CLR_BLACK},
      {"blue", CLR_BLUE},           {"red", CLR_RED},
      {"pink", CLR_PINK},           {"green", CLR_GREEN},
      {"cyan", CLR_CYAN},           {"yellow", CLR_YELLOW},
      {"darkgray", CLR_DARKGRAY},   {"darkblue", CLR_DARKBLUE},
      {"darkred", CLR_DARKRED},     {"darkpink", CLR_DARKPINK},
      {"darkgreen", CLR_DARKGREEN}, {"darkcyan", CLR_DARKCYAN},
      {"brown", CLR_BROWN},         {"PaleGray", CLR_PALEGRAY},
      {"red ", CLR_BLACK},          {"re", CLR_BLACK},
      {"grey", CLR_BLACK},          {"", CLR_BLACK},
      {"darkgrey", CLR_BLACK},
  };
  for (const auto& [name, index] : cases) EXPECT_EQ(LookUpColour(name), index) << name;
}

TEST(ParseLetters, TypeAndFxBits) {
  EXPECT_EQ(ParseTypeBits("B"), FATTR_SEL_BOLD);
  // Each letter is looked at by itself and adds its bit, and letters without a meaning are passed
  // over.
  EXPECT_EQ(ParseTypeBits("iu"), FATTR_SEL_ITALIC | FATTR_SEL_UNDERSCORE);
  EXPECT_EQ(ParseTypeBits("S"), FATTR_SEL_STRIKEOUT);
  EXPECT_EQ(ParseTypeBits("xyz 123"), 0);
  EXPECT_EQ(ParseFxBits("Sd"), kFxShadow | kFxDepth);
  EXPECT_EQ(ParseFxBits("bold italic"), kFxDepth);  // the d of bold
  EXPECT_EQ(ParseFxBits("none"), 0);
}

}  // namespace
