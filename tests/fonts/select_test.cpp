// SPDX-License-Identifier: MIT
// Selecting cache entries on the installed fonts: character set, box and
// shear, and what happens past the platform's last local identifier.
#include <gtest/gtest.h>

#include <set>

#include "fonts/fonts.h"
#include "tests/fonts/font_test_util.h"

namespace fonts_test {
namespace {

// The tests take entries from the font cache with ObtainFont, make one current with SelectFont and
// read the character set, box and shear back from the presentation space. SetUp first clears the
// font state through the base fixture and then scans the fonts, which has to succeed before an
// entry is asked for. The canvas is a member, so it exists before SetUp runs and each test gets a
// fresh one with its own box and shear. The last test also draws with every entry and counts the
// pels.
class SelectTest : public FontsTest {
 protected:
  void SetUp() override {
    FontsTest::SetUp();
    ASSERT_EQ(ScanFonts(canvas.ps), 1);
  }

  SIZEF Box() const {
    SIZEF box{};
    EXPECT_TRUE(GpiQueryCharBox(canvas.ps, &box));
    return box;
  }
  POINTL Shear() const {
    POINTL shear{};
    EXPECT_TRUE(GpiQueryCharShear(canvas.ps, &shear));
    return shear;
  }
  void ExpectBox(std::int32_t pels) const {
    const SIZEF box = Box();
    // The box is in 16.16 fixed point, so 30 pels read back as 30 * 65536 = 1966080, with no
    // fraction allowed.
    EXPECT_EQ(box.cx, MAKEFIXED(pels, 0));
    EXPECT_EQ(box.cy, MAKEFIXED(pels, 0));
  }
  void ExpectShear(LONG x, LONG y) const {
    const POINTL shear = Shear();
    EXPECT_EQ(shear.x, x);
    EXPECT_EQ(shear.y, y);
  }

  MemoryCanvas canvas;
};

TEST_F(SelectTest, ScaledEntrySetsBoxAndShear) {
  const FontEntry* italic = ObtainFont(canvas.ps, "Tms Rmn", 30, FATTR_SEL_ITALIC);
  const FontEntry* upright = ObtainFont(canvas.ps, "Tms Rmn", 30, 0);
  const FontEntry* small = ObtainFont(canvas.ps, "Tms Rmn", 13, 0);
  ASSERT_TRUE(italic && upright && small);
  ASSERT_EQ(italic->scaled, 1);

  ASSERT_EQ(SelectFont(canvas.ps, italic), 1);
  EXPECT_EQ(GpiQueryCharSet(canvas.ps), italic->lcid);
  ExpectBox(30);
  // A shear of (2, 4) leans the characters by 2 across for 4 up, a slope of one half.
  ExpectShear(2, 4);

  ASSERT_EQ(SelectFont(canvas.ps, upright), 1);
  ExpectBox(30);
  // The italic entry was current just before, so this holds only if selecting an upright entry
  // writes the shear too and doesn't leave (2, 4) behind.
  ExpectShear(0, 1);

  ASSERT_EQ(SelectFont(canvas.ps, small), 1);
  ExpectBox(13);
}

TEST_F(SelectTest, BitmapEntryLeavesBoxAndShear) {
  const FontEntry* italic = ObtainFont(canvas.ps, "Tms Rmn", 30, FATTR_SEL_ITALIC);
  const FontEntry* bitmap = ObtainFont(canvas.ps, "Tms Rmn", 12, 0);
  ASSERT_TRUE(italic && bitmap);
  ASSERT_EQ(bitmap->scaled, 0);

  ASSERT_EQ(SelectFont(canvas.ps, italic), 1);
  ASSERT_EQ(SelectFont(canvas.ps, bitmap), 1);
  EXPECT_EQ(GpiQueryCharSet(canvas.ps), bitmap->lcid);
  // The bitmap entry is a 12 point font, yet the box stays at the 30 of the italic entry: only the
  // character set changes.
  ExpectBox(30);
  ExpectShear(2, 4);
}

TEST_F(SelectTest, NoEntryOrAnUndefinedLcidChangesNothing) {
  const FontEntry* italic = ObtainFont(canvas.ps, "Helv", 30, FATTR_SEL_ITALIC);
  ASSERT_EQ(SelectFont(canvas.ps, italic), 1);

  // An entry whose lcid names no logical font of the presentation space.
  const FontEntry undefined{nullptr, 2, 20, 0, 1, 77};
  // Both elements need the same type for the list to be deduced, hence the cast of the null
  // pointer.
  for (const FontEntry* entry : {static_cast<const FontEntry*>(nullptr), &undefined}) {
    EXPECT_EQ(SelectFont(canvas.ps, entry), 0);
    EXPECT_EQ(GpiQueryCharSet(canvas.ps), italic->lcid);
    // The lcid has to be refused before the box or shear is touched, or the state would be half
    // changed.
    ExpectBox(30);
    ExpectShear(2, 4);
  }
}

// More distinct requests than the 254 local identifiers of the original
// platform: each one still gets a logical font of its own that selects and
// draws.
TEST_F(SelectTest, EveryEntrySelectsAndDrawsPastTheLastLcid) {
  // The pointers are kept while hundreds more entries are obtained and are read afterwards, so the
  // cache may not move its entries as it grows.
  std::vector<const FontEntry*> entries;
  for (std::uint16_t bits = 0; bits < 300; ++bits) {
    // Bitmap sizes first, so the bitmap fonts use up the identifiers.
    entries.push_back(ObtainFont(canvas.ps, "Helv", 12, bits));
  }
  for (const char* face : {"Courier", "Tms Rmn", "System Proportional", "System Monospaced"})
    entries.push_back(ObtainFont(canvas.ps, face, 17, 0));

  std::set<std::int32_t> bitmapLcids;
  int scaled = 0;
  for (const FontEntry* entry : entries) {
    ASSERT_NE(entry, nullptr);
    EXPECT_GE(entry->lcid, 1);
    if (entry->scaled == 0) {
      // Only bitmap entries must have an lcid of their own; scaled entries are merely counted.
      EXPECT_TRUE(bitmapLcids.insert(entry->lcid).second) << "shared bitmap lcid";
    } else {
      ++scaled;
    }
  }
  EXPECT_EQ(scaled, 4);
  EXPECT_EQ(bitmapLcids.size(), 300u);
  // 300 different numbers starting from 1 or higher must reach at least 300, so some entries lie
  // past 254.
  EXPECT_GT(*bitmapLcids.rbegin(), 254);

  for (const FontEntry* entry : entries) {
    // Erasing first makes sure the pels counted below come from this entry and not from the one
    // before.
    ASSERT_TRUE(GpiErase(canvas.ps));
    ASSERT_EQ(SelectFont(canvas.ps, entry), 1) << "typeBits " << entry->typeBits;
    const POINTL start{20, 100};
    GpiSetColor(canvas.ps, CLR_BLACK);
    GpiCharStringAt(canvas.ps, &start, 2, "Hx");
    int inked = 0;
    // The window of 42 by 35 pels starts just left of and below the start point (20, 100), so 1470
    // pels are read per entry and not the whole canvas.
    for (LONG x = 18; x < 60; ++x)
      for (LONG y = 95; y < 130; ++y) {
        const POINTL at{x, y};
        if (GpiQueryPel(canvas.ps, &at) != CLR_BACKGROUND) ++inked;
      }
    EXPECT_GT(inked, 10) << "lcid " << entry->lcid << " typeBits " << entry->typeBits;
  }
}

}  // namespace
}  // namespace fonts_test
