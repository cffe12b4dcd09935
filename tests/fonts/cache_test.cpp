// SPDX-License-Identifier: MIT
// The font cache on a synthetic registry: keys, lcids, bitmap and scaled
// entries, and the attributes that reach the text code.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "fonts/fonts.h"
#include "tests/fonts/fake_registry.h"
#include "tests/fonts/font_test_util.h"

namespace fonts_test {
namespace {

// Helv has bitmap fonts at every standard size; Tms Rmn has only its outline
// font, so every Tms Rmn request takes it.
std::vector<FakeFont> Catalogue() {
  return {DisplayBitmap("Helv", 80, 11),
          DisplayBitmap("Helv", 100, 12),
          DisplayBitmap("Helv", 120, 13),
          DisplayBitmap("Helv", 140, 14),
          DisplayBitmap("Helv", 180, 15),
          DisplayBitmap("Helv", 240, 16),
          Outline("Helv", 19),
          Outline("Tms Rmn", 29)};
}

class CacheTest : public FontsTest {
 protected:
  void SetUp() override {
    FontsTest::SetUp();
    auto registry = std::make_unique<FakeRegistry>(Catalogue());
    lookups = registry->lookups();
    pm::ReplacePublicFonts(std::move(registry));
    ASSERT_EQ(ScanFonts(canvas.ps), 1);
    lookups->matches.clear();
    lookups->outlineFaces.clear();
  }

  int CacheLength() const {
    int length = 0;
    for (const FontEntry* e = fontCache; e != nullptr; e = e->next) ++length;
    return length;
  }

  MemoryCanvas canvas;
  std::shared_ptr<FakeRegistry::Lookups> lookups;
};

TEST_F(CacheTest, FaceNamesMatchWithoutRegardToCase) {
  FontEntry* first = ObtainFont(canvas.ps, "Helv", 12, 0);
  ASSERT_NE(first, nullptr);
  const std::int32_t lcidAfterFirst = NextLcid();
  for (const char* spelling : {"HELV", "helv", "hElV", "Helv"})
    EXPECT_EQ(ObtainFont(canvas.ps, spelling, 12, 0), first) << spelling;
  EXPECT_EQ(NextLcid(), lcidAfterFirst);
  EXPECT_EQ(CacheLength(), 1);
}

TEST_F(CacheTest, UnknownFaceGivesNoEntryAndUsesNoLcid) {
  ObtainFont(canvas.ps, "Helv", 12, 0);
  const FontEntry* head = fontCache;
  const std::int32_t lcid = NextLcid();
  // Whole strings are compared; only A to Z fold.
  for (const char* name : {"Helvetica", "Helv ", " Helv", "Hel", "", "Tms_Rmn", "Courier New"}) {
    EXPECT_EQ(ObtainFont(canvas.ps, name, 12, 0), nullptr) << '"' << name << '"';
    EXPECT_EQ(fontCache, head);
    EXPECT_EQ(NextLcid(), lcid);
  }
}

TEST_F(CacheTest, EntryRecordsTheRequestAndGoesToTheFront) {
  const FontEntry* a = ObtainFont(canvas.ps, "helv", 12, FATTR_SEL_BOLD | FATTR_SEL_ITALIC);
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a->faceIndex, 2);
  EXPECT_EQ(a->point, 12);
  EXPECT_EQ(a->typeBits, FATTR_SEL_BOLD | FATTR_SEL_ITALIC);
  const FontEntry* b = ObtainFont(canvas.ps, "Tms Rmn", 40, 0);
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(b->faceIndex, 3);
  EXPECT_EQ(fontCache, b);
  EXPECT_EQ(b->next, a);
  EXPECT_EQ(a->next, nullptr);
}

TEST_F(CacheTest, BitmapEntriesGetLcidsOfTheirOwn) {
  const FontEntry* regular = ObtainFont(canvas.ps, "Helv", 12, 0);
  const FontEntry* bold = ObtainFont(canvas.ps, "Helv", 12, FATTR_SEL_BOLD);
  const FontEntry* underscored = ObtainFont(canvas.ps, "Helv", 12, FATTR_SEL_UNDERSCORE);
  ASSERT_NE(regular, nullptr);
  ASSERT_NE(bold, nullptr);
  ASSERT_NE(underscored, nullptr);
  EXPECT_EQ(regular->scaled, 0);
  EXPECT_EQ(bold->scaled, 0);
  EXPECT_EQ(regular->lcid, 1);
  EXPECT_EQ(bold->lcid, 2);
  EXPECT_EQ(underscored->lcid, 3);
  EXPECT_EQ(NextLcid(), 4);
  // The logical fonts were made from the catalogued font.
  EXPECT_EQ(std::count(lookups->matches.begin(), lookups->matches.end(), 13), 3);
}

// Which point sizes use a catalogued bitmap font.
struct PointCase {
  std::uint16_t point;
  bool bitmap;
};

void PrintTo(const PointCase& c, std::ostream* out) {
  *out << "point " << c.point << (c.bitmap ? ", bitmap" : ", outline");
}

class CachePointTest : public CacheTest, public ::testing::WithParamInterface<PointCase> {};

TEST_P(CachePointTest, OnlyStandardSizesUseBitmapFonts) {
  const PointCase c = GetParam();
  const FontEntry* entry = ObtainFont(canvas.ps, "Helv", c.point, 0);
  ASSERT_NE(entry, nullptr);
  EXPECT_EQ(entry->scaled, c.bitmap ? 0 : 1);
  EXPECT_EQ(entry->lcid, 1);
  EXPECT_EQ(NextLcid(), 2);
}

INSTANTIATE_TEST_SUITE_P(Points, CachePointTest,
                         ::testing::Values(PointCase{8, true}, PointCase{10, true},
                                           PointCase{12, true}, PointCase{14, true},
                                           PointCase{18, true}, PointCase{24, true},
                                           PointCase{11, false}, PointCase{0, false},
                                           PointCase{9, false}, PointCase{120, false},
                                           // 6560 x 10 wraps to 120 in 16 bits, not in 32
                                           PointCase{6560, false}));

TEST_F(CacheTest, ScaledEntriesOfOneFaceShareOneOutlineFont) {
  const FontEntry* p13 = ObtainFont(canvas.ps, "Tms Rmn", 13, 0);
  const FontEntry* p30 = ObtainFont(canvas.ps, "Tms Rmn", 30, 0);
  const FontEntry* p30italic = ObtainFont(canvas.ps, "Tms Rmn", 30, FATTR_SEL_ITALIC);
  // A standard size without a catalogued bitmap font takes the outline too.
  const FontEntry* p12 = ObtainFont(canvas.ps, "Tms Rmn", 12, FATTR_SEL_BOLD);
  for (const FontEntry* e : {p13, p30, p30italic, p12}) {
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->scaled, 1);
    EXPECT_EQ(e->lcid, 1);
  }
  EXPECT_NE(p30, p30italic);
  EXPECT_EQ(NextLcid(), 2);
  EXPECT_EQ(CacheLength(), 4);
}

TEST_F(CacheTest, BitmapAndScaledEntriesOfOneFaceInterleave) {
  const FontEntry* scaled13 = ObtainFont(canvas.ps, "Helv", 13, 0);
  const FontEntry* bitmap12 = ObtainFont(canvas.ps, "Helv", 12, 0);
  const FontEntry* scaled40 = ObtainFont(canvas.ps, "Helv", 40, 0);
  const FontEntry* tms = ObtainFont(canvas.ps, "Tms Rmn", 13, 0);
  ASSERT_TRUE(scaled13 && bitmap12 && scaled40 && tms);
  EXPECT_EQ(scaled13->lcid, 1);
  EXPECT_EQ(bitmap12->lcid, 2);
  EXPECT_EQ(scaled40->lcid, 1);
  EXPECT_EQ(tms->lcid, 3);
  EXPECT_EQ(NextLcid(), 4);
}

TEST_F(CacheTest, OutlineFontKeepsTheFirstCallersSpelling) {
  ASSERT_NE(ObtainFont(canvas.ps, "tms rmn", 13, 0), nullptr);
  ASSERT_NE(ObtainFont(canvas.ps, "TMS RMN", 30, FATTR_SEL_ITALIC), nullptr);
  ASSERT_NE(ObtainFont(canvas.ps, "Tms Rmn", 31, 0), nullptr);
  // The outline font was made under the name as first written, and the
  // later requests made no font of their own.
  ASSERT_FALSE(lookups->outlineFaces.empty());
  for (const std::string& face : lookups->outlineFaces) EXPECT_EQ(face, "tms rmn");
}

TEST_F(CacheTest, BitmapFontIsMadeUnderTheFaceListsSpelling) {
  const FontEntry* entry = ObtainFont(canvas.ps, "HELV", 10, 0);
  ASSERT_NE(entry, nullptr);
  EXPECT_EQ(entry->scaled, 0);
  EXPECT_EQ(lookups->matches, std::vector<LONG>{12});
  // Whatever else the text code looks up for it goes by that name too.
  for (const std::string& face : lookups->outlineFaces) EXPECT_EQ(face, "Helv");
}

TEST_F(CacheTest, AKnownRequestCallsNoPlatform) {
  ObtainFont(canvas.ps, "Helv", 12, 0);
  ObtainFont(canvas.ps, "Tms Rmn", 13, 0);
  lookups->matches.clear();
  lookups->outlineFaces.clear();
  ObtainFont(canvas.ps, "Helv", 12, 0);
  ObtainFont(canvas.ps, "tms rmn", 13, 0);
  EXPECT_TRUE(lookups->matches.empty());
  EXPECT_TRUE(lookups->outlineFaces.empty());
}

// Another presentation space draws an entry's text exactly as the canvas
// does once the entry is shared into it, and keeps its own current font.
TEST_F(CacheTest, SharedFontDrawsInAnotherPresentationSpaceAsInTheCanvas) {
  MemoryCanvas other;
  const FontEntry* bitmap = ObtainFont(canvas.ps, "Helv", 18, FATTR_SEL_BOLD);
  const FontEntry* outline = ObtainFont(canvas.ps, "Tms Rmn", 30, FATTR_SEL_ITALIC);
  ASSERT_NE(bitmap, nullptr);
  ASSERT_NE(outline, nullptr);
  ASSERT_NE(outline->scaled, 0);
  for (const FontEntry* entry : {bitmap, outline}) {
    SCOPED_TRACE(entry->point);
    EXPECT_EQ(SelectFont(other.ps, entry), 0) << "known before it was shared";
    const LONG before = GpiQueryCharSet(other.ps);
    EXPECT_EQ(ShareFont(other.ps, entry), 1);
    EXPECT_EQ(ShareFont(other.ps, entry), 1);
    EXPECT_EQ(GpiQueryCharSet(other.ps), before);
    GpiErase(canvas.ps);
    GpiErase(other.ps);
    for (const HPS ps : {canvas.ps, other.ps}) {
      ASSERT_EQ(SelectFont(ps, entry), 1);
      const POINTL at{20, 100};
      GpiCharStringAt(ps, &at, 5, "Bees!");
    }
    EXPECT_GT(canvas.InkedPels(), 0);
    for (LONG y = 0; y < 200; ++y)
      for (LONG x = 0; x < 300; ++x) {
        const POINTL at{x, y};
        ASSERT_EQ(GpiQueryPel(other.ps, &at), GpiQueryPel(canvas.ps, &at)) << x << "," << y;
      }
  }
  EXPECT_EQ(ShareFont(other.ps, nullptr), 0);
}

}  // namespace
}  // namespace fonts_test

namespace fonts_test {
namespace {

// The cache's search as a plain walk of its list from the front.
const FontEntry* WalkTheListFor(std::uint16_t faceIndex, std::uint16_t point,
                                std::uint16_t typeBits) {
  for (const FontEntry* e = fontCache; e != nullptr; e = e->next)
    if (e->faceIndex == faceIndex && e->point == point && e->typeBits == typeBits) return e;
  return nullptr;
}

// Many keys, requested in a scattered order and again and again: the index
// answers exactly what a walk of the list answers, the list keeps one entry
// per key with the newest at the front, and the scaled entries of a face
// share one lcid however far apart they were made.
TEST_F(CacheTest, IndexAnswersWhatAWalkOfTheListFinds) {
  constexpr std::uint16_t kTypes[] = {0, FATTR_SEL_BOLD, FATTR_SEL_ITALIC,
                                      FATTR_SEL_BOLD | FATTR_SEL_ITALIC};
  constexpr int kPoints = 293;  // 8 to 300: the six standard sizes and outline sizes
  constexpr int kKeys = 2 * kPoints * 4;
  std::vector<const FontEntry*> madeInOrder;
  for (int i = 0; i < 3 * kKeys; ++i) {
    const int key = (i * 7919) % kKeys;  // 7919 is prime to kKeys: every key comes up
    const char* face = key % 2 == 0 ? "Helv" : "tms rmn";
    const auto point = static_cast<std::uint16_t>(8 + (key / 2) % kPoints);
    const std::uint16_t bits = kTypes[key / (2 * kPoints)];
    const std::uint16_t faceIndex = key % 2 == 0 ? 2 : 3;
    const FontEntry* before = WalkTheListFor(faceIndex, point, bits);
    const FontEntry* entry = ObtainFont(canvas.ps, face, point, bits);
    ASSERT_NE(entry, nullptr);
    if (before != nullptr) {
      ASSERT_EQ(entry, before) << face << " " << point << " " << bits;
    } else {
      ASSERT_EQ(fontCache, entry) << "a new entry goes to the front";
      madeInOrder.push_back(entry);
    }
    ASSERT_EQ(WalkTheListFor(faceIndex, point, bits), entry);
  }
  ASSERT_EQ(static_cast<int>(madeInOrder.size()), kKeys);
  EXPECT_EQ(CacheLength(), kKeys);
  const FontEntry* e = fontCache;
  for (auto made = madeInOrder.rbegin(); made != madeInOrder.rend(); ++made, e = e->next)
    ASSERT_EQ(e, *made) << "the list holds the entries newest first";

  std::int32_t scaledLcid[kFaceCount] = {};
  for (const FontEntry* entry : madeInOrder) {
    if (entry->scaled == 0) continue;
    if (scaledLcid[entry->faceIndex] == 0) scaledLcid[entry->faceIndex] = entry->lcid;
    EXPECT_EQ(entry->lcid, scaledLcid[entry->faceIndex]);
  }
  EXPECT_NE(scaledLcid[2], 0);
  EXPECT_NE(scaledLcid[3], 0);
  EXPECT_NE(scaledLcid[2], scaledLcid[3]);
}

// Back at program start the index is empty too: an earlier entry is not
// handed out again.
TEST_F(CacheTest, ResetEmptiesTheIndexWithTheList) {
  ObtainFont(canvas.ps, "Tms Rmn", 30, 0);
  ObtainFont(canvas.ps, "Helv", 12, 0);
  ResetFontsForTesting();
  ASSERT_EQ(ScanFonts(canvas.ps), 1);
  const FontEntry* again = ObtainFont(canvas.ps, "Tms Rmn", 30, 0);
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(CacheLength(), 1);
  EXPECT_EQ(again->lcid, 1) << "the outline font is made anew, under the first lcid";
}

}  // namespace
}  // namespace fonts_test
