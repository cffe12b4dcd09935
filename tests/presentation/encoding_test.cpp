// SPDX-License-Identifier: MIT
// Which code page a file's texts are in, decided from its bytes alone.
#include "presentation/encoding.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

struct EncodingCase {
  const char* name;
  std::string bytes;
  std::uint16_t codePage;
  std::size_t skip;
};

const std::vector<EncodingCase> kEncodingCases = {
    {"Empty", "", 850, 0},
    {"Ascii", "title Plain\nline text\n", 850, 0},
    {"AsciiWithNul", std::string("line a\0b\n", 9), 850, 0},
    {"MarkAlone", "\xEF\xBB\xBF", 1208, 3},
    {"MarkThenAscii", "\xEF\xBB\xBFtitle Plain\n", 1208, 3},
    {"MarkThenBadBytes", "\xEF\xBB\xBFline Caf\x82\n", 1208, 3},
    {"MarkCutShort", "\xEF\xBB", 850, 0},
    {"TwoByteSequence", "line Caf\xC3\xA9\n", 1208, 0},
    {"ThreeByteSequence", "line 5 \xE2\x82\xAC\n", 1208, 0},
    {"FourByteSequence", "line \xF0\x9F\x98\x80\n", 1208, 0},
    {"SequenceAndNul", std::string("line \xC3\xA9\0x\n", 10), 1208, 0},
    {"MarkInTheMiddle", "line a\n\xEF\xBB\xBFline b\n", 1208, 0},
    {"Cp850Accents", "line Caf\x82 cr\x8Ame\n", 850, 0},
    {"Cp850BoxDrawing", "line \xC9\xCD\xCD\xBB\n", 850, 0},
    {"OneBadByteAmongSequences", "line \xC3\xA9\xC3\xA9\xC3\xA9\nline \x82\n", 850, 0},
    {"Overlong", "line \xC0\xAF\n", 850, 0},
    {"OverlongThreeBytes", "line \xE0\x80\xAF \xC3\xA9\n", 850, 0},
    {"Surrogate", "line \xED\xA0\x80 \xC3\xA9\n", 850, 0},
    {"AboveTheLastCharacter", "line \xF4\x90\x80\x80 \xC3\xA9\n", 850, 0},
    {"SequenceCutByTheEnd", "line \xC3\xA9 \xE2\x82", 850, 0},
    {"StrayContinuation", "line \xC3\xA9\xA9\n", 850, 0},
};

class FileEncodingTest : public ::testing::TestWithParam<EncodingCase> {};

TEST_P(FileEncodingTest, DecidesByTheRule) {
  const EncodingCase& c = GetParam();
  const FileEncoding whole = DecideFileEncoding(c.bytes);
  EXPECT_EQ(whole.codePage, c.codePage);
  EXPECT_EQ(whole.skip, c.skip);

  // Fed a byte at a time, sequences and the mark span the pieces.
  Utf8Scan scan;
  for (char byte : c.bytes) scan.Feed(std::string_view(&byte, 1));
  scan.Finish();
  const FileEncoding pieces =
      EncodingOf(scan.ByteOrderMark(), scan.BadBytes() == 0, scan.MultiByteSequences() > 0);
  EXPECT_EQ(pieces.codePage, c.codePage);
  EXPECT_EQ(pieces.skip, c.skip);

  // From an open file, which is left after the mark.
  std::FILE* file = std::tmpfile();
  ASSERT_NE(file, nullptr);
  ASSERT_EQ(std::fwrite(c.bytes.data(), 1, c.bytes.size(), file), c.bytes.size());
  std::rewind(file);
  const FileEncoding scanned = ScanFileEncoding(file, 1 << 20);
  EXPECT_EQ(scanned.codePage, c.codePage);
  EXPECT_EQ(std::ftell(file), static_cast<long>(c.skip));
  std::fclose(file);
}

INSTANTIATE_TEST_SUITE_P(Cases, FileEncodingTest, ::testing::ValuesIn(kEncodingCases),
                         [](const auto& test) { return std::string(test.param.name); });

// A file longer than one piece of the scan, with a sequence across the
// pieces' edge and a bad byte far behind it.
TEST(ScanFileEncoding, ReadsPastItsFirstPiece) {
  for (const bool badAtTheEnd : {false, true}) {
    SCOPED_TRACE(badAtTheEnd);
    std::string bytes = "line " + std::string(64 * 1024 - 6, 'x') + "\xE2\x82\xAC\n";
    bytes += std::string(200'000, 'y') + (badAtTheEnd ? "\x82" : "z");
    std::FILE* file = std::tmpfile();
    ASSERT_NE(file, nullptr);
    ASSERT_EQ(std::fwrite(bytes.data(), 1, bytes.size(), file), bytes.size());
    std::rewind(file);
    EXPECT_EQ(ScanFileEncoding(file, 1 << 20).codePage, badAtTheEnd ? 850 : 1208);
    EXPECT_EQ(std::ftell(file), 0);
    std::fclose(file);
  }
}

// The scan names the lines that hold bad bytes, and whether the rest of
// the file still looks like UTF-8.
TEST(Utf8Scan, NamesTheLinesOfBadBytes) {
  struct Case {
    const char* name;
    std::string bytes;
    std::vector<std::uint32_t> badLines;
    std::uint64_t badBytes;
    bool looksLikeUtf8;
  };
  const Case cases[] = {
      {"Valid", "line \xC3\xA9\nline \xE2\x82\xAC\n", {}, 0, false},
      {"OneStrayByte", "line \xC3\xA9\nline \xE2\x82\xAC\nline Caf\x82\n", {3}, 1, true},
      {"CutSequence", "line \xC3\xA9\xC3\xA9\xC3\xA9\n\nline \xE2\x82 x\n", {3}, 2, true},
      {"SequenceCutByTheEnd", "line \xC3\xA9\xC3\xA9\xC3\xA9\nline \xE2\x82", {2}, 2, true},
      {"Cp850", "line Caf\x82\nline cr\x8Ame \x85 la\n", {1, 2}, 3, false},
      // Two bad bytes and one accidental sequence (U+037B) on each line.
      {"Cp850BoxDrawing", "line \xC9\xCD\xCD\xBB\nline \xC8\xCD\xCD\xBC\n", {1, 2}, 4, false},
      {"BadLineTwice", "line \x82\x82\n\xC3\xA9\xC3\xA9\xC3\xA9", {1}, 2, true},
      // As many sequences as bad bytes: no more like UTF-8 than not.
      {"TieOfSequencesAndBadBytes", "line \xC3\xA9\xC3\xA9\nline \x82\x82\n", {2}, 2, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Whole, and a byte at a time.
    Utf8Scan scan(true);
    scan.Feed(c.bytes);
    scan.Finish();
    Utf8Scan bytewise(true);
    for (char byte : c.bytes) bytewise.Feed(std::string_view(&byte, 1));
    bytewise.Finish();
    EXPECT_EQ(bytewise.BadLines(), c.badLines);
    EXPECT_EQ(bytewise.BadBytes(), c.badBytes);
    EXPECT_EQ(scan.BadLines(), c.badLines);
    EXPECT_EQ(scan.BadLineCount(), c.badLines.size());
    EXPECT_EQ(scan.BadBytes(), c.badBytes);
    EXPECT_EQ(LooksLikeUtf8(scan), c.looksLikeUtf8);
  }
}

}  // namespace
