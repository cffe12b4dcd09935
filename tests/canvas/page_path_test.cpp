// SPDX-License-Identifier: MIT
// Where page bitmaps are looked for: the order of places for every kind of
// path, and the page loader finding the file there.
#include "canvas/page_path.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/pm.h"
#include "canvas/canvas.h"
#include "canvas/page_background.h"
#include "presentation/reader.h"
#include "tests/support/bitmap_file.h"
#include "presentation/read_observer.h"

namespace {

namespace fs = std::filesystem;

// One row of the table below: the page path as written, the path of the presentation, and the
// places to try, first one first.
struct CandidateCase {
  const char* page;
  const char* presentation;
  std::vector<std::string> expected;
};

// Paths are joined as text, with no tidying: "../p.bmp" beside "/home/u/t.tvx" stays
// "/home/u/../p.bmp", and blanks are kept. An absolute page path, an empty one, or a presentation
// path without a folder gives a single candidate.
const CandidateCase kCandidateCases[] = {
    {"tour-page.bmp",
     "/usr/share/tavolux/examples/tour.tvx",
     {"/usr/share/tavolux/examples/tour-page.bmp", "tour-page.bmp"}},
    {"pics/p.bmp", "talks/a.tvx", {"talks/pics/p.bmp", "pics/p.bmp"}},
    {"../p.bmp", "/home/u/t.tvx", {"/home/u/../p.bmp", "../p.bmp"}},
    {"/abs/p.bmp", "/home/u/t.tvx", {"/abs/p.bmp"}},
    {"p.bmp", "t.tvx", {"p.bmp"}},
    {"p.bmp", "", {"p.bmp"}},
    {"", "/home/u/t.tvx", {""}},
    {" p .bmp ", "/a b/t.tvx", {"/a b/ p .bmp ", " p .bmp "}},
};

TEST(PageBitmapCandidates, BesideThePresentationThenAsWritten) {
  for (const CandidateCase& c : kCandidateCases) {
    SCOPED_TRACE(std::string(c.page) + " of " + c.presentation);
    EXPECT_EQ(PageBitmapCandidates(c.page, c.presentation), c.expected);
  }
}

// A folder for the presentation, another one as the current directory.
class PagePathTest : public testing::Test {
 protected:
  static void SetUpTestSuite() { CreateCanvas(NULLHANDLE); }

  void SetUp() override {
    // PageBackground outlives each test, so a page left by the one before must not count as loaded
    // here.
    PageBackground.loaded = 0;
    std::string pattern = (fs::temp_directory_path() / "tavolux-pagepath-XXXXXX").string();
    // mkdtemp writes the folder's real name over the X's in place, so pattern must be a writable
    // string.
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    root_ = pattern;
    fs::create_directories(root_ / "talk");
    fs::create_directories(root_ / "elsewhere");
    before_ = fs::current_path();
    fs::current_path(root_ / "elsewhere");
  }

  void TearDown() override {
    // The current directory belongs to the whole process: go back before the folder is deleted, or
    // the next SetUp would ask for a directory that is gone.
    fs::current_path(before_);
    std::error_code ignored;
    fs::remove_all(root_, ignored);
  }

  // A plain bitmap of the given width, so the size tells which file loaded.
  void WriteBitmap(const fs::path& path, std::int32_t width) {
    bmpfile::Image image{width, 3, 4, {}, {}};
    // Pels of 4 bits can index 16 colours, so the palette gets 16 entries.
    for (int i = 0; i < 16; ++i) image.palette.push_back(0x000000);
    image.pels.assign(static_cast<std::size_t>(width) * 3, 0);
    bmpfile::WriteFile(path, bmpfile::Encode(image, {}));
  }

  // Only the last test writes this file; the others pass its path for the folder alone.
  std::string Presentation() const { return (root_ / "talk" / "talk.tvx").string(); }

  fs::path root_;
  fs::path before_;
  MessageRecorder recorder_;
};

TEST_F(PagePathTest, TheFileBesideThePresentationComesFirst) {
  WriteBitmap(root_ / "talk" / "page.bmp", 7);
  WriteBitmap(root_ / "elsewhere" / "page.bmp", 9);
  EXPECT_EQ(LoadPageBackground(PageBackground.ps, "page.bmp", Presentation()), 1);
  EXPECT_EQ(PageBackground.loaded, 1);
  // maxX is the width less one: 6 means the file 7 wide beside the presentation, where 8 would
  // mean the other.
  EXPECT_EQ(PageBackground.maxX, 6);
}

TEST_F(PagePathTest, AFileOnlyInTheCurrentDirectoryStillLoads) {
  WriteBitmap(root_ / "elsewhere" / "page.bmp", 9);
  // A folder of that name beside the presentation is no bitmap file.
  fs::create_directories(root_ / "talk" / "folder.bmp");
  WriteBitmap(root_ / "elsewhere" / "folder.bmp", 11);
  EXPECT_EQ(LoadPageBackground(PageBackground.ps, "page.bmp", Presentation()), 1);
  EXPECT_EQ(PageBackground.maxX, 8);
  EXPECT_EQ(LoadPageBackground(PageBackground.ps, "folder.bmp", Presentation()), 1);
  EXPECT_EQ(PageBackground.maxX, 10);
}

TEST_F(PagePathTest, AnAbsolutePathIsUsedAsItIs) {
  const fs::path absolute = root_ / "elsewhere" / "page.bmp";
  WriteBitmap(absolute, 5);
  // This is where the file would be found if the absolute path were wrongly joined to the
  // presentation's folder; its width of 6 would show as maxX 5.
  const fs::path mirrored = root_ / "talk" / absolute.relative_path();
  fs::create_directories(mirrored.parent_path());
  WriteBitmap(mirrored, 6);
  LoadPageBackground(PageBackground.ps, absolute.c_str(), Presentation());
  EXPECT_EQ(PageBackground.maxX, 4);
}

TEST_F(PagePathTest, TheMessageQuotesThePathAsWritten) {
  {
    // The inner block closes the stream, so the text is on disk before the presentation is read.
    std::ofstream file(Presentation(), std::ios::binary);
    file << "page pics/missing.bmp\nsheet 1\n";
  }
  // A missing bitmap does not fail the load: it still returns 1, and the loss shows only in the
  // message and in loaded.
  ASSERT_EQ(LoadPresentation(Presentation().c_str(), recorder_), 1);
  EXPECT_EQ(recorder_.texts(),
            std::vector<std::string>{"Cannot access bitmap file 'pics/missing.bmp'"});
  EXPECT_EQ(PageBackground.loaded, 0);
}

}  // namespace
