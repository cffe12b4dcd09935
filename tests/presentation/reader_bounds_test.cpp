// SPDX-License-Identifier: MIT
// What no file can make the reader do: show a message too large to come up,
// hold an argument or a file of any size, or ask the user about page bitmaps
// more than once within one load.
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
#include "tests/support/bitmap_file.h"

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
    const std::string path =
        WriteFile("word.tvx", "sheet 1\n" + std::string(c.length, 'w') + " x\n");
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
  ASSERT_EQ(Load(WriteFile("small.tvx", "size 300,200\nsheet 5\nline kept\n")), 1);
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

// The page bitmaps that cannot be used make one message per load, told once
// every entry is read: the first file named and how many other files there
// were, each counted once. A later load tells its own anew.
TEST_F(ReaderBoundsTest, UnusablePageBitmapsMakeOneMessagePerLoad) {
  auto pages = [](int count, auto nameOf) {
    std::string entries;
    for (int i = 0; i < count; ++i) entries += "page " + nameOf(i) + "\n";
    return entries;
  };
  auto numbered = [](int i) { return "missing-" + std::to_string(i) + ".bmp"; };
  bmpfile::WriteFile(directory_ / "good.bmp", bmpfile::Encode(bmpfile::SmallImage(4)));
  const std::string good = (directory_ / "good.bmp").string();
  struct Case {
    const char* name;
    std::string entries;
    int result;
    std::vector<std::string> told;
  };
  // clang-format off
  const Case cases[] = {
      {"one missing file", pages(1, numbered) + "sheet 1\n", 1,
       {"Cannot access bitmap file 'missing-0.bmp'"}},
      {"two missing files", pages(2, numbered) + "sheet 1\n", 1,
       {"Cannot access bitmap file 'missing-0.bmp' and 1 more"}},
      {"a thousand missing files", pages(1000, numbered) + "sheet 1\nline a\n", 1,
       {"Cannot access bitmap file 'missing-0.bmp' and 999 more"}},
      {"the same name twice", "page twice.bmp\nsheet 1\npage twice.bmp\n", 1,
       {"Cannot access bitmap file 'twice.bmp'"}},
      {"a name again after others",
       pages(6, [](int i) { return std::string(i % 2 == 0 ? "one.bmp" : "two.bmp"); }), 1,
       {"Cannot access bitmap file 'one.bmp' and 1 more"}},
      {"a good page between", "page first.bmp\npage " + good + "\npage last.bmp\nsheet 1\n", 1,
       {"Cannot access bitmap file 'first.bmp' and 1 more"}},
      {"only good pages", "page " + good + "\npage " + good + "\nsheet 1\n", 1, {}},
      {"the reading stops at a word that is no keyword",
       pages(3, numbered) + "sheet 1\nbogus\npage after.bmp\n", 0,
       {"Cannot access bitmap file 'missing-0.bmp' and 2 more",
        "Fout in presentatie bestand. (bogus)"}},
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = WriteFile("pages.tvx", c.entries);
    for (int load = 0; load < 2; ++load) {
      ClearShownMessages();
      EXPECT_EQ(Load(path), c.result);
      EXPECT_EQ(ShownTexts(), c.told);
    }
  }
}

}  // namespace
