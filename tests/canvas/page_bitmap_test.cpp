// The page bitmap decoder on bytes: which files it takes, what image it
// hands out, and that every broken field is refused.
#include "canvas/page_bitmap.h"

#include <gtest/gtest.h>

#include <algorithm>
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
      {"64-byte header", Picture(3, 4, 8), {.cbFix = 64}},
      {"cclrUsed 20 with 20 entries", shortPalette, {.cbFix = 40, .shortTable = true}},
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
    const std::size_t rowsLength =
        bmpfile::RowLength(c.image.width, c.image.bitCount) * static_cast<std::size_t>(c.image.height);
    // The rows are the file's from offBits on, as many as the size needs.
    EXPECT_EQ(image->rows, std::vector<std::uint8_t>(file.begin() + offBits,
                                                     file.begin() + offBits + rowsLength));
    EXPECT_EQ(image->width, static_cast<std::uint32_t>(c.image.width));
    EXPECT_EQ(image->height, static_cast<std::uint32_t>(c.image.height));
    EXPECT_EQ(image->bitCount, c.image.bitCount);
    // The colour table as the file holds it, padded with black to the full
    // table unless cclrUsed shortens it; none at 24 bits.
    std::vector<std::uint32_t> palette = c.image.palette;
    if (c.image.bitCount == 24) palette.clear();
    else if (!c.layout.shortTable) palette.resize(std::size_t{1} << c.image.bitCount, 0);
    EXPECT_EQ(image->palette, palette);
  }
}

TEST(PageBitmapDecoder, RefusesEveryBrokenField) {
  for (const bmpfile::BrokenFile& broken : bmpfile::BrokenFiles()) {
    SCOPED_TRACE(broken.name);
    const auto result = Decode(broken.bytes);
    ASSERT_TRUE(std::holds_alternative<PageBitmapError>(result));
    EXPECT_FALSE(std::get<PageBitmapError>(result).reason.empty());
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
  const std::vector<std::uint8_t> file = Encode(Picture(9, 5, 8), {.cbFix = 40, .extraTableBytes = 7});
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
  const Case tooLarge[] = {{"too wide", 32769, 1}, {"too tall", 1, 32769}, {"too many pels", 8193, 8192}};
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
