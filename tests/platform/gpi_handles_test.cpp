// SPDX-License-Identifier: MIT
// Device contexts, presentation spaces, bitmap selection and bad handles.
#include <vector>
#include <gtest/gtest.h>

#include "platform/devfonts/registry.h"
#include "tests/platform/gpi_test_util.h"

namespace {

using gpitest::MakeBlankPS;
using gpitest::MakePS;

TEST(GpiHandles, MemoryContextReportsDisplayFontResolution) {
  const HDC dc = DevOpenDC(0, OD_MEMORY, "*", 0, nullptr, 0);
  ASSERT_NE(dc, 0u);
  const HPS ps = GpiCreatePS(0, dc, nullptr, PU_PELS | GPIT_MICRO | GPIA_ASSOC);
  ASSERT_NE(ps, 0u);
  EXPECT_EQ(GpiQueryDevice(ps), dc);

  LONG horizontal = 0, vertical = 0;
  EXPECT_TRUE(DevQueryCaps(GpiQueryDevice(ps), CAPS_HORIZONTAL_FONT_RES, 1, &horizontal));
  EXPECT_TRUE(DevQueryCaps(GpiQueryDevice(ps), CAPS_VERTICAL_FONT_RES, 1, &vertical));
  EXPECT_EQ(horizontal, pm::kDisplayFontResolution);
  EXPECT_EQ(vertical, pm::kDisplayFontResolution);

  // A count of 2 reads consecutive capabilities from the starting one, so the vertical resolution
  // must directly follow the horizontal one. The literal 100 pins down the value that the named
  // constant stands for above.
  LONG both[2] = {0, 0};
  EXPECT_TRUE(DevQueryCaps(dc, CAPS_HORIZONTAL_FONT_RES, 2, both));
  EXPECT_EQ(both[0], 100);
  EXPECT_EQ(both[1], 100);
}

TEST(GpiHandles, CapsQueriesOutsideWhatTheDeviceKnowsFail) {
  const HDC dc = DevOpenDC(0, OD_MEMORY, "*", 0, nullptr, 0);
  struct Case {
    HDC dc;
    LONG start;
    LONG count;
  };
  const Case cases[] = {
      {0, CAPS_HORIZONTAL_FONT_RES, 1},           // no context
      {dc + 12345, CAPS_HORIZONTAL_FONT_RES, 1},  // unknown context
      {dc, 0, 1},                                 // a cap not provided
      {dc, CAPS_VERTICAL_FONT_RES, 2},            // runs past the known caps
      {dc, CAPS_HORIZONTAL_FONT_RES, 0},          // nothing asked
  };
  for (const Case& c : cases) {
    // Four places are more than the largest count asked for, so a query that wrongly succeeded
    // would still write inside the array.
    LONG values[4] = {-7, -7, -7, -7};
    EXPECT_FALSE(DevQueryCaps(c.dc, c.start, c.count, values)) << c.start << " " << c.count;
  }
  EXPECT_FALSE(DevQueryCaps(dc, CAPS_HORIZONTAL_FONT_RES, 1, nullptr));
}

TEST(GpiHandles, OnlyMemoryContextsAndKnownContextsMakeHandles) {
  EXPECT_EQ(DevOpenDC(0, 5, "*", 0, nullptr, 0), 0u);
  EXPECT_EQ(GpiCreatePS(0, 0, nullptr, PU_PELS | GPIT_MICRO | GPIA_ASSOC), 0u);
  // A presentation space handle is not a device context handle.
  const HPS ps = MakePS();
  // The compiler accepts one kind of handle where another is wanted, so the look-ups themselves
  // must tell the kinds apart. The following checks ask the context and bitmap look-ups about the
  // same handle.
  EXPECT_EQ(GpiCreatePS(0, ps, nullptr, PU_PELS | GPIT_MICRO | GPIA_ASSOC), 0u);
  EXPECT_EQ(pm::LookUpDC(ps), nullptr);
  EXPECT_EQ(pm::LookUpBitmap(ps), nullptr);
}

TEST(GpiHandles, NewPresentationSpaceHasTheDefaultAttributes) {
  const HPS ps = MakePS();
  const pm::PresentationSpace* record = pm::LookUpPS(ps);
  ASSERT_NE(record, nullptr);
  EXPECT_EQ(GpiQueryColor(ps), CLR_NEUTRAL);
  // Starting from (-1, -1) shows that the query really writes the zeros and did not just leave the
  // variable alone.
  POINTL position{-1, -1};
  EXPECT_TRUE(GpiQueryCurrentPosition(ps, &position));
  EXPECT_EQ(position.x, 0);
  EXPECT_EQ(position.y, 0);
  EXPECT_EQ(record->charSet, LCID_DEFAULT);
  EXPECT_EQ(record->charBox.cx, MAKEFIXED(12, 0));
  // The character box is held in fixed point, so 12 pels are stored as 12 * 65536. The shear below
  // is a plain vector, and (0, 1) stands for upright characters.
  EXPECT_EQ(record->charBox.cy, MAKEFIXED(12, 0));
  EXPECT_EQ(record->charShear.x, 0);
  EXPECT_EQ(record->charShear.y, 1);
  EXPECT_EQ(record->codePage, 850u);
  // No bitmap comes with a new space. Until GpiSetBitmap is called, SelectedBitmap gives null, and
  // callers have to check for it.
  EXPECT_EQ(record->bitmap, 0u);
  EXPECT_EQ(pm::SelectedBitmap(ps), nullptr);
}

TEST(GpiHandles, SetBitmapReturnsThePreviousSelection) {
  const HPS ps = MakePS();
  // The short header form: its own size of 12 bytes, then width 8, height 4, one plane and 4 bits
  // per pel. The size field comes first and tells the forms apart, which matters because the cast
  // pointer has just these 12 bytes behind it, fewer than the longer type would suggest.
  BITMAPINFOHEADER header{12, 8, 4, 1, 4};
  const auto* h = reinterpret_cast<const BITMAPINFOHEADER2*>(&header);
  const HBITMAP first = GpiCreateBitmap(ps, h, 0, nullptr, nullptr);
  const HBITMAP second = GpiCreateBitmap(ps, h, 0, nullptr, nullptr);
  ASSERT_NE(first, 0u);
  ASSERT_NE(second, 0u);
  ASSERT_NE(first, second);

  // The return value is the earlier selection: 0 for the first call, then first, then second when
  // 0 clears the selection.
  EXPECT_EQ(GpiSetBitmap(ps, first), 0u);
  EXPECT_EQ(pm::SelectedBitmap(ps), pm::LookUpBitmap(first));
  EXPECT_EQ(GpiSetBitmap(ps, second), first);
  EXPECT_EQ(GpiSetBitmap(ps, 0), second);
  EXPECT_EQ(pm::SelectedBitmap(ps), nullptr);
  // An unknown bitmap is refused and leaves the selection alone.
  GpiSetBitmap(ps, first);
  // A refusal also returns 0, the same as a successful call on a space that had no bitmap. The
  // return value alone is therefore ambiguous, and the next check looks at the selection itself.
  EXPECT_EQ(GpiSetBitmap(ps, ps), 0u);
  EXPECT_EQ(pm::SelectedBitmap(ps), pm::LookUpBitmap(first));
}

TEST(GpiHandles, OnlyABitmapThatNoSpaceHoldsIsDeleted) {
  const HPS ps = MakePS();
  BITMAPINFOHEADER header{12, 8, 4, 1, 4};
  const auto* h = reinterpret_cast<const BITMAPINFOHEADER2*>(&header);
  const HBITMAP kept = GpiCreateBitmap(ps, h, 0, nullptr, nullptr);
  const HBITMAP dropped = GpiCreateBitmap(ps, h, 0, nullptr, nullptr);
  GpiSetBitmap(ps, dropped);
  EXPECT_FALSE(GpiDeleteBitmap(dropped)) << "a selected bitmap stays";
  EXPECT_NE(pm::LookUpBitmap(dropped), nullptr);

  // Selecting another bitmap is what releases the earlier one; after this the same delete call
  // that just failed succeeds.
  GpiSetBitmap(ps, kept);
  EXPECT_TRUE(GpiDeleteBitmap(dropped));
  EXPECT_EQ(pm::LookUpBitmap(dropped), nullptr);
  EXPECT_FALSE(GpiDeleteBitmap(dropped)) << "deleted once only";
  EXPECT_EQ(GpiSetBitmap(ps, dropped), 0u) << "a deleted bitmap cannot be selected";
  EXPECT_EQ(pm::SelectedBitmap(ps), pm::LookUpBitmap(kept));
  EXPECT_FALSE(GpiDeleteBitmap(0));
  EXPECT_FALSE(GpiDeleteBitmap(ps));
}

// A presentation space that ends lets its bitmap go (which may then be
// deleted) and names nothing after; its context closes only once no space
// uses it; each ended place is taken again, so the live counts go back.
TEST(GpiHandles, EndedSpacesAndContextsNameNothingAndFreeTheirPlaces) {
  // Other tests may have left handles live in the same process, so the counts are compared with
  // this starting point and not with zero.
  const pm::LiveHandles before = pm::CountLiveHandles();
  const HDC dc = DevOpenDC(0, OD_MEMORY, "*", 0, nullptr, 0);
  const HPS ps = GpiCreatePS(0, dc, nullptr, PU_PELS | GPIT_MICRO | GPIA_ASSOC);
  BITMAPINFOHEADER header{12, 8, 4, 1, 4};
  const HBITMAP bitmap =
      GpiCreateBitmap(ps, reinterpret_cast<const BITMAPINFOHEADER2*>(&header), 0, nullptr, nullptr);
  GpiSetBitmap(ps, bitmap);
  EXPECT_EQ(pm::CountLiveHandles().presentationSpaces, before.presentationSpaces + 1);
  // The order of teardown matters: the space must end before its context can close. The same call
  // succeeds further down, once GpiDestroyPS has run.
  EXPECT_FALSE(DevCloseDC(dc)) << "a context a space uses stays";
  EXPECT_TRUE(GpiDestroyPS(ps));
  EXPECT_EQ(pm::LookUpPS(ps), nullptr);
  EXPECT_FALSE(GpiDestroyPS(ps)) << "ended once only";
  EXPECT_EQ(GpiSetBitmap(ps, bitmap), 0u);
  EXPECT_TRUE(GpiDeleteBitmap(bitmap)) << "the ended space still held its bitmap";
  EXPECT_TRUE(DevCloseDC(dc));
  EXPECT_EQ(pm::LookUpDC(dc), nullptr);
  EXPECT_FALSE(DevCloseDC(dc));
  // The closed context's handle must not serve to make a new space. This comes before the final
  // count, so a space made by mistake would also upset the totals.
  EXPECT_EQ(GpiCreatePS(0, dc, nullptr, PU_PELS | GPIT_MICRO | GPIA_ASSOC), 0u);
  const pm::LiveHandles after = pm::CountLiveHandles();
  EXPECT_EQ(after.dcs, before.dcs);
  EXPECT_EQ(after.presentationSpaces, before.presentationSpaces);
  EXPECT_EQ(after.bitmaps, before.bitmaps);
}

// Handles carry more than a table position: the low 20 bits name the place and stay the same here,
// while the remaining bits must change so that an old handle does not find the new bitmap in that
// place.
TEST(GpiHandles, ADeletedBitmapsPlaceIsTakenAgainUnderANewHandle) {
  const HPS ps = MakePS();
  BITMAPINFOHEADER header{12, 8, 4, 1, 4};
  const auto* h = reinterpret_cast<const BITMAPINFOHEADER2*>(&header);
  const HBITMAP first = GpiCreateBitmap(ps, h, 0, nullptr, nullptr);
  std::vector<HBITMAP> earlier{first};
  HBITMAP current = first;
  // A page bitmap made and deleted on every reload: each new bitmap takes the
  // place of the one deleted, and no earlier handle names it.
  for (int reload = 0; reload < 300; ++reload) {
    // The deletion comes first so that its place is free when the next bitmap is made; creating
    // first would need a second place.
    ASSERT_TRUE(GpiDeleteBitmap(current));
    // The pointer h refers to this same header, so the next creation sees the new width. Widths
    // cycle from 1 to 50: reload 49 gives 50 and reload 50 gives 1 again, which shows that the
    // record is really refilled.
    header.cx = static_cast<USHORT>(reload % 50 + 1);
    current = GpiCreateBitmap(ps, h, 0, nullptr, nullptr);
    ASSERT_NE(current, 0u);
    EXPECT_EQ(current & 0xFFFFF, first & 0xFFFFF) << "the same place in the table";
    ASSERT_NE(pm::LookUpBitmap(current), nullptr);
    EXPECT_EQ(pm::LookUpBitmap(current)->width, reload % 50 + 1);
    // The handles of the last 255 deletions name nothing.
    for (std::size_t back = 1; back <= 255 && back <= earlier.size(); ++back)
      ASSERT_EQ(pm::LookUpBitmap(earlier[earlier.size() - back]), nullptr) << reload << " " << back;
    // Added only after the look-ups above, because the current bitmap is still alive and its
    // handle would rightly be found. During those checks the list holds deleted handles alone.
    earlier.push_back(current);
  }
}

TEST(GpiHandles, AddedBitmapsAreFoundByTheirHandle) {
  pm::Bitmap bitmap;
  bitmap.width = 3;
  bitmap.height = 2;
  bitmap.bitCount = 24;
  // Six pels for 3 x 2, stored as colours because the depth is 24 bits. AddBitmap takes the record
  // by move, so the local one is not used afterwards.
  bitmap.rgb.assign(6, 0x123456);
  const HBITMAP handle = pm::AddBitmap(std::move(bitmap));
  ASSERT_NE(handle, 0u);
  const pm::Bitmap* found = pm::LookUpBitmap(handle);
  ASSERT_NE(found, nullptr);
  EXPECT_EQ(found->width, 3);
  EXPECT_EQ(found->rgb[5], 0x123456u);
  // Records stay where they are while more are added.
  for (int i = 0; i < 100; ++i) gpitest::MakeBlankPS(2, 2, 1);
  // The pointer itself must be unchanged, not just the contents: callers keep the result of
  // LookUpBitmap or SelectedBitmap while they make further bitmaps.
  EXPECT_EQ(pm::LookUpBitmap(handle), found);
}

// Every call given handle 0, an unknown handle or a handle of another kind
// fails quietly.
TEST(GpiHandles, BadHandlesFailWithoutCrashing) {
  const HPS good = MakeBlankPS(4, 4, 4);
  const HBITMAP bitmapOfGood = pm::LookUpPS(good)->bitmap;
  // The third value is a live handle of the wrong kind, and the last lies far from the good one.
  // An implementation that only checked for 0 would fail on the others.
  const LHANDLE bad[] = {0, 0xFFFFFFFF, bitmapOfGood, good + 100000};
  const POINTL points[3] = {{0, 0}, {3, 3}, {0, 0}};
  SIZEL size{};
  POINTL at{};
  BITMAPINFOHEADER header{12, 2, 2, 1, 4};
  for (LHANDLE h : bad) {
    SCOPED_TRACE(h);
    EXPECT_EQ(pm::LookUpPS(h), nullptr);
    EXPECT_EQ(GpiQueryDevice(h), 0u);
    EXPECT_EQ(GpiSetBitmap(h, bitmapOfGood), 0u);
    EXPECT_FALSE(GpiSetColor(h, CLR_RED));
    EXPECT_FALSE(GpiMove(h, &at));
    EXPECT_FALSE(GpiQueryCurrentPosition(h, &at));
    EXPECT_EQ(GpiFullArc(h, DRO_FILL, MAKEFIXED(2, 0)), GPI_ERROR);
    EXPECT_FALSE(GpiErase(h));
    // The bad handle is tried as target and then as source, since either may be wrong alone. The
    // points give the two target corners and then the source corner.
    EXPECT_EQ(GpiBitBlt(h, good, 3, points, ROP_SRCCOPY, BBO_OR), GPI_ERROR);
    EXPECT_EQ(GpiBitBlt(good, h, 3, points, ROP_SRCCOPY, BBO_OR), GPI_ERROR);
    EXPECT_EQ(GpiQueryPel(h, &at), GPI_ALTERROR);
    EXPECT_EQ(GpiQueryPelRGB(h, &at), -1);
    EXPECT_FALSE(GpiQueryBitmapSize(h, &size));
    // The path can be written and the scale is valid, so a failure here comes from the handle.
    EXPECT_FALSE(GpiSaveBitmapPNG(h, "/dev/null", 1));
    EXPECT_EQ(GpiCreateBitmap(h, reinterpret_cast<const BITMAPINFOHEADER2*>(&header), 0, nullptr,
                              nullptr),
              0u);
  }
  // Null pointers are refused too.
  EXPECT_FALSE(GpiMove(good, nullptr));
  EXPECT_EQ(GpiQueryPel(good, nullptr), GPI_ALTERROR);
  EXPECT_FALSE(GpiQueryBitmapSize(good, nullptr));
  EXPECT_EQ(GpiBitBlt(good, good, 3, nullptr, ROP_SRCCOPY, BBO_OR), GPI_ERROR);
  EXPECT_EQ(GpiCreateBitmap(good, nullptr, 0, nullptr, nullptr), 0u);
}

// Without a bitmap, drawing calls succeed and do nothing, while calls that must hand back pels or
// a size fail. A blit follows the same split: a target without a bitmap is accepted, a source
// without one is an error.
TEST(GpiHandles, PresentationSpaceWithoutBitmapDrawsNothingAndReadsNothing) {
  const HPS ps = MakePS();
  const POINTL at{1, 1};
  EXPECT_TRUE(GpiMove(ps, &at));
  EXPECT_EQ(GpiFullArc(ps, DRO_FILL, MAKEFIXED(3, 0)), GPI_OK);
  EXPECT_TRUE(GpiErase(ps));
  EXPECT_EQ(GpiQueryPel(ps, &at), GPI_ALTERROR);
  SIZEL size{};
  EXPECT_FALSE(GpiQueryBitmapSize(ps, &size));
  const HPS source = MakeBlankPS(4, 4, 4);
  EXPECT_EQ(gpitest::Blit(ps, source, {0, 0}, {3, 3}, {0, 0}), GPI_OK);
  // A source without a bitmap has nothing to give.
  EXPECT_EQ(gpitest::Blit(source, ps, {0, 0}, {3, 3}, {0, 0}), GPI_ERROR);
}

}  // namespace
