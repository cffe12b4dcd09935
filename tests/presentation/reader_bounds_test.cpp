// What no file can make the reader do: show a message too large to come up,
// hold an argument or a file of any size, or ask the user the same thing
// again and again within one load.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include "presentation/entry_reader.h"
#include "presentation/model.h"
#include "presentation/reader.h"
#include "support.h"

namespace {

using ReaderBoundsTest = PresentationTest;

// A word that is no keyword is quoted whole up to 64 characters, and by its
// first 64 characters and "..." beyond that, however long it is.
TEST_F(ReaderBoundsTest, UnknownWordIsQuotedInPartWhenLong) {
  struct QuoteCase {
    std::size_t length;
    std::string quoted;
  };
  const QuoteCase cases[] = {
      {11, std::string(11, 'w')},
      {64, std::string(64, 'w')},
      {65, std::string(64, 'w') + "..."},
      {10'000'000, std::string(64, 'w') + "..."},
  };
  for (const QuoteCase& c : cases) {
    SCOPED_TRACE(c.length);
    ClearShownMessages();
    const std::string path = WriteFile("word.tvx", "sheet 1\n" + std::string(c.length, 'w') + " x\n");
    EXPECT_EQ(Load(path), 0);
    EXPECT_EQ(ShownTexts(),
              std::vector<std::string>{"Fout in presentatie bestand. (" + c.quoted + ")"});
  }
}

// An argument is kept up to the bound; the rest of it is skipped and the
// entries after it are read.
TEST_F(ReaderBoundsTest, ArgumentsAreKeptUpToTheBound) {
  const std::string longTitle(2 * kMaxEntryText, 't');
  const std::string longLine(20 * kMaxEntryText, 'l');
  const std::string path = WriteFile(
      "long.tvx", "title " + longTitle + "\nsheet 1\nline " + longLine + "\nline short\n");
  ASSERT_EQ(Load(path), 1);
  ASSERT_TRUE(presentation.title.has_value());
  EXPECT_EQ(*presentation.title, longTitle.substr(0, kMaxEntryText));
  ASSERT_NE(presentation.sheets, nullptr);
  const std::vector<const Line*> lines = LinesOf(*presentation.sheets);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0]->text, longLine.substr(0, kMaxEntryText));
  EXPECT_EQ(lines[1]->text, "short");
  EXPECT_TRUE(ShownTexts().empty());
}

// A file larger than a presentation may be is refused at once with the
// read-error message, and the presentation read before stays as it was.
TEST_F(ReaderBoundsTest, FileLargerThanTheBoundIsRefusedAndChangesNothing) {
  ASSERT_EQ(Load(WriteFile("small.tvx", "size 300,200\nsheet 5\nline kept\n")),
            1);
  const Sheet* before = presentation.sheets;
  const std::string large = WriteFile("large.tvx", "sheet 1\nline a\n");
  // Sparse: the file claims its size without taking the disk.
  ASSERT_EQ(::truncate(large.c_str(), static_cast<off_t>(kMaxPresentationBytes + 1)), 0)
      << std::strerror(errno);
  EXPECT_EQ(Load(large), 0);
  EXPECT_EQ(ShownTexts(), std::vector<std::string>{"Fout in presentatie bestand. (" +
                                                   std::string(std::strerror(EFBIG)) + ")"});
  EXPECT_EQ(presentation.sheets, before);
  EXPECT_EQ(presentation.width, 300);
  ASSERT_NE(before, nullptr);
  EXPECT_EQ(before->lines->text, "kept");

}

// Within one load a message already shown is not shown again; a later load
// shows it anew.
TEST_F(ReaderBoundsTest, AMessageIsShownOncePerLoad) {
  std::string manyMissing;
  for (int i = 0; i < 1000; ++i) manyMissing += "page missing.bmp\n";
  std::string twoMissing;
  for (int i = 0; i < 10; ++i) twoMissing += i % 2 == 0 ? "page one.bmp\n" : "page two.bmp\n";
  const std::string many = WriteFile("many.tvx", manyMissing + "sheet 1\nline a\n");
  const std::string two = WriteFile("two.tvx", twoMissing + "sheet 1\n");

  EXPECT_EQ(Load(many), 1);
  EXPECT_EQ(ShownTexts(), std::vector<std::string>{"Cannot access bitmap file 'missing.bmp'"});
  EXPECT_EQ(Load(two), 1);
  EXPECT_EQ(Load(many), 1);
  EXPECT_EQ(ShownTexts(), (std::vector<std::string>{"Cannot access bitmap file 'missing.bmp'",
                                                    "Cannot access bitmap file 'one.bmp'",
                                                    "Cannot access bitmap file 'two.bmp'",
                                                    "Cannot access bitmap file 'missing.bmp'"}));
}

}  // namespace
