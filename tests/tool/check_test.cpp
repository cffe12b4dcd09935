// SPDX-License-Identifier: MIT
// The check command on small files with known faults: exactly the expected
// findings, with the lines of the entries' keywords.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <span>
#include <string>
#include <vector>

#include "canvas/page_bitmap.h"
#include "platform/helpers/png_encoder.h"
#include "support.h"
#include "tool/check.h"
#include "tool/commands.h"

namespace {

using namespace std::string_literals;

// Writes small presentation files to a scratch folder, runs the check over them and compares the
// findings as text. A CheckCase pairs the bytes of one file with the findings they must give;
// Cases() holds the rows, CheckTable runs each as a test of its own, and Findings turns
// diagnostics into strings that can be compared. What a row cannot express, such as further files
// on disk or another current directory, has its own test below, and the last test goes through
// RunTool for the printed lines and the exit code.
struct CheckCase {
  // Becomes the last part of the test's name, so it must be unique in the table and keep to
  // letters, digits and underscores, as GoogleTest demands.
  const char* name;
  // The exact bytes of the file, not text in one encoding: rows hold UTF-8, code page 850, bare
  // carriage returns and zero bytes.
  std::string content;
  std::vector<std::string> expected;  // "LINE: error|warning: text"
};

// Keeps the order in which the check returns its findings, without sorting, so each comparison
// also pins that order. Any severity other than kError is shown as a warning.
std::vector<std::string> Findings(const std::string& path) {
  std::vector<std::string> lines;
  for (const Diagnostic& d : CheckPresentationFile(path))
    lines.push_back(std::to_string(d.line) +
                    (d.severity == Severity::kError ? ": error: " : ": warning: ") + d.text);
  return lines;
}

// A new row needs care with its literals. A hex escape takes in every hex digit after it, so
// "\xC3\xA9" and a following "d" must be separate literals. Content with zero bytes needs the s
// suffix, or the string would end at the first of them. Numbers in the findings follow from the
// content: 70000 - 65536 = 4464 for a point size beyond 16 bits, and 600 - 480 = 120 pels cut from
// a page of 600. The counts of pels cut off a line also rest on the width of its text, so a change
// of font or placement shifts them.
const std::vector<CheckCase>& Cases() {
  // clang-format off
  static const std::vector<CheckCase> cases = {
      {"GardenPlanIsClean", kGardenPlan, {}},
      {"UnknownKeywordStopsTheWalk",
       "size 640,480\nsheet 1\nline a\ncolor red\ncolour purple\n",
       {"4: error: 'color' is no keyword (did you mean 'colour'?); the program stops reading "
        "here"}},
      // The nearest keyword within two edits: a swap counts as one, the
      // case of the letters as none, and of keywords as near the first in
      // the table's order (font before point for "pont").
      {"SwappedLettersSuggestTheKeyword", "size 640,480\nsheet 1\nlnie a\n",
       {"3: error: 'lnie' is no keyword (did you mean 'line'?); the program stops reading here"}},
      {"TwoEditsAwayInCapitals", "size 640,480\nSHET 1\n",
       {"2: error: 'SHET' is no keyword (did you mean 'sheet'?); the program stops reading here"}},
      {"TiesGoToTheKeywordFirstInTheTable", "pont 12\n",
       {"1: error: 'pont' is no keyword (did you mean 'font'?); the program stops reading here"}},
      {"TheNearestOfSeveral", "sizes 1,2\n",
       {"1: error: 'sizes' is no keyword (did you mean 'size'?); the program stops reading here"}},
      {"ThreeEditsAwayNoSuggestion", "size 640,480\nsheet 1\nalignment c\n",
       {"3: error: 'alignment' is no keyword; the program stops reading here"}},
      // Two changes make "fx" of any two letters: no suggestion then.
      {"NoKeywordWhollyChanged", "xy 1\n",
       {"1: error: 'xy' is no keyword; the program stops reading here"}},
      {"LongKeyword",
       "size 640,480\nsheet 1\nbackgroundcolour red\n",
       {"3: error: 'backgroundcolour' is no keyword (and longer than the 11 characters of a "
        "keyword); the program stops reading here"}},
      {"UnknownColour",
       "size 640,480\nsheet 1\nline a\ncolour purple\nline b\ncolour DarkRed\n",
       {"4: warning: colour 'purple' is no colour name; the text is drawn black"}},
      {"ColourWithTrailingBlanks",
       "size 640,480\nsheet 1\ncolour red  \nline a\ncolour red\r\r\nline b\n",
       {"3: warning: colour 'red  ' is no colour name because of its trailing blanks; the text is "
        "drawn black",
        "5: warning: colour 'red\\r' is no colour name because of its trailing blanks; the text "
        "is drawn black"}},
      {"LineEndsOfCarriageReturnAndLineFeedCountOnce",
       "size 640,480\r\n\r\nsheet 1\r\ncolour purple\r\nline a\r\n",
       {"4: warning: colour 'purple' is no colour name; the text is drawn black"}},
      {"UnknownFaces",
       "size 640,480\nsheet 1\nline a\nfont Arial\nline b\nfont courier \nline c\nfont tms rmn\n",
       {"4: warning: font 'Arial' is none of the five faces; its lines are drawn in Helv",
        "6: warning: font 'courier ' is none of the five faces because of its trailing blanks; its "
        "lines are drawn in Helv"}},
      {"FaceNameBeyondTheLimit",
       "size 640,480\nsheet 1\nfont System Proportional Bold\nline a\n",
       {"3: warning: font 'System Proportional Bold' is none of the five faces; its lines are "
        "drawn in Helv",
        "3: warning: the face name has 24 characters, more than the 19 of the format"}},
      {"NumbersWithoutDigits",
       "size 640,480\nsheet 1\nnext two\npoint big\nline a\n",
       {"3: warning: next 'two' has no digits: it is read as 0, so the sheet leads nowhere by the "
        "first button",
        "4: warning: point 'big' has no digits: it is read as 0, so the point size becomes 0"}},
      {"NumbersBeyondSixteenBits",
       "size 640,480\nsheet 65537\nnext 1\npoint 70000\nline a\n",
       {"2: warning: sheet 65537 does not fit 16 bits; it is read as 1",
        "4: warning: point 70000 does not fit 16 bits; it is read as 4464",
        "5: warning: line 'a' of sheet 1 is cut off: 921 pels at the left, 921 pels at the right, "
        "4807 pels below of the 640 by 480 pels shown of the page"}},
      // Lines placed as the renderer places them (10 pels from the top, each line 5/4 of its
      // ascender down, a quarter more after it) against the page the window shows.
      {"LineCutOffAtTheRight",
       "size 300,200\nsheet 1\nalign L\nline a\nfont Courier\npoint 24\n"
       "line Courier is wider than this page\n",
       {"7: warning: line 'Courier is wider than this page' of sheet 1 is cut off: 330 pels at "
        "the right of the 300 by 200 pels shown of the page"}},
      {"CentredLineCutOffOnBothSides",
       "size 200,100\nsheet 1\nline Centred, and far too wide for it\n",
       {"3: warning: line 'Centred, and far too wide for it' of sheet 1 is cut off: 10 pels at "
        "the left, 11 pels at the right of the 200 by 100 pels shown of the page"}},
      {"LineBelowTheBottom",
       "size 640,60\nsheet 1\nline one\nline two\nline three\n",
       {"5: warning: line 'three' of sheet 1 is cut off: 11 pels below of the 640 by 60 pels "
        "shown of the page"}},
      {"PageWiderThanTheCanvasIsCutByIt",
       "size 800,600\nsheet 1\npoint 24\nline Centred on a page wider than the canvas\n",
       {"1: warning: size '800,600': the window shows 480 pels of height, so the top 120 pels of "
        "the page, where the first lines go, are cut off",
        "4: warning: line 'Centred on a page wider than the canvas' of sheet 1 is cut off: 56 "
        "pels at the right of the 640 by 480 pels shown of the page"}},
      {"LinesThatFitAreNoFinding",
       "size 200,100\nsheet 1\nline Centred and narrow\nalign L\nline left\nalign R\nline right\n",
       {}},
      {"SizesThatDoNotParse",
       "size 640 , 480\nsize big\nsize 640,\nsize 640,480\nsheet 1\nline a\n",
       {"1: warning: size '640 , 480' sets only the width: the comma must follow the width "
        "directly, as in '640,480'",
        "2: warning: size 'big' has no digits: the page size does not change",
        "3: warning: size '640,' sets only the width: the height after the comma has no digits"}},
      {"PageTallerThanTheWindow",
       "size 640,600\nsheet 1\nline a\n",
       {"1: warning: size '640,600': the window shows 480 pels of height, so the top 120 pels of "
        "the page, where the first lines go, are cut off"}},
      {"NoSizeEntry",
       "sheet 1\nline a\n",
       {"0: warning: the file has no size entry: the page is 0 by 0 pels, so no line can be seen"}},
      {"SheetZeroJoinsTheNextSheet",
       "size 640,480\nsheet 1\nnext 2\nline a\nsheet 0\nline b\nsheet 2\nnext 1\n",
       {"5: warning: sheet '0' has the number 0 and stores nothing: its lines join the sheet at "
        "line 7"}},
      {"SheetWithoutNumberIsLostAtTheEnd",
       "size 640,480\nsheet 1\nline a\nsheet x\nline b\n",
       {"4: warning: sheet 'x' has no number and stores nothing: its lines are lost at the end of "
        "the file"}},
      {"LinesBeforeTheFirstSheet",
       "size 640,480\ntitle T\nline early\nline second\nsheet 1\nline a\n",
       {"3: warning: a line before the first sheet entry: it joins the first sheet"}},
      {"LinesAndNoSheet",
       "size 640,480\nline a\n",
       {"0: warning: the file has no sheet with a number: the program shows nothing of it",
        "2: warning: a line, and no sheet entry follows: it is lost"}},
      {"KeywordAloneOnItsLine",
       "size 640,480\nsheet 1\nline a\nsheet\nline Hello\n",
       {"4: warning: 'sheet' stands alone on its line: its argument is the next line, 'line "
        "Hello' (line 5)",
        "4: warning: sheet 'line Hello' has no number and stores nothing: its lines are lost at "
        "the end of the file"}},
      {"KeywordAsTheLastWordOfTheFile",
       "size 640,480\nsheet 1\nline a\nalign",
       {"4: warning: 'align' is the last word of the file: it takes the argument of the entry "
        "before ('a')",
        "4: warning: align 'a' starts with none of C, L and R; the line keeps the place of the "
        "line before"}},
      {"NextThatNamesNoSheet",
       "size 640,480\nsheet 1\nnext 7\nline a\n",
       {"3: warning: next 7 names no sheet: sheet 1 leads nowhere by the first button"}},
      {"SheetsOfOneNumber",
       "size 640,480\nsheet 1\nnext 2\nsheet 2\nnext 1\nsheet 2\nline never\n",
       {"6: warning: sheet 2 has the number of the sheet at line 4: it can never be shown"}},
      {"LaterSheetOfANumberShownByTheSecondButton",
       "size 640,480\nsheet 1\nnext 2\nsheet 2\nnext 3\nsheet 3\nnext 1\nsheet 2\nnext 3\n",
       {"8: warning: sheet 2 has the number of the sheet at line 4: every next leads to that one, "
        "so this one shows only by the second button"}},
      {"SheetReachedOnlyByTheSecondButton",
       "size 640,480\nsheet 1\nsheet 2\nnext 1\n",
       {"3: warning: sheet 2 cannot be reached from the first sheet by the first button, only by "
        "the second"}},
      {"SheetThatCannotBeReached",
       "size 640,480\nsheet 1\nnext 2\nsheet 2\nnext 1\nsheet 3\nnext 3\n",
       {"6: warning: sheet 3 cannot be reached from the first sheet by the first button"}},
      {"TypeAndFxLetters",
       "size 640,480\nsheet 1\nline a\ntype plain\nline b\ntype normal\nline c\nfx shadow\n"
       "line d\nfx none\nline e\ntype x\nline f\ntype B, I\n",
       {"4: warning: type 'plain' sets italic (from 'i'); the letters p, l, a and n mean nothing",
        "8: warning: fx 'shadow' sets shadow and depth (from 's' and 'd'); the letters h, a, o and "
        "w mean nothing",
        "12: warning: type 'x' sets nothing: the letter x means nothing (type letters are B, I, U "
        "and S)"}},
      {"LettersOfCodePage850AreNamedInUtf8",
       "size 640,480\nsheet 1\nline a\ntype \x82x\nline b\nfx s\x9B\n",
       {"4: warning: type '\xC3\xA9x' sets nothing: the letters \xC3\xA9 and x mean nothing "
        "(type letters are B, I, U and S)",
        "6: warning: fx 's\xC3\xB8' sets shadow (from 's'); the letter \xC3\xB8 means nothing"}},
      {"AlignLetters",
       "size 640,480\nsheet 1\nline a\nalign l\nline b\nalign Middle\nline c\nalign Right\n",
       {"4: warning: align 'l' starts with a lower-case 'l': only the capitals C, L and R align; "
        "the line keeps the place of the line before",
        "6: warning: align 'Middle' starts with none of C, L and R; the line keeps the place of "
        "the line before"}},
      {"ArgumentBeyondTheLimit",
       "size 640,480\nsheet 1\nline " + std::string(80, 'x') + "\nline " + std::string(79, 'y') +
           "\n",
       {"3: warning: the argument has 80 characters, more than the 79 of the format"}},
      {"SettingsWrittenBeforeTheirLine",
       "size 640,480\nsheet 1\nnext 2\npoint 24\ncolour red\nline Title\npoint 12\ncolour red\n"
       "line Body\ntype B\nline Bold\ntype I\nsheet 2\nnext 1\nfx S\nline Shadowed\nfx none\n",
       {"4: warning: point '24' has no effect: line 7 replaces it before a line takes it; a line "
        "takes the settings in force at the next line or sheet entry, so settings go after their "
        "line",
        "15: warning: fx 'S' has no effect: line 17 replaces it before a line takes it; a line "
        "takes the settings in force at the next line or sheet entry, so settings go after their "
        "line"}},
      {"SeveralSettingsReplacedGiveOneWarning",
       "size 640,480\nsheet 1\nfont Courier\npoint 24\nline Title\nfont Helv\npoint 14\n"
       "line Body\n",
       {"3: warning: font 'Courier' and point '24' have no effect: they are replaced before a line "
        "takes them; a line takes the settings in force at the next line or sheet entry, so "
        "settings go after their line"}},
      {"FaceReplacedByTheSameFaceInOtherCase",
       "size 640,480\nsheet 1\nfont helv\nline a\nfont Helv\nline b\n",
       {}},
      {"SettingAfterTheLastLine",
       "size 640,480\nsheet 1\nnext 2\nline a\nsheet 2\nnext 1\ncolour red\n",
       {"7: warning: colour 'red' has no effect: no line takes it before the end of the file"}},
      {"ZeroByteEndsAKeywordOrAnArgument",
       "size 640,480\nsheet 1\nline a\ncolour red\0junk\nline\0x b\nfont Helv\0 \nline b\n"s,
       {}},
      // Findings quote UTF-8 texts as written and code page 850 texts as
      // UTF-8; lengths and letters count characters.
      {"Utf8TextsAreQuotedAsWritten",
       "size 640,480\nsheet 1\nline a\ncolour r\xC3\xA9" "d\ntype \xE2\x82\xAC\xC3\xA9" "b\nline b\n",
       {"4: warning: colour 'r\xC3\xA9" "d' is no colour name; the text is drawn black",
        "5: warning: type '\xE2\x82\xAC\xC3\xA9" "b' sets bold (from 'b'); the letters \xE2\x82\xAC and "
        "\xC3\xA9 mean nothing"}},
      {"Cp850TextsAreQuotedAsUtf8",
       "size 640,480\nsheet 1\nline a\ncolour r\x82" "d\nline b\n",
       {"4: warning: colour 'r\xC3\xA9" "d' is no colour name; the text is drawn black"}},
      // Characters that turn or hide the text around them are written as
      // \uNNNN, as in names; other characters stay as written.
      {"TurningCharactersInTextsAreEscaped",
       "size 640,480\nsheet 1\nline a\ncolour r\xE2\x80\xAE" "d\nline b\ncolour \xC2\x85\xE2\x81\xA6"
       "x\xE2\x81\xA9\xD8\x9C\xE2\x80\x8F\xC2\x9F\nline c\ncolour \xE2\x80\x94\xC2\xA0\xC3\xA9\nline d\n",
       {"4: warning: colour 'r\\u202Ed' is no colour name; the text is drawn black",
        "6: warning: colour '\\u0085\\u2066x\\u2069\\u061C\\u200F\\u009F' is no colour name; the text "
        "is drawn black",
        "8: warning: colour '\xE2\x80\x94\xC2\xA0\xC3\xA9' is no colour name; the text is drawn black"}},
      {"Utf8ArgumentLengthCountsCharacters",
       "size 640,480\nsheet 1\nline " + [] { std::string t; for (int i = 0; i < 79; ++i) t += "\xC3\xA9"; return t; }() + "\n",
       // Not too long for the file, but too wide for the page.
       {"3: warning: line '" + [] { std::string t; for (int i = 0; i < 79; ++i) t += "\xC3\xA9"; return t; }() +
        "' of sheet 1 is cut off: 35 pels at the left, 36 pels at the right of the 640 by 480 pels "
        "shown of the page"}},
      {"Utf8WordQuotedWhole",
       "size 640,480\nsheet 1\n\xC3\xA9t\xC3\xA9 x\n",
       {"3: error: '\xC3\xA9t\xC3\xA9' is no keyword; the program stops reading here"}},
      {"LinesNotValidUtf8InAFileThatLooksLikeIt",
       "title Caf\xC3\xA9 cr\xC3\xA8me\nsize 640,480\nsheet 1\nline na\xEFve\nline \xE2\x82\n"
       "line \xE2\x80\x94 \xE2\x80\x94 \xE2\x80\x94\n",
       {"4: warning: line 4 is not valid UTF-8; the file is read as code page 850",
        "5: warning: line 5 is not valid UTF-8; the file is read as code page 850"}},
      {"Cp850FileIsNoUtf8Finding",
       "title Caf\x82\nsize 640,480\nsheet 1\nline \xC9\xCD\xBB\nline \xC8\xCD\xBC\n",
       {}},
      {"CharacterNoFontHasIsNamed",
       "size 640,480\nsheet 1\nline \xE2\x82\xAC \xE2\x80\x94 \xCF\x89 \xD0\x96\nline ok \xCD\xB8 x\n"
       "sub \xC3\xA9 \xF4\x8F\xBF\xBF\n",
       {"4: warning: no installed font has the character U+0378 of line 4: it is drawn as the "
        "missing glyph",
        "5: warning: no installed font has the character U+10FFFF of line 5: it is drawn as the "
        "missing glyph"}},
      {"ByteOrderMarkFileWithBadBytes",
       "\xEF\xBB\xBFsize 640,480\nsheet 1\nline Caf\x82\n",
       {"3: warning: line 3 is not valid UTF-8; each bad byte reads as U+FFFD"}},
      {"MissingPageBitmap",
       "size 640,480\npage no-such-page.bmp\nsheet 1\nline a\n",
       {"2: error: cannot access bitmap file 'no-such-page.bmp': No such file or directory"}},
  };
  // clang-format on
  return cases;
}

// Names the case in test output.
[[maybe_unused]] void PrintTo(const CheckCase& c, std::ostream* out) { *out << c.name; }

// Adds nothing to the GoogleTest base; it exists to tie the parameter type to the suite name that
// TEST_P and the instantiation below share.
class CheckTable : public testing::TestWithParam<CheckCase> {};

// Runs once for each row. The row's bytes are the only file written, so a page entry in a row can
// only name a bitmap that is missing, as MissingPageBitmap does.
TEST_P(CheckTable, GivesExactlyTheExpectedFindings) {
  const std::filesystem::path folder = ScratchFolder();
  const std::filesystem::path file = WriteScratchFile(folder, "case.tvx", GetParam().content);
  // For SwappedLettersSuggestTheKeyword the third line of the content is "lnie a", so the one
  // string expected starts with "3: error: 'lnie'". A second finding, say about a sheet without
  // lines, would fail the row just as a missing one would.
  EXPECT_EQ(Findings(file.string()), GetParam().expected);
}

// Without the last argument GoogleTest would number the tests. With it a row can be picked by
// name, as in Cases/CheckTable.GivesExactlyTheExpectedFindings/NoSizeEntry.
INSTANTIATE_TEST_SUITE_P(Cases, CheckTable, testing::ValuesIn(Cases()),
                         [](const testing::TestParamInfo<CheckCase>& test) {
                           return std::string(test.param.name);
                         });

TEST(Check, MalformedPageBitmapIsAnErrorOfItsPageEntry) {
  const std::filesystem::path folder = ScratchFolder();
  // A bitmap whose offBits lies beyond the end of the file.
  std::vector<std::uint8_t> bytes = bmpfile::Encode(bmpfile::SmallImage(4));
  // The image is encoded whole first and then this one field is overwritten with 255, so the
  // offset is the only thing wrong with the file.
  bmpfile::Put32(bytes, bmpfile::kOffBitsAt, 0xFF);
  // The same string is written to disk and handed to the decoder below, so both readings see
  // identical bytes and must fail for the same reason.
  const std::string bitmap(bytes.begin(), bytes.end());
  WriteScratchFile(folder, "bad.bmp", bitmap);
  const std::filesystem::path file =
      WriteScratchFile(folder, "case.tvx", "size 640,480\nsheet 1\nline a\npage bad.bmp\nline b\n");
  const CurrentDirectory inFolder(folder);

  const auto decoded = DecodePageBitmap(
      {reinterpret_cast<const std::uint8_t*>(bitmap.data()), bitmap.size()}, bitmap.size());
  // Has to stop the test on failure: std::get on the next line throws if the bitmap was decoded
  // after all.
  ASSERT_TRUE(std::holds_alternative<PageBitmapError>(decoded));
  const std::string reason = std::get<PageBitmapError>(decoded).reason;
  EXPECT_EQ(Findings(file.string()),
            std::vector<std::string>{"4: error: cannot access bitmap file 'bad.bmp': " + reason});
}

// A whole file of a form the program cannot use: the error says what it is
// and what would work, as the program's message does.
TEST(Check, APageBitmapOfAnUnusableFormIsNamed) {
  const std::filesystem::path folder = ScratchFolder();
  // 64 bytes with just the start of a JPEG file and zeros after it; there is no picture to decode.
  // The replacement is read as a C string, which works because none of its four bytes is zero, and
  // four bytes replace four, so the length stays 64.
  std::string jpeg(64, '\0');
  jpeg.replace(0, 4, "\xFF\xD8\xFF\xE0");
  WriteScratchFile(folder, "photo.jpg", jpeg);
  // A header of 40 bytes is asked for because the compression field patched next belongs to that
  // layout. Only the field changes: the pels stay as Encode wrote them, so the file claims RLE8
  // without holding any.
  std::vector<std::uint8_t> bytes = bmpfile::Encode(bmpfile::SmallImage(8), {.cbFix = 40});
  bmpfile::Put32(bytes, bmpfile::kLongCompressionAt, 1);
  WriteScratchFile(folder, "packed.bmp", std::string(bytes.begin(), bytes.end()));
  const std::filesystem::path file = WriteScratchFile(
      folder, "case.tvx", "size 640,480\npage photo.jpg\npage packed.bmp\nsheet 1\nline a\n");
  const CurrentDirectory inFolder(folder);
  EXPECT_EQ(Findings(file.string()),
            (std::vector<std::string>{
                "2: error: cannot access bitmap file 'photo.jpg': a JPEG file; use a BMP or PNG "
                "file",
                "3: error: cannot access bitmap file 'packed.bmp': a BMP file with RLE8 "
                "compression; use an uncompressed BMP or a PNG file"}));
}

// The page bitmaps of one file share a budget of pels: two of the largest
// size fit it, a third is refused with what it is and what would work, and
// a page entry naming a loaded file again takes no pels.
TEST(Check, ThePageBitmapsOfAFileShareABudgetOfPels) {
  // The sizes meet the budget exactly. One image has 8192 * 8192 = 67108864 pels and two have
  // 134217728, the whole budget, so the limit itself is still allowed and one more image goes past
  // it. A change of the budget needs other sizes here, or the test no longer touches the edge.
  const std::filesystem::path folder = ScratchFolder();
  const PngFormat format{8192, 8192, PngPels::kIndexed, 1, {0x000000, 0xFFFFFF}};
  // Every row is filled with zeros, so the pels all have one colour and deflate to little: the
  // files stay small although each stands for some 67 million pels.
  const auto image = DeflatePngRows(format, [](std::uint32_t, std::span<std::uint8_t> out) {
    std::fill(out.begin(), out.end(), 0);
  });
  // Checked before image is dereferenced below; the test cannot go on without it.
  ASSERT_TRUE(image);
  std::string png;
  ASSERT_TRUE(WritePng(*image, [&png](std::span<const std::uint8_t> more) {
    png.append(more.begin(), more.end());
    return true;
  }));
  // Three names for the same bytes. The budget goes by the file named, not by its content: b.png
  // takes pels of its own although it equals a.png.
  for (const char* name : {"a.png", "b.png", "c.png"}) WriteScratchFile(folder, name, png);
  const std::filesystem::path file = WriteScratchFile(
      folder, "case.tvx",
      "size 640,480\npage a.png\npage a.png\npage b.png\npage c.png\nsheet 1\nline a\n");
  const CurrentDirectory inFolder(folder);
  EXPECT_EQ(Findings(file.string()),
            std::vector<std::string>{
                "5: error: cannot access bitmap file 'c.png': a bitmap of 8192 by 8192 pels past "
                "the 134217728 pels that the page bitmaps of one file may have in all; use "
                "smaller page bitmaps or fewer page entries"});
}

// The check looks for page bitmaps where the program does: beside the
// presentation first, from any current directory.
TEST(Check, PageBitmapBesideThePresentationIsFoundFromElsewhere) {
  // Two presentations, because silence alone proves little: good.tvx must give no finding, and
  // bad.tvx must give one that could only come from reading the bitmap beside it.
  const std::filesystem::path folder = ScratchFolder();
  std::filesystem::create_directories(folder / "elsewhere");
  WriteScratchFile(folder, "good.bmp", FourBitBitmapFile(4, 2, 0, {0xFFFFFF}));
  // Two bytes that begin like a BMP file and then stop: enough to be found and opened, too little
  // to decode.
  WriteScratchFile(folder, "bad.bmp", "BM");
  const std::filesystem::path good =
      WriteScratchFile(folder, "good.tvx", "size 640,480\npage good.bmp\nsheet 1\nline a\n");
  const std::filesystem::path bad =
      WriteScratchFile(folder, "bad.tvx", "size 640,480\npage bad.bmp\nsheet 1\nline a\n");
  // This folder holds neither bitmap, so a search of the current directory alone would miss both.
  // The paths of the presentations must stay valid after the change of directory, hence the full
  // paths passed to Findings.
  const CurrentDirectory inElsewhere(folder / "elsewhere");
  EXPECT_EQ(Findings(good.string()), std::vector<std::string>{});
  const std::vector<std::string> found = Findings(bad.string());
  // Guards the found[0] below, which would be out of range on an empty list.
  ASSERT_EQ(found.size(), 1u);
  // The decoder's reason, not "No such file": the file beside was read.
  EXPECT_EQ(found[0].rfind("2: error: cannot access bitmap file 'bad.bmp': ", 0), 0u) << found[0];
  // The test above matches only the start of the finding and leaves the reason open; this one
  // rules out the single reason that would mean the bitmap was not found.
  EXPECT_EQ(found[0].find("No such file"), std::string::npos) << found[0];
}

TEST(Check, FileThatCannotBeOpened) {
  const std::filesystem::path folder = ScratchFolder();
  EXPECT_EQ(Findings((folder / "missing.tvx").string()),
            std::vector<std::string>{"0: error: cannot open the file: No such file or directory"});
  // A folder exists and so gets a reason of its own instead of the system's text for a missing
  // file.
  EXPECT_EQ(Findings(folder.string()),
            std::vector<std::string>{"0: error: cannot open the file: it is not a regular file"});
}

// A pipe is no regular file: the reader refuses it without waiting for a
// writer, and so must the check.
TEST(Check, PipesAreRefusedWithoutWaiting) {
  // Nothing in this test opens the pipes for writing, so a plain blocking open for reading would
  // wait forever: a regression here shows as a test that hangs, not as a failed comparison.
  const std::filesystem::path folder = ScratchFolder();
  // Must succeed before the test goes on, since without the pipe the check would report a missing
  // file instead.
  ASSERT_EQ(::mkfifo((folder / "pipe.tvx").c_str(), 0600), 0);
  ASSERT_EQ(::mkfifo((folder / "pipe.bmp").c_str(), 0600), 0);
  const std::filesystem::path file =
      WriteScratchFile(folder, "case.tvx", "size 640,480\npage pipe.bmp\nsheet 1\nline a\n");
  const CurrentDirectory inFolder(folder);
  // A bare name, so this call depends on inFolder having made the scratch folder current.
  EXPECT_EQ(Findings("pipe.tvx"),
            std::vector<std::string>{"0: error: cannot open the file: it is not a regular file"});
  EXPECT_EQ(Findings(file.string()),
            std::vector<std::string>{"2: error: cannot access bitmap file 'pipe.bmp': not a "
                                     "regular file"});
}

// Runs the tool twice, first on a file with a warning only, then on that file and one with an
// error. Warnings leave the exit code at kExitOk; a single error in any position among the two
// files is what the second run reports as kExitFileErrors.
TEST(Check, CommandPrintsFindingsThenASummaryAndExitsByErrors) {
  const std::filesystem::path folder = ScratchFolder();
  // Kept as strings because the output starts each finding with the path as it was given, followed
  // by the line number: path:3: for the colour, path:2: for the keyword.
  const std::string good =
      WriteScratchFile(folder, "good.tvx", "size 640,480\nsheet 1\ncolour purple\nline a\n")
          .string();
  const std::string bad = WriteScratchFile(folder, "bad.tvx", "size 640,480\nshet 1\n").string();

  std::ostringstream out;
  std::ostringstream err;
  const std::vector<std::string> onlyWarnings = {"check", good};
  EXPECT_EQ(RunTool(onlyWarnings, out, err), kExitOk);
  // The summary's wording follows its counts: "1 file" against "2 files" below, and "no errors"
  // rather than a zero.
  EXPECT_EQ(out.str(),
            good +
                ":3: warning: colour 'purple' is no colour name; the text is drawn black\n"
                "checked 1 file: no errors, 1 warning\n");

  // Empties the text of the first run; otherwise the next comparison would see the output of both.
  out.str("");
  const std::vector<std::string> both = {"check", good, bad};
  EXPECT_EQ(RunTool(both, out, err), kExitFileErrors);
  // Findings come file by file in the order of the arguments, and one summary at the end adds them
  // up: a warning from the first file and an error from the second give "1 error, 1 warning".
  EXPECT_EQ(out.str(),
            good + ":3: warning: colour 'purple' is no colour name; the text is drawn black\n" +
                bad +
                ":2: error: 'shet' is no keyword (did you mean 'sheet'?); the program "
                "stops reading here\n"
                "checked 2 files: 1 error, 1 warning\n");
  // err was not emptied in between, so this covers both runs: findings, errors included, go to out
  // alone.
  EXPECT_EQ(err.str(), "");
}

}  // namespace
