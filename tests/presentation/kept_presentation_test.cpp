// SPDX-License-Identifier: MIT
// The presentation kept across a load: put back, the sheets, the title, the
// page size and the page bitmap (its pels) are those of before, and the
// load's records are gone; kept, the load's presentation stays.
#include <gtest/gtest.h>

#include "canvas/canvas.h"
#include "canvas/page_background.h"
#include "presentation/kept_presentation.h"
#include "presentation/record_store.h"
#include "tests/presentation/support.h"
#include "tests/support/bitmap_file.h"

namespace {

class KeptPresentationTest : public PresentationTest {
 protected:
  // A page bitmap of one colour, 4 by 2 pels unless told.
  std::string Page(const char* name, std::uint32_t rgb, std::int32_t width = 4,
                   std::int32_t height = 2) {
    bmpfile::Image image{width,
                         height,
                         24,
                         {},
                         std::vector<std::uint32_t>(static_cast<std::size_t>(width * height), rgb)};
    const std::string path = PathIn(name);
    bmpfile::WriteFile(path, bmpfile::Encode(image));
    return path;
  }
  static std::uint32_t PagePel() {
    const POINTL at{1, 0};
    return static_cast<std::uint32_t>(GpiQueryPelRGB(PageBackground.ps, &at)) & 0xFFFFFF;
  }
};

struct KeptCase {
  const char* name;
  std::string second;  // the file the load reads, after the good one
  bool putBack;        // the load's result is not wanted
  const char* title;   // the title afterwards
  std::int32_t width;  // the page width afterwards
  std::uint32_t pel;   // the page bitmap's pel afterwards
  std::size_t sheets;  // sheets kept in the records afterwards
};

TEST_F(KeptPresentationTest, PutBackRestoresAllOfItAndKeepKeepsTheLoad) {
  const std::string red = Page("red.bmp", 0xFF0000);
  // Smaller than the red one: drawn by the red one's record it would show
  // only a part of it.
  const std::string blue = Page("blue.bmp", 0x0000FF, 2, 1);
  const std::string good = WriteFile(
      "good.tvx", "title Good\nsize 320,240\npage " + red + "\nsheet 1\nline A\nsheet 2\nline B\n");
  const std::string other = "title Other\nsize 200,100\npage " + blue + "\nsheet 1\nline C\n";
  // clang-format off
  const KeptCase cases[] = {
      {"MistakePutBack", other + "shet 2\n", true, "Good", 320, 0xFF0000, 2},
      {"NoSheetPutBack", "title Empty\nsize 10,10\npage " + blue + "\n", true, "Good", 320, 0xFF0000, 2},
      {"NotFoundPutBack", "", true, "Good", 320, 0xFF0000, 2},
      {"GoodKept", other, false, "Other", 200, 0x0000FF, 1},
  };
  // clang-format on
  for (const KeptCase& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_EQ(Load(good), 1);
    ReleaseEarlierRecords();
    const Sheet* const before = presentation.sheets;
    ASSERT_EQ(PagePel(), 0xFF0000u);
    {
      KeptPresentation kept;
      const std::string second =
          c.second.empty() ? PathIn("missing.tvx") : WriteFile("second.tvx", c.second);
      Load(second);
      if (c.putBack)
        kept.PutBack();
      else
        kept.Keep();
    }
    ReleaseEarlierRecords();
    EXPECT_EQ(presentation.title.value_or(""), c.title);
    EXPECT_EQ(presentation.width, c.width);
    EXPECT_EQ(PageBackground.loaded, 1);
    EXPECT_EQ(PagePel(), c.pel);
    EXPECT_EQ(CountKeptRecords().sheets, c.sheets);
    if (c.putBack) {
      EXPECT_EQ(presentation.sheets, before);
      EXPECT_EQ(FirstSheetWithNumber(presentation, 2), before->next);
      // The page record is the bitmap put back's: the page shows all of it,
      // and a later load of the bitmap the failed load read reads it.
      EXPECT_EQ(PageBackground.source.path, red);
      DrawPageBackground(SheetCanvas.ps);
      const POINTL corner{3, 1};
      EXPECT_EQ(static_cast<std::uint32_t>(GpiQueryPelRGB(SheetCanvas.ps, &corner)) & 0xFFFFFF,
                0xFF0000u)
          << "the page shows only a part of the bitmap put back";
      ASSERT_EQ(Load(WriteFile("third.tvx", "size 200,100\npage " + blue + "\nsheet 1\nline D\n")),
                1);
      ReleaseEarlierRecords();
      EXPECT_EQ(PagePel(), 0x0000FFu) << "the load took the kept bitmap's pels for " << blue;
    }
  }
}

}  // namespace
