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
  // A 4 by 2 page bitmap of one colour.
  std::string Page(const char* name, std::uint32_t rgb) {
    bmpfile::Image image{4, 2, 24, {}, std::vector<std::uint32_t>(8, rgb)};
    const std::string path = PathIn(name);
    bmpfile::WriteFile(path, bmpfile::Encode(image));
    return path;
  }
  static std::uint32_t PagePel() {
    const POINTL at{1, 1};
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
  const std::string blue = Page("blue.bmp", 0x0000FF);
  const std::string good = WriteFile(
      "good.tvx", "title Good\nsize 320,240\npage " + red + "\nsheet 1\nline A\nsheet 2\nline B\n");
  const std::string other = "title Other\nsize 200,100\npage " + blue + "\nsheet 1\nline C\n";
  const KeptCase cases[] = {
      {"MistakePutBack", other + "shet 2\n", true, "Good", 320, 0xFF0000, 2},
      {"NoSheetPutBack", "title Empty\nsize 10,10\npage " + blue + "\n", true, "Good", 320, 0xFF0000, 2},
      {"NotFoundPutBack", "", true, "Good", 320, 0xFF0000, 2},
      {"GoodKept", other, false, "Other", 200, 0x0000FF, 1},
  };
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
    }
  }
}

}  // namespace
