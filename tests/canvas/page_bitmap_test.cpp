// SPDX-License-Identifier: MIT
// The page bitmap decoder on bytes: which files it takes, what image it
// hands out, and that every broken field is refused.
#include "canvas/page_bitmap.h"

#include "canvas/over_white.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <variant>

#include "tests/support/bitmap_file.h"

namespace {

using bmpfile::Encode;
using bmpfile::Image;
using bmpfile::Layout;

// Decodes a copy that holds exactly the file's bytes, so that a read past
// them lands outside the allocation, where the address sanitizer sees it.
std::variant<BitmapImage, PageBitmapError> Decode(const std::vector<std::uint8_t>& bytes) {
  const auto exact = std::make_unique<std::uint8_t[]>(bytes.size());
  std::copy(bytes.begin(), bytes.end(), exact.get());
  return DecodePageBitmap(std::span(exact.get(), bytes.size()), bytes.size());
}

// Every channel value at every opacity over white: clear is white, opaque
// the colour itself, and between them the nearest value to the mix.
TEST(PageBitmap, ColourOverWhiteIsTheNearestValueOfTheMix) {
  int wrong = 0;
  for (std::uint32_t alpha = 0; alpha < 256; ++alpha) {
    for (std::uint32_t colour = 0; colour < 256; ++colour) {
      const double mix = (colour * alpha + 255.0 * (255 - alpha)) / 255.0;
      const int got = OverWhite(colour, alpha);
      if (std::abs(got - mix) > 0.5 && ++wrong <= 10)
        ADD_FAILURE() << "colour " << colour << " at opacity " << alpha << ": " << got
                      << ", the mix is " << mix;
    }
    EXPECT_EQ(OverWhite(alpha, 255), alpha);
  }
  EXPECT_EQ(OverWhite(0, 0), 255);
  EXPECT_EQ(wrong, 0);
}

struct GoodCase {
  const char* name;
  Image image;
  Layout layout;
};

Image Picture(std::int32_t width, std::int32_t height, std::uint16_t bitCount) {
  Image image = bmpfile::SmallImage(bitCount);
  image.width = width;
  image.height = height;
  image.pels.assign(static_cast<std::size_t>(width) * height, 0);
  for (std::size_t i = 0; i < image.pels.size(); ++i)
    image.pels[i] = bitCount == 24 ? static_cast<std::uint32_t>(i * 0x010203u) & 0xFFFFFF
                                   : static_cast<std::uint32_t>(i * 7 % (1u << bitCount));
  return image;
}

TEST(PageBitmapDecoder, TakesEveryDepthAndFormAndHandsOutTheImage) {
  Image shortPalette = Picture(5, 3, 8);
  shortPalette.palette.resize(20);
  for (auto& pel : shortPalette.pels) pel %= 20;
  Image threeColours = Picture(5, 3, 8);
  threeColours.palette.resize(3);
  for (auto& pel : threeColours.pels) pel %= 3;
  const GoodCase cases[] = {
      {"1 bit, 12-byte header", Picture(37, 23, 1), {}},
      {"4 bits, 12-byte header", Picture(37, 23, 4), {}},
      {"8 bits, 12-byte header", Picture(37, 23, 8), {}},
      {"24 bits, 12-byte header", Picture(37, 23, 24), {}},
      {"1 bit, 40-byte header", Picture(300, 2, 1), {.cbFix = 40}},
      {"4 bits, 40-byte header", Picture(37, 23, 4), {.cbFix = 40}},
      {"8 bits, 40-byte header", Picture(37, 23, 8), {.cbFix = 40}},
      {"24 bits, 40-byte header", Picture(37, 23, 24), {.cbFix = 40}},
      {"16-byte header", Picture(3, 4, 4), {.cbFix = 16}},
      {"52-byte header", Picture(3, 4, 4), {.cbFix = 52}},
      {"56-byte header", Picture(3, 4, 24), {.cbFix = 56}},
      {"64-byte header", Picture(3, 4, 8), {.cbFix = 64}},
      {"1 bit, 108-byte header", Picture(37, 23, 1), {.cbFix = 108}},
      {"8 bits, 108-byte header", Picture(37, 23, 8), {.cbFix = 108}},
      {"4 bits, 124-byte header", Picture(37, 23, 4), {.cbFix = 124}},
      {"24 bits, 124-byte header", Picture(37, 23, 24), {.cbFix = 124}},
      {"cclrUsed 20 with 20 entries", shortPalette, {.cbFix = 40, .shortTable = true}},
      // 36 bytes are the shortest header that holds all of cclrUsed.
      {"cclrUsed 3 in a 36-byte header", threeColours, {.cbFix = 36, .shortTable = true}},
      {"cclrUsed 3 in a 124-byte header", threeColours, {.cbFix = 124, .shortTable = true}},
      {"gap before the pels", Picture(6, 2, 4), {.extraTableBytes = 5}},
      {"bytes after cbSize", Picture(6, 2, 24), {.trailingBytes = 9}},
      {"widest", Picture(32768, 1, 1), {}},
  };
  for (const GoodCase& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<std::uint8_t> file = Encode(c.image, c.layout);
    const auto result = Decode(file);
    const auto* image = std::get_if<BitmapImage>(&result);
    ASSERT_NE(image, nullptr) << std::get<PageBitmapError>(result).reason;
    const std::uint32_t offBits = bmpfile::Get32(file, bmpfile::kOffBitsAt);
    const std::size_t rowsLength = bmpfile::RowLength(c.image.width, c.image.bitCount) *
                                   static_cast<std::size_t>(c.image.height);
    // The rows are the file's from offBits on, as many as the size needs.
    EXPECT_EQ(image->rows, std::vector<std::uint8_t>(file.begin() + offBits,
                                                     file.begin() + offBits + rowsLength));
    EXPECT_EQ(image->width, static_cast<std::uint32_t>(c.image.width));
    EXPECT_EQ(image->height, static_cast<std::uint32_t>(c.image.height));
    EXPECT_EQ(image->bitCount, c.image.bitCount);
    // The colour table as the file holds it, padded with black to the full
    // table unless cclrUsed shortens it; none at 24 bits.
    std::vector<std::uint32_t> palette = c.image.palette;
    if (c.image.bitCount == 24)
      palette.clear();
    else if (!c.layout.shortTable)
      palette.resize(std::size_t{1} << c.image.bitCount, 0);
    EXPECT_EQ(image->palette, palette);
  }
}

// Damaged files give a reason; whole files of a form that cannot be used
// also name it and what would work.
TEST(PageBitmapDecoder, RefusesEveryBrokenField) {
  for (const bmpfile::BrokenFile& broken : bmpfile::BrokenFiles()) {
    SCOPED_TRACE(broken.name);
    const auto result = Decode(broken.bytes);
    ASSERT_TRUE(std::holds_alternative<PageBitmapError>(result));
    const PageBitmapError& error = std::get<PageBitmapError>(result);
    EXPECT_FALSE(error.reason.empty());
    EXPECT_EQ(error.form, broken.refusal.form);
    EXPECT_EQ(error.remedy, broken.refusal.remedy);
  }
}

// The decoded image's colour at (x, y), rows from the bottom up, as 0xRRGGBB.
std::uint32_t ColourAt(const BitmapImage& image, std::uint32_t x, std::uint32_t y) {
  const std::uint8_t* row = image.rows.data() + BitmapRowBytes(image.width, image.bitCount) * y;
  std::uint32_t index = 0;
  switch (image.bitCount) {
    case 1: index = row[x / 8] >> (7 - x % 8) & 1; break;
    case 4: index = x % 2 ? row[x / 2] & 0xF : row[x / 2] >> 4; break;
    case 8: index = row[x]; break;
    default:
      return std::uint32_t{row[3 * x + 2]} << 16 | std::uint32_t{row[3 * x + 1]} << 8 | row[3 * x];
  }
  return index < image.palette.size() ? image.palette[index] : 0;
}

// Every colour of the image, row by row from the bottom up.
std::vector<std::uint32_t> Colours(const BitmapImage& image) {
  std::vector<std::uint32_t> colours;
  for (std::uint32_t y = 0; y < image.height; ++y)
    for (std::uint32_t x = 0; x < image.width; ++x) colours.push_back(ColourAt(image, x, y));
  return colours;
}

// 16 and 32-bit pels through their masks: each channel widened or cut to 8
// bits, alpha laid over white, and the image handed out at 24 bits.
TEST(PageBitmapDecoder, MaskedPelsBecomeTheirColours) {
  struct Case {
    const char* name;
    std::uint16_t bitCount;
    Layout layout;
    std::vector<std::uint32_t> pels;
    std::vector<std::uint32_t> colours;
  };
  constexpr std::uint32_t kBitFields = 3, kAlphaBitFields = 6;
  const Case cases[] = {
      {"16 bits, no masks: 5 bits each",
       16,
       {.cbFix = 40},
       {0x7C00, 0x03E0, 0x001F, 0x4210, 0x8000},
       {0xFF0000, 0x00FF00, 0x0000FF, 0x848484, 0x000000}},
      {"16 bits, 12-byte header",
       16,
       {.cbFix = 12},
       {0x7C00, 0x03E0, 0x001F, 0x7FFF},
       {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF}},
      {"16 bits, 5-6-5 masks after a 40-byte header",
       16,
       {.cbFix = 40,
        .compression = kBitFields,
        .masks = {0xF800, 0x07E0, 0x001F, 0},
        .masksAfterHeader = 3},
       {0xF800, 0x07E0, 0x001F, 0x8410},
       {0xFF0000, 0x00FF00, 0x0000FF, 0x848284}},
      {"16 bits, 4-4-4-4 with alpha in a 124-byte header",
       16,
       {.cbFix = 124, .compression = kBitFields, .masks = {0x0F00, 0x00F0, 0x000F, 0xF000}},
       {0xF00F, 0x0F00, 0x8F00, 0xF888},
       {0x0000FF, 0xFFFFFF, 0xFF7777, 0x888888}},
      {"16 bits, alpha mask in a 52-byte header does not exist",
       16,
       {.cbFix = 52, .compression = kBitFields, .masks = {0x0F00, 0x00F0, 0x000F, 0xF000}},
       {0x0F00, 0x00F0},
       {0xFF0000, 0x00FF00}},
      {"32 bits, no masks, high byte 0",
       32,
       {.cbFix = 40},
       {0x00123456, 0x00FFFFFF, 0x00000000},
       {0x123456, 0xFFFFFF, 0x000000}},
      {"32 bits, no masks, high byte as alpha",
       32,
       {.cbFix = 40},
       {0xFF123456, 0x00123456, 0x80000000},
       {0x123456, 0xFFFFFF, 0x7F7F7F}},
      {"32 bits, blue-green-red masks in a 56-byte header",
       32,
       {.cbFix = 56, .compression = kBitFields, .masks = {0x000000FF, 0x0000FF00, 0x00FF0000, 0}},
       {0x00563412, 0xFF0000FF},
       {0x123456, 0xFF0000}},
      {"32 bits, alpha masks after a 40-byte header",
       32,
       {.cbFix = 40,
        .compression = kAlphaBitFields,
        .masks = {0x00FF0000, 0x0000FF00, 0x000000FF, 0xFF000000},
        .masksAfterHeader = 4},
       {0xFF00FF00, 0x00FF0000, 0x800000FF},
       {0x00FF00, 0xFFFFFF, 0x7F7FFF}},
      {"32 bits, 10-bit channels in a 108-byte header",
       32,
       {.cbFix = 108, .compression = kBitFields, .masks = {0x3FF00000, 0x000FFC00, 0x000003FF, 0}},
       {0x3FF00000, 0x000FFC00, 0x000003FF, 0x20080200},
       {0xFF0000, 0x00FF00, 0x0000FF, 0x808080}},
      {"32 bits, alpha all 0 means opaque",
       32,
       {.cbFix = 124,
        .compression = kBitFields,
        .masks = {0x00FF0000, 0x0000FF00, 0x000000FF, 0xFF000000}},
       {0x00123456, 0x00000000},
       {0x123456, 0x000000}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Image picture{static_cast<std::int32_t>(c.pels.size()), 1, c.bitCount, {}, c.pels};
    const auto result = Decode(Encode(picture, c.layout));
    const auto* image = std::get_if<BitmapImage>(&result);
    ASSERT_NE(image, nullptr) << std::get<PageBitmapError>(result).reason;
    EXPECT_EQ(image->bitCount, 24);
    EXPECT_TRUE(image->palette.empty());
    EXPECT_EQ(Colours(*image), c.colours);
  }
}

// A negative height: the same picture with its top row first in the file
// decodes to the same image, in every depth and form.
TEST(PageBitmapDecoder, TopDownRowsGiveTheSamePicture) {
  struct Case {
    std::uint16_t bitCount;
    Layout layout;
  };
  const Case cases[] = {
      {1, {.cbFix = 40}},
      {4, {.cbFix = 40}},
      {8, {.cbFix = 124}},
      {24, {.cbFix = 108}},
      {24, {.cbFix = 64}},
      {16, {.cbFix = 40}},
      {32, {.cbFix = 124, .compression = 3, .masks = {0xFF0000, 0xFF00, 0xFF, 0xFF000000}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.bitCount << " bits, cbFix " << c.layout.cbFix);
    Image picture = c.bitCount > 8 ? Picture(7, 6, 24) : Picture(7, 6, c.bitCount);
    picture.bitCount = c.bitCount;
    if (c.bitCount == 32)
      for (auto& pel : picture.pels) pel |= 0xFF000000u;
    else if (c.bitCount == 16)
      for (auto& pel : picture.pels) pel &= 0x7FFF;
    Layout topDown = c.layout;
    topDown.topDown = true;
    const auto bottomUp = Decode(Encode(picture, c.layout));
    const auto turned = Decode(Encode(picture, topDown));
    const auto* expected = std::get_if<BitmapImage>(&bottomUp);
    const auto* image = std::get_if<BitmapImage>(&turned);
    ASSERT_NE(expected, nullptr);
    ASSERT_NE(image, nullptr) << std::get<PageBitmapError>(turned).reason;
    EXPECT_EQ(image->rows, expected->rows);
    EXPECT_EQ(image->palette, expected->palette);
    // The picture's bottom row differs from its top one, so turned rows show.
    const std::vector<std::uint32_t> colours = Colours(*image);
    EXPECT_NE(std::vector(colours.begin(), colours.begin() + 7),
              std::vector(colours.end() - 7, colours.end()));
  }
}

// Masks that the decoder cannot use, or that do not fit before the pels.
TEST(PageBitmapDecoder, RefusesMasksItCannotUse) {
  const Image picture{2, 1, 16, {}, {0x1234, 0x4321}};
  struct Case {
    const char* name;
    Layout layout;
    std::uint32_t offBitsLess;
  };
  const Case cases[] = {
      {"a mask with a gap",
       {.cbFix = 40, .compression = 3, .masks = {0xF00F, 0x00F0, 0}, .masksAfterHeader = 3},
       0},
      {"masks cut by the pels",
       {.cbFix = 40, .compression = 3, .masks = {0xF800, 0x07E0, 0x1F}, .masksAfterHeader = 3},
       1},
      {"four masks where three are written",
       {.cbFix = 40, .compression = 6, .masks = {0xF800, 0x07E0, 0x1F}, .masksAfterHeader = 3},
       0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::uint8_t> file = Encode(picture, c.layout);
    const std::uint32_t offBits = bmpfile::Get32(file, bmpfile::kOffBitsAt) - c.offBitsLess;
    bmpfile::Put32(file, bmpfile::kOffBitsAt, offBits);
    const auto result = Decode(file);
    ASSERT_TRUE(std::holds_alternative<PageBitmapError>(result));
    EXPECT_TRUE(std::get<PageBitmapError>(result).form.empty());
  }
}

// The file's first two bytes are not examined: a file that reads as a BMP
// file is one, whatever its mark, even the first bytes of another format.
TEST(PageBitmapDecoder, AFileThatReadsAsABmpFileIsOneWhateverItsMark) {
  for (const char* mark : {"BM", "BA", "\xFF\xD8", "\0\0"}) {
    SCOPED_TRACE(mark);
    const Image picture = Picture(6, 3, 8);
    std::vector<std::uint8_t> file = Encode(picture, {.cbFix = 40});
    file[0] = static_cast<std::uint8_t>(mark[0]);
    file[1] = static_cast<std::uint8_t>(mark[1]);
    const auto result = Decode(file);
    const auto* image = std::get_if<BitmapImage>(&result);
    ASSERT_NE(image, nullptr) << std::get<PageBitmapError>(result).reason;
    EXPECT_EQ(image->width, 6u);
  }
}

// The same bytes are refused when the file they came from is shorter than
// they claim, or when fewer bytes than cbSize arrived.
TEST(PageBitmapDecoder, ChecksTheFileLengthAndTheBytesApart) {
  const std::vector<std::uint8_t> file = Encode(Picture(9, 5, 4));
  EXPECT_TRUE(std::holds_alternative<BitmapImage>(DecodePageBitmap(file, file.size())));
  EXPECT_TRUE(std::holds_alternative<BitmapImage>(DecodePageBitmap(file, file.size() + 100)));
  EXPECT_TRUE(std::holds_alternative<PageBitmapError>(DecodePageBitmap(file, file.size() - 1)));
  EXPECT_TRUE(std::holds_alternative<PageBitmapError>(DecodePageBitmap(file, 0)));
  const std::span<const std::uint8_t> fewer(file.data(), file.size() - 1);
  EXPECT_TRUE(std::holds_alternative<PageBitmapError>(DecodePageBitmap(fewer, file.size())));
}

// Sizes at and past the bound, each with all the pel data it needs, so that
// only the bound can refuse them.
TEST(PageBitmapDecoder, RefusesSizesPastTheBound) {
  struct Case {
    std::int32_t width, height;
    bool accepted;
  };
  const Case cases[] = {
      {32768, 1, true},  {32769, 1, false},  {1, 32768, true},
      {1, 32769, false}, {8192, 8192, true}, {8192, 8193, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.width << " by " << c.height);
    Image image;
    image.width = c.width;
    image.height = c.height;
    image.bitCount = 1;
    image.palette = {0x000000, 0xFFFFFF};
    image.pels.assign(static_cast<std::size_t>(c.width) * c.height, 1);
    const auto result = Decode(Encode(image, {.cbFix = 40}));
    EXPECT_EQ(std::holds_alternative<BitmapImage>(result), c.accepted);
  }
}

// cclrUsed shortens the table a file needs, capped at the depth's colours;
// the 12-byte form has no cclrUsed and always needs the full table.
TEST(PageBitmapDecoder, SizesTheColourTableByCclrUsed) {
  Image image = Picture(4, 2, 8);
  image.palette.resize(3);
  for (auto& pel : image.pels) pel %= 3;
  std::vector<std::uint8_t> file = Encode(image, {.cbFix = 40, .shortTable = true});
  EXPECT_TRUE(std::holds_alternative<BitmapImage>(Decode(file)));

  // One entry more than the table holds.
  bmpfile::Put32(file, bmpfile::kLongColoursUsedAt, 4);
  EXPECT_TRUE(std::holds_alternative<PageBitmapError>(Decode(file)));

  // cclrUsed 300 at 8 bits asks for no more than 256 entries.
  std::vector<std::uint8_t> full = Encode(Picture(4, 2, 8), {.cbFix = 40});
  bmpfile::Put32(full, bmpfile::kLongColoursUsedAt, 300);
  EXPECT_TRUE(std::holds_alternative<BitmapImage>(Decode(full)));

  // A header too short to hold cclrUsed: the full table is needed.
  std::vector<std::uint8_t> shortHeader = Encode(image, {.cbFix = 32, .shortTable = true});
  EXPECT_TRUE(std::holds_alternative<PageBitmapError>(Decode(shortHeader)));
}

// The headers alone place the colour table and the rows and refuse sizes
// past the layer's bounds: nothing past them is needed, whatever the file's
// length.
TEST(PageBitmapDecoder, TheHeadersAlonePlaceTheTableAndTheRows) {
  const std::vector<std::uint8_t> file =
      Encode(Picture(9, 5, 8), {.cbFix = 40, .extraTableBytes = 7});
  const std::span<const std::uint8_t> head(file.data(), kPageBitmapHeadBytes);
  const auto found = ReadPageBitmapLayout(head, file.size());
  const auto* layout = std::get_if<PageBitmapLayout>(&found);
  ASSERT_NE(layout, nullptr) << std::get<PageBitmapError>(found).reason;
  EXPECT_EQ(layout->tableAt, 14u + 40u);
  EXPECT_EQ(layout->colours, 256u);
  EXPECT_EQ(layout->entryLength, 4u);
  EXPECT_EQ(layout->rowsAt, bmpfile::Get32(file, bmpfile::kOffBitsAt));
  EXPECT_EQ(layout->rowsAt, 14u + 40u + 256u * 4u + 7u);
  EXPECT_EQ(layout->rowsLength, 12u * 5u);

  struct Case {
    const char* name;
    std::uint32_t width, height;
  };
  const Case tooLarge[] = {
      {"too wide", 32769, 1}, {"too tall", 1, 32769}, {"too many pels", 8193, 8192}};
  for (const Case& c : tooLarge) {
    SCOPED_TRACE(c.name);
    std::vector<std::uint8_t> bytes(file.begin(), file.begin() + kPageBitmapHeadBytes);
    bmpfile::Put32(bytes, bmpfile::kCbSizeAt, 0xFFFFFFFFu);
    bmpfile::Put32(bytes, bmpfile::kLongCxAt, c.width);
    bmpfile::Put32(bytes, bmpfile::kLongCyAt, c.height);
    const auto refused = ReadPageBitmapLayout(bytes, std::uint64_t{1} << 32);
    ASSERT_TRUE(std::holds_alternative<PageBitmapError>(refused));
    EXPECT_EQ(std::get<PageBitmapError>(refused).reason, "bitmap too large");
  }
}

}  // namespace
