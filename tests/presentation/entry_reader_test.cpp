// SPDX-License-Identifier: MIT
// The character and entry rules, with line numbers, as the authors' tool
// sees them; and what a read error does.
#include "presentation/entry_reader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

struct ExpectedEntry {
  std::string keyword;
  std::string argument;
  bool argumentRead;
  std::uint32_t keywordLine;
  std::uint32_t argumentLine;
};

struct EntryCase {
  const char* name;
  std::string bytes;
  std::vector<ExpectedEntry> entries;
};

// A file of the given bytes, removed when closed.
std::FILE* FileOf(const std::string& bytes) {
  std::FILE* file = std::tmpfile();
  EXPECT_NE(file, nullptr);
  if (file == nullptr) return nullptr;
  EXPECT_EQ(std::fwrite(bytes.data(), 1, bytes.size(), file), bytes.size());
  std::rewind(file);
  return file;
}

// An entry as read, with copies of its texts (the reader's own last only
// until it reads the next entry).
struct ReadEntry {
  std::string keyword;
  std::string argument;
  bool argumentRead;
  std::uint32_t keywordLine;
  std::uint32_t argumentLine;
  bool zeroByte;
};

std::vector<ReadEntry> ReadAll(std::FILE* file, bool& failed,
                               std::size_t bufferBytes = EntryReader::kDefaultBufferBytes) {
  EntryReader reader(file, kMaxPresentationBytes, 850, nullptr, bufferBytes);
  std::vector<ReadEntry> entries;
  Entry entry;
  while (reader.Next(entry))
    entries.push_back({std::string(entry.keyword), std::string(entry.argument), entry.argumentRead,
                       entry.keywordLine, entry.argumentLine, entry.zeroByte});
  failed = reader.Failed();
  return entries;
}

// The reader's buffer holds 4096 bytes; these put a CR LF pair and a Ctrl-Z
// across its edge.
const std::string kPadding(4096 - 6, 'p');  // "line " + padding + 1 byte reaches 4096

const std::vector<EntryCase> kEntryCases = {
    {"KeywordAndArgument", "title A tale\n", {{"title", "A tale", true, 1, 1}}},
    {"IndentationAndBlankLines",
     "\n\n  line  x y \n\n\tsheet 2",
     {{"line", "x y ", true, 3, 3}, {"sheet", "2", true, 5, 5}}},
    {"KeywordAloneTakesTheNextNonBlankLine",
     "sheet\n\n   line Hello\nfont Helv\n",
     {{"sheet", "line Hello", true, 1, 3}, {"font", "Helv", true, 4, 4}}},
    {"CrLfCountsAsOneLineEnd",
     "a 1\r\n\r\nb 2\r\n",
     {{"a", "1", true, 1, 1}, {"b", "2", true, 3, 3}}},
    {"LoneCrIsWhiteSpaceAndNoLineEnd",
     "a\r1\rz\nb 2",
     {{"a", "1\rz", true, 1, 1}, {"b", "2", true, 2, 2}}},
    {"FinalCtrlZEndsTheFile", "a 1\x1A", {{"a", "1", true, 1, 1}}},
    {"CtrlZInTheMiddleIsACharacter",
     "a 1\x1A\nb\x1A 2\n",
     {{"a", "1\x1A", true, 1, 1}, {"b\x1A", "2", true, 2, 2}}},
    {"CtrlZAloneIsAnEmptyFile", "\x1A", {}},
    {"CtrlZBeforeTheEndIsAKeyword", "\x1A\n", {{"\x1A", "", false, 1, 0}}},
    {"ArgumentCarriedOverAtTheEnd",
     "a first\nb",
     {{"a", "first", true, 1, 1}, {"b", "first", false, 2, 1}}},
    {"FirstKeywordWithoutArgumentHasAnEmptyOne", "  only \n\n", {{"only", "", false, 1, 0}}},
    {"OtherControlBytesAreCharacters",
     std::string("k\x01 \x80\xFF\0x\n", 8),
     {{"k\x01", std::string("\x80\xFF\0x", 4), true, 1, 1}}},
    {"VerticalTabAndFormFeedAreWhite", "\v\fa\v\f1\n", {{"a", "1", true, 1, 1}}},
    {"CrLfAcrossTheBufferEdge",
     "line " + kPadding + "\r\nnext 2\n",
     {{"line", kPadding, true, 1, 1}, {"next", "2", true, 2, 2}}},
    {"CtrlZAtTheBufferEdgeIsACharacter",
     "line " + kPadding +
         "\x1A"
         "after\n",
     {{"line",
       kPadding + "\x1A"
                  "after",
       true, 1, 1}}},
    {"FinalCtrlZAtTheBufferEdge", "line " + kPadding + "\x1A", {{"line", kPadding, true, 1, 1}}},
    // The argument in force outlives the buffer it was read from.
    {"ArgumentCarriedOverAcrossWholeBuffers",
     "x 1\na first\n" + std::string(9000, '\n') + "b",
     {{"x", "1", true, 1, 1}, {"a", "first", true, 2, 2}, {"b", "first", false, 9003, 2}}},
};

// Cases show under their names in test listings.
void PrintTo(const EntryCase& c, std::ostream* out) { *out << c.name; }

class EntryCaseTest : public ::testing::TestWithParam<EntryCase> {};

// Every case reads the same through the buffer of the program's small
// files, through one of a few bytes (every entry across its edges) and
// through the one of its large files.
TEST_P(EntryCaseTest, ReadsTheEntries) {
  const EntryCase& c = GetParam();
  for (const std::size_t bufferBytes : {EntryReader::kDefaultBufferBytes, std::size_t{1},
                                        std::size_t{3}, std::size_t{256 * 1024}}) {
    SCOPED_TRACE(bufferBytes);
    std::FILE* file = FileOf(c.bytes);
    ASSERT_NE(file, nullptr);
    bool failed = true;
    const std::vector<ReadEntry> entries = ReadAll(file, failed, bufferBytes);
    std::fclose(file);
    EXPECT_FALSE(failed);
    ASSERT_EQ(entries.size(), c.entries.size());
    for (std::size_t i = 0; i < entries.size(); ++i) {
      SCOPED_TRACE(i);
      EXPECT_EQ(entries[i].keyword, c.entries[i].keyword);
      EXPECT_EQ(entries[i].argument, c.entries[i].argument);
      EXPECT_EQ(entries[i].argumentRead, c.entries[i].argumentRead);
      EXPECT_EQ(entries[i].keywordLine, c.entries[i].keywordLine);
      EXPECT_EQ(entries[i].argumentLine, c.entries[i].argumentLine);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, EntryCaseTest, ::testing::ValuesIn(kEntryCases),
                         [](const auto& test) { return std::string(test.param.name); });

// A stream that gives its bytes and then fails with EIO.
struct FailingStream {
  std::string bytes;
  std::size_t position = 0;
};

ssize_t ReadThenFail(void* cookie, char* buffer, std::size_t size) {
  auto* stream = static_cast<FailingStream*>(cookie);
  if (stream->position == stream->bytes.size()) {
    errno = EIO;
    return -1;
  }
  const std::size_t count = std::min(size, stream->bytes.size() - stream->position);
  std::memcpy(buffer, stream->bytes.data() + stream->position, count);
  stream->position += count;
  return static_cast<ssize_t>(count);
}

struct ReadErrorCase {
  const char* bytes;
  std::vector<std::string> keywords;  // the entries handed out before the error
};

TEST(EntryReaderReadError, EndsTheReadingAndHandsOutOnlyWholeEntries) {
  const ReadErrorCase cases[] = {
      {"", {}},
      {"title A\nline B\n", {"title", "line"}},  // the error comes after a whole entry
      {"title A\nline B", {"title"}},            // the error cuts the argument short
      {"title A\nline", {"title"}},              // ... or the keyword
  };
  for (const ReadErrorCase& c : cases) {
    SCOPED_TRACE(c.bytes);
    FailingStream stream{c.bytes};
    std::FILE* file = ::fopencookie(&stream, "r", {ReadThenFail, nullptr, nullptr, nullptr});
    ASSERT_NE(file, nullptr);
    EntryReader reader(file);
    std::vector<std::string> keywords;
    Entry entry;
    while (reader.Next(entry)) keywords.emplace_back(entry.keyword);
    EXPECT_EQ(keywords, c.keywords);
    EXPECT_TRUE(reader.Failed());
    EXPECT_EQ(reader.ErrorNumber(), EIO);
    EXPECT_FALSE(reader.Next(entry)) << "reading went on after the error";
    std::fclose(file);
  }
}

// A stream without end: the same bytes again and again, as a special file
// like /proc/self/pagemap gives them.
struct EndlessStream {
  std::string pattern;
  std::size_t position = 0;
  std::uint64_t given = 0;
};

ssize_t ReadForever(void* cookie, char* buffer, std::size_t size) {
  auto* stream = static_cast<EndlessStream*>(cookie);
  for (std::size_t i = 0; i < size; ++i) {
    buffer[i] = stream->pattern[stream->position];
    stream->position = (stream->position + 1) % stream->pattern.size();
  }
  stream->given += size;
  return static_cast<ssize_t>(size);
}

// An endless file ends the reading with a read error once more than the
// bound has been read, and no word grows past the bound of an entry.
TEST(EntryReaderBounds, EndlessFileFailsOnceTheBoundIsReadAndWordsStayBounded) {
  constexpr std::uint64_t kBound = 1 << 20;
  const std::string patterns[] = {
      std::string(1, 'x'),              // one endless keyword
      "line " + std::string(100, 'y'),  // keyword, then an endless argument
      "line ab\n",                      // endless entries
  };
  for (const std::string& pattern : patterns) {
    SCOPED_TRACE(pattern.substr(0, 8));
    EndlessStream stream{pattern};
    std::FILE* file = ::fopencookie(&stream, "r", {ReadForever, nullptr, nullptr, nullptr});
    ASSERT_NE(file, nullptr);
    EntryReader reader(file, kBound);
    Entry entry;
    std::size_t longest = 0;
    while (reader.Next(entry))
      longest = std::max({longest, entry.keyword.size(), entry.argument.size()});
    EXPECT_TRUE(reader.Failed());
    EXPECT_EQ(reader.ErrorNumber(), EFBIG);
    EXPECT_LE(longest, kMaxEntryText);
    EXPECT_LE(stream.given, kBound + 2 * BUFSIZ + 8192) << "reading went on past the bound";
    std::fclose(file);
  }
}

// A keyword or argument longer than the bound keeps its beginning; the rest
// of it is skipped, and the entries after it are read as before.
TEST(EntryReaderBounds, LongWordsKeepTheirBeginningAndTheNextEntryIsRead) {
  const std::string longWord(kMaxEntryText + 1000, 'k');
  const std::string longText(3 * kMaxEntryText, 't');
  const std::string bytes = longWord + " arg\nline " + longText + "\nnext 2\n";
  std::FILE* file = ::fmemopen(const_cast<char*>(bytes.data()), bytes.size(), "r");
  ASSERT_NE(file, nullptr);
  EntryReader reader(file);
  Entry entry;
  ASSERT_TRUE(reader.Next(entry));
  EXPECT_EQ(entry.keyword, longWord.substr(0, kMaxEntryText));
  EXPECT_EQ(entry.argument, "arg");
  ASSERT_TRUE(reader.Next(entry));
  EXPECT_EQ(entry.keyword, "line");
  EXPECT_EQ(entry.argument, longText.substr(0, kMaxEntryText));
  EXPECT_EQ(entry.keywordLine, 2u);
  ASSERT_TRUE(reader.Next(entry));
  EXPECT_EQ(entry.keyword, "next");
  EXPECT_EQ(entry.argument, "2");
  EXPECT_EQ(entry.keywordLine, 3u);
  EXPECT_FALSE(reader.Next(entry));
  EXPECT_FALSE(reader.Failed());
  std::fclose(file);
}

}  // namespace

namespace {

// Whether an entry holds a zero byte, which ends the text the reader takes:
// in the keyword, the argument, across the buffer's edge, in an argument
// carried over, and past the bound (where nothing is kept).
TEST(EntryReaderZeroByte, IsNotedWhereverItIsKept) {
  struct Case {
    const char* name;
    std::string bytes;
    std::vector<bool> zeroBytes;  // of each entry
  };
  const std::string pad(4096 - 5, 'p');  // "line " + pad ends the buffer
  const Case cases[] = {
      {"None", "line a\nsheet 1\n", {false, false}},
      {"InTheKeyword", std::string("li\0ne a\nsheet 1\n", 16), {true, false}},
      {"InTheArgument", std::string("line a\0b\nsheet 1\n", 17), {true, false}},
      {"FirstOfTheArgument", std::string("line \0b\n", 8), {true}},
      {"AcrossTheBufferEdge", "line " + pad + std::string("\0z\nnext 2\n", 9), {true, false}},
      {"CarriedOver", std::string("line a\0b\nsheet", 14), {true, true}},
      {"PastTheBound",
       "line " + std::string(kMaxEntryText + 10, 'x') + std::string("\0\n", 2),
       {false}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::FILE* file = FileOf(c.bytes);
    ASSERT_NE(file, nullptr);
    EntryReader reader(file);
    Entry entry;
    std::vector<bool> seen;
    while (reader.Next(entry)) seen.push_back(entry.zeroByte);
    EXPECT_EQ(seen, c.zeroBytes);
    std::fclose(file);
  }
}

// The same entries wherever the buffer's edge falls among them: blanks
// before the first keyword shift every byte of the file, one offset at a
// time, past the edge of the reader's 4096-byte buffer, so that each entry
// is read both whole within the buffer and cut by its edge.
TEST(EntryReaderBufferEdge, EveryEntryReadsTheSameAtEveryOffset) {
  const std::string body = std::string(
      "title A tale\n"
      "line\tx y \n"
      "sheet\n  2\n"
      "a 1\r\n"
      "b 2\rz\n"
      "c\x1A 3\n"
      "d 4\0x\n"
      "\v\fe\v5\n"
      "fx SD\n"
      "last",
      71);
  const std::vector<ReadEntry> expected = {
      {"title", "A tale", true, 1, 1, false},
      {"line", "x y ", true, 2, 2, false},
      {"sheet", "2", true, 3, 4, false},
      {"a", "1", true, 5, 5, false},
      {"b", "2\rz", true, 6, 6, false},
      {"c\x1A", "3", true, 7, 7, false},
      {"d", std::string("4\0x", 3), true, 8, 8, true},
      {"e", "5", true, 9, 9, false},
      {"fx", "SD", true, 10, 10, false},
      {"last", "SD", false, 11, 10, false},
  };
  std::vector<std::size_t> offsets = {0};
  for (std::size_t blanks = 4096 - body.size() - 1; blanks <= 4096 + 1; ++blanks)
    offsets.push_back(blanks);
  for (const std::size_t blanks : offsets) {
    SCOPED_TRACE(testing::Message() << blanks << " blanks before the first entry");
    std::FILE* file = FileOf(std::string(blanks, ' ') + body);
    ASSERT_NE(file, nullptr);
    bool failed = true;
    const std::vector<ReadEntry> entries = ReadAll(file, failed);
    std::fclose(file);
    EXPECT_FALSE(failed);
    ASSERT_EQ(entries.size(), expected.size());
    for (std::size_t i = 0; i < entries.size(); ++i) {
      SCOPED_TRACE(i);
      EXPECT_EQ(entries[i].keyword, expected[i].keyword);
      EXPECT_EQ(entries[i].argument, expected[i].argument);
      EXPECT_EQ(entries[i].argumentRead, expected[i].argumentRead);
      EXPECT_EQ(entries[i].keywordLine, expected[i].keywordLine);
      EXPECT_EQ(entries[i].argumentLine, expected[i].argumentLine);
      EXPECT_EQ(entries[i].zeroByte, expected[i].zeroByte);
    }
  }
}

}  // namespace
