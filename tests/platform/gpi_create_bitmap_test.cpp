// SPDX-License-Identifier: MIT
// Creating bitmaps: blank ones, and ones with pels and colour table from
// the blocks of a bitmap file, in the 12-byte and the 40-byte header forms.
#include <gtest/gtest.h>

#include <string>

#include "platform/bitmap_image.h"

#include "tests/platform/gpi_test_util.h"

namespace {

using gpitest::Form;
using gpitest::HeaderBlock;
using gpitest::LoadPS;
using gpitest::Pel;
using gpitest::PelRGB;

// Entry i is 0x102030 + i * step, cut to 24 bits: Ramp(16, 0x0A0B0C) gives 0x102030, 0x1A2B3C and
// so on. The long ramp of step 0x010203 wraps past 0xFFFFFF, but an odd step still keeps all 256
// entries distinct, so a pel decoded to the wrong index also shows a wrong colour.
std::vector<std::uint32_t> Ramp(std::size_t entries, std::uint32_t step) {
  std::vector<std::uint32_t> colours;
  for (std::size_t i = 0; i < entries; ++i)
    colours.push_back((0x102030 + static_cast<std::uint32_t>(i) * step) & 0xFFFFFF);
  return colours;
}

// One bitmap as raw blocks along with what it must decode to. expected needs width * height
// values, since the checker reads it at y * width + x without a bounds check.
struct DecodeCase {
  const char* name;
  std::int32_t width;
  std::int32_t height;
  USHORT bitCount;
  // One RGB value for each table entry, or empty at 24 bits, where the pels carry their own
  // colour.
  std::vector<std::uint32_t> colours;
  std::vector<BYTE> pels;               // rows from the bottom, padded to 4 bytes
  std::vector<std::uint32_t> expected;  // index (indexed) or RGB, bottom row first
};

// The widths are chosen so that each row ends in padding. Ten 1-bit pels take 0xA0 and the top two
// bits of 0x40, giving 1,0,1,0,0,0,0,0 then 0,1, and two more bytes fill the row to four. The 0xEE
// bytes in the 8-bit and 24-bit cases are padding that no expected value contains, so a reader
// that fails to skip them yields wrong pels in the next row.
std::vector<DecodeCase> DecodeCases() {
  // clang-format off
  return {
      {"1 bit: leftmost pel in the highest bit", 10, 2, 1, {0x112233, 0xAABBCC},
       {0xA0, 0x40, 0x00, 0x00, 0x0F, 0x80, 0x00, 0x00},
       {1, 0, 1, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 1, 1, 1, 1, 0}},
      {"4 bits: leftmost pel in the high nibble", 3, 2, 4, Ramp(16, 0x0A0B0C),
       {0x12, 0x30, 0x00, 0x00, 0xFE, 0xD0, 0x00, 0x00}, {1, 2, 3, 15, 14, 13}},
      {"8 bits: one byte a pel, rows padded", 5, 2, 8, Ramp(256, 0x010203),
       {0, 7, 200, 255, 16, 0xEE, 0xEE, 0xEE, 1, 2, 3, 4, 5, 0xEE, 0xEE, 0xEE},
       {0, 7, 200, 255, 16, 1, 2, 3, 4, 5}},
      {"24 bits: blue, green, red", 2, 2, 24, {},
       {0x01, 0x02, 0x03, 0x10, 0x20, 0x30, 0xEE, 0xEE, 0xFF, 0x00, 0x80, 0x00, 0x00, 0x00, 0xEE,
        0xEE},
       {0x030201, 0x302010, 0x8000FF, 0x000000}},
  };
  // clang-format on
}

// The bitmap selected in ps has the case's size, pels and colours.
void ExpectMadeAsDescribed(HPS ps, const DecodeCase& c) {
  SIZEL size{};
  // A failed ASSERT leaves only this helper, not the test that called it, so a calling loop
  // carries on with its next case.
  ASSERT_TRUE(GpiQueryBitmapSize(ps, &size));
  EXPECT_EQ(size.cx, c.width);
  EXPECT_EQ(size.cy, c.height);
  for (std::int32_t y = 0; y < c.height; ++y)
    for (std::int32_t x = 0; x < c.width; ++x) {
      // Row 0 is the bottom one. In the 1-bit case, x = 4 and y = 1 give entry 14, which is 1: the
      // fifth bit of 0x0F.
      const std::uint32_t want = c.expected[static_cast<std::size_t>(y * c.width + x)];
      // For an indexed bitmap this is the table index, for a 24-bit one the RGB value itself.
      EXPECT_EQ(Pel(ps, x, y), static_cast<LONG>(want)) << x << "," << y;
      // At 24 bits the wanted value is already the colour, and colours is empty, so it must not be
      // looked up there.
      const std::uint32_t rgb = c.bitCount == 24 ? want : c.colours[want];
      EXPECT_EQ(PelRGB(ps, x, y), static_cast<LONG>(rgb)) << x << "," << y;
    }
}

TEST(GpiCreateBitmap, InitialPelsAndColourTableDecodeInBothHeaderForms) {
  for (Form form : {Form::kShort, Form::kLong}) {
    for (const DecodeCase& c : DecodeCases()) {
      SCOPED_TRACE(std::string(c.name) +
                   (form == Form::kShort ? ", 12-byte form" : ", 40-byte form"));
      const HPS ps = LoadPS(HeaderBlock(form, c.width, c.height, c.bitCount, c.colours), c.pels);
      ASSERT_NE(ps, 0u);
      ExpectMadeAsDescribed(ps, c);
    }
  }
}

// The Windows forms of 108 and 124 bytes, read by the same header reader as
// page bitmaps, make the same bitmaps.
TEST(GpiCreateBitmap, WindowsHeaderFormsMakeTheSameBitmaps) {
  for (const std::uint32_t cbFix : {52u, 56u, 108u, 124u}) {
    for (const DecodeCase& c : DecodeCases()) {
      SCOPED_TRACE(std::string(c.name) + ", " + std::to_string(cbFix) + "-byte form");
      const HPS ps =
          LoadPS(HeaderBlock(Form::kLong, c.width, c.height, c.bitCount, c.colours, 0, 1, 0, cbFix),
                 c.pels);
      ASSERT_NE(ps, 0u);
      ExpectMadeAsDescribed(ps, c);
    }
  }
}

// The longer forms bring 4-byte colour entries whatever their length; a
// 16-byte header has no colour count, so the table is full.
TEST(GpiCreateBitmap, ShortestLongFormHasFourByteEntries) {
  const std::vector<std::uint32_t> colours{0x0000FF, 0x00FF00};
  const auto header = HeaderBlock(Form::kLong, 2, 1, 1, colours, 0, 1, 0, 16);
  // Two entries of 4 bytes follow the 16-byte header, 24 bytes in all. A reader that took 3-byte
  // entries would start the second one a byte early and get the wrong colour for pel 1.
  ASSERT_EQ(header.size(), 16u + 2 * 4);
  // The top two bits of 0x40 are 0 and 1, so the two pels name one table entry each.
  const HPS ps = LoadPS(header, {0x40, 0, 0, 0});
  ASSERT_NE(ps, 0u);
  EXPECT_EQ(PelRGB(ps, 0, 0), 0x0000FF);
  EXPECT_EQ(PelRGB(ps, 1, 0), 0x00FF00);
}

// cclrUsed limits the table that is read (the header block holds exactly
// that many entries, so reading more would run past it); pels that name an
// entry beyond it are black. A count beyond the depth's colours is capped.
TEST(GpiCreateBitmap, ColoursUsedBoundsTheColourTable) {
  const HPS fewer =
      LoadPS(HeaderBlock(Form::kLong, 3, 1, 4, {0xFF0000, 0x00FF00}, 2), {0x01, 0x50, 0, 0});
  ASSERT_NE(fewer, 0u);
  EXPECT_EQ(PelRGB(fewer, 0, 0), 0xFF0000);
  EXPECT_EQ(PelRGB(fewer, 1, 0), 0x00FF00);
  EXPECT_EQ(Pel(fewer, 2, 0), 5);
  EXPECT_EQ(PelRGB(fewer, 2, 0), 0x000000);

  const HPS capped =
      LoadPS(HeaderBlock(Form::kLong, 2, 1, 1, {0x123456, 0x654321}, 300), {0x40, 0, 0, 0});
  ASSERT_NE(capped, 0u);
  EXPECT_EQ(PelRGB(capped, 0, 0), 0x123456);
  EXPECT_EQ(PelRGB(capped, 1, 0), 0x654321);
}

TEST(GpiCreateBitmap, WithoutColourTableTheDefaultTableOfTheDepthApplies) {
  struct Case {
    USHORT bitCount;
    BYTE firstByte;                                // the pels of the first row's first byte
    std::vector<std::pair<LONG, LONG>> pelAndRGB;  // along the row
  };
  const Case cases[] = {
      {1, 0x40, {{0, 0x000000}, {1, 0xFFFFFF}}},
      {4, 0x07, {{0, 0xFFFFFF}, {7, 0x000000}}},
      {8, 0x0F, {{15, 0xCCCCCC}, {0, 0xFFFFFF}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bitCount);
    const HPS ps = gpitest::MakePS();
    BITMAPINFOHEADER header{12, 2, 1, 1, c.bitCount};
    const std::vector<BYTE> pels{c.firstByte, 0, 0, 0};
    const HBITMAP bitmap = GpiCreateBitmap(ps, reinterpret_cast<const BITMAPINFOHEADER2*>(&header),
                                           CBM_INIT, pels.data(), nullptr);
    ASSERT_NE(bitmap, 0u);
    GpiSetBitmap(ps, bitmap);
    for (LONG x = 0; x < 2; ++x) {
      EXPECT_EQ(Pel(ps, x, 0), c.pelAndRGB[static_cast<std::size_t>(x)].first);
      EXPECT_EQ(PelRGB(ps, x, 0), c.pelAndRGB[static_cast<std::size_t>(x)].second);
    }
  }
  // The 8-bit default table is the 16 colours, then black.
  const pm::Bitmap* eight = pm::SelectedBitmap(gpitest::MakeBlankPS(1, 1, 8));
  ASSERT_NE(eight, nullptr);
  ASSERT_EQ(eight->palette.size(), 256u);
  for (std::size_t i = 0; i < 16; ++i) EXPECT_EQ(eight->palette[i], pm::kDefaultPalette[i]);
  for (std::size_t i = 16; i < 256; ++i) EXPECT_EQ(eight->palette[i], 0u) << i;
}

TEST(GpiCreateBitmap, BlankBitmapHasSizeDepthAndDefaultTable) {
  const HPS canvas = gpitest::MakeBlankPS(640, 480, 4);
  const pm::Bitmap* bitmap = pm::SelectedBitmap(canvas);
  ASSERT_NE(bitmap, nullptr);
  EXPECT_EQ(bitmap->width, 640);
  EXPECT_EQ(bitmap->height, 480);
  EXPECT_EQ(bitmap->bitCount, 4);
  EXPECT_EQ(bitmap->palette,
            std::vector<std::uint32_t>(pm::kDefaultPalette, pm::kDefaultPalette + 16));
  EXPECT_EQ(bitmap->indices.size(), 640u * 480u);

  const pm::Bitmap* deep = pm::SelectedBitmap(gpitest::MakeBlankPS(3, 2, 24));
  ASSERT_NE(deep, nullptr);
  EXPECT_TRUE(deep->palette.empty());
  EXPECT_EQ(deep->rgb.size(), 6u);
}

TEST(GpiCreateBitmap, RefusesWhatItCannotHold) {
  struct Case {
    const char* name;
    std::vector<BYTE> header;
  };
  std::vector<BYTE> badCbFix = HeaderBlock(Form::kShort, 4, 4, 4, {});
  badCbFix[0] = 14;
  std::vector<BYTE> hugeCbFix = HeaderBlock(Form::kLong, 4, 4, 4, {});
  hugeCbFix[0] = 65;
  const Case cases[] = {
      {"2 bits per pel", HeaderBlock(Form::kShort, 4, 4, 2, {})},
      {"16 bits per pel", HeaderBlock(Form::kLong, 4, 4, 16, {})},
      {"32 bits per pel", HeaderBlock(Form::kLong, 4, 4, 32, {})},
      {"two planes", HeaderBlock(Form::kShort, 4, 4, 4, {}, 0, 2)},
      {"compressed", HeaderBlock(Form::kLong, 4, 4, 8, {}, 0, 1, 1)},
      {"compressed, high byte", HeaderBlock(Form::kLong, 4, 4, 8, {}, 0, 1, 0x1000000)},
      {"colour masks", HeaderBlock(Form::kLong, 4, 4, 24, {}, 0, 1, 3, 124)},
      {"rows from the top down",
       HeaderBlock(Form::kLong, 4, static_cast<std::uint32_t>(-4), 8, {})},
      {"zero width", HeaderBlock(Form::kShort, 0, 4, 4, {})},
      {"zero height", HeaderBlock(Form::kLong, 4, 0, 4, {})},
      {"negative width", HeaderBlock(Form::kLong, 0xFFFFFFF0u, 4, 4, {})},
      {"side too long", HeaderBlock(Form::kLong, 32769, 1, 1, {})},
      {"too many pels", HeaderBlock(Form::kLong, 8192, 8193, 1, {})},
      {"header length between the forms", badCbFix},
      {"header longer than any form", hugeCbFix},
  };
  const HPS ps = gpitest::MakePS();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(GpiCreateBitmap(ps, reinterpret_cast<const BITMAPINFOHEADER2*>(c.header.data()), 0,
                              nullptr, nullptr),
              0u);
  }
}

TEST(GpiCreateBitmap, LargestBitmapIsAccepted) {
  const auto header = HeaderBlock(Form::kLong, 8192, 8192, 1, {});
  const HPS ps = gpitest::MakePS();
  const HBITMAP bitmap = GpiCreateBitmap(
      ps, reinterpret_cast<const BITMAPINFOHEADER2*>(header.data()), 0, nullptr, nullptr);
  ASSERT_NE(bitmap, 0u);
  EXPECT_EQ(pm::LookUpBitmap(bitmap)->indices.size(), std::size_t{8192} * 8192);
}

TEST(GpiCreateBitmap, InitialPelsNeedBitsAndAMatchingDescription) {
  const HPS ps = gpitest::MakePS();
  const auto header = HeaderBlock(Form::kShort, 2, 2, 4, {});
  const auto* h = reinterpret_cast<const BITMAPINFOHEADER2*>(header.data());
  // CBM_INIT promises pels, so a null pointer for them is refused rather than giving a blank
  // bitmap.
  EXPECT_EQ(GpiCreateBitmap(ps, h, CBM_INIT, nullptr, nullptr), 0u);

  // Two pels a row pad to 4 bytes at both 4 and 8 bits, so 8 bytes fit either depth and only the
  // disagreement between the header and the description is left to refuse.
  const std::vector<BYTE> pels(8, 0x11);
  const auto other = HeaderBlock(Form::kShort, 2, 2, 8, Ramp(256, 1));
  EXPECT_EQ(GpiCreateBitmap(ps, h, CBM_INIT, pels.data(),
                            reinterpret_cast<const BITMAPINFO2*>(other.data())),
            0u);
}

// A decoder's checked image makes the same bitmap as the header and blocks
// it came from.
TEST(GpiCreateBitmapFromImage, MakesThePelsAndColoursOfTheImage) {
  for (const DecodeCase& c : DecodeCases()) {
    SCOPED_TRACE(c.name);
    const HPS ps = gpitest::MakePS();
    const BitmapImage image{static_cast<std::uint32_t>(c.width),
                            static_cast<std::uint32_t>(c.height), c.bitCount, c.colours, c.pels};
    const HBITMAP bitmap = GpiCreateBitmapFromImage(ps, image);
    ASSERT_NE(bitmap, 0u);
    GpiSetBitmap(ps, bitmap);
    ExpectMadeAsDescribed(ps, c);
  }
}

// Pel values past a short colour table are black; an image whose rows or
// table do not match its shape, or whose shape the layer does not make, is
// refused.
TEST(GpiCreateBitmapFromImage, ChecksTheImageAgainstItsShape) {
  const HPS ps = gpitest::MakePS();
  // The pels are 0 and 1 but the table has only entry 0. A table shorter than the depth allows is
  // accepted.
  const BitmapImage shortTable{2, 1, 4, {0x123456}, {0x01, 0x00, 0x00, 0x00}};
  const HBITMAP bitmap = GpiCreateBitmapFromImage(ps, shortTable);
  ASSERT_NE(bitmap, 0u);
  GpiSetBitmap(ps, bitmap);
  EXPECT_EQ(PelRGB(ps, 0, 0), 0x123456);
  EXPECT_EQ(PelRGB(ps, 1, 0), 0x000000);

  struct Case {
    const char* name;
    BitmapImage image;
  };
  // Three 8-bit pels pad to 4 bytes, so two rows need exactly 8: 4 is a row short and 9 a byte
  // over. The over-wide image has the right row length, 32769 bits padded to 4100 bytes, so its
  // width alone gets it refused.
  const Case refused[] = {
      {"a row short", {3, 2, 8, {}, std::vector<BYTE>(4)}},
      {"a byte too many", {3, 2, 8, {}, std::vector<BYTE>(9)}},
      {"a table longer than the depth has", {8, 1, 1, {0, 1, 2}, std::vector<BYTE>(4)}},
      {"no pels", {0, 1, 8, {}, {}}},
      {"a depth the layer has not", {1, 1, 16, {}, std::vector<BYTE>(4)}},
      {"wider than the bound", {32769, 1, 1, {}, std::vector<BYTE>(4100)}},
  };
  for (const Case& c : refused) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(GpiCreateBitmapFromImage(ps, c.image), 0u);
  }
  // The same image was accepted above, so only the zero handle can cause this refusal.
  EXPECT_EQ(GpiCreateBitmapFromImage(0, shortTable), 0u);
}

}  // namespace
