// The page bitmap decoder on bytes: which files it takes, what blocks it
// hands out, and that every broken field is refused.
#include "render/canvas/page_bitmap.h"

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
std::variant<PageBitmapBlocks, PageBitmapError> Decode(const std::vector<std::uint8_t>& bytes) {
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

TEST(PageBitmapDecoder, TakesEveryDepthAndFormAndHandsOutTheBlocks) {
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
    const auto* blocks = std::get_if<PageBitmapBlocks>(&result);
    ASSERT_NE(blocks, nullptr) << std::get<PageBitmapError>(result).reason;
    const std::uint32_t cbSize = bmpfile::Get32(file, bmpfile::kCbSizeAt);
    const std::uint32_t offBits = bmpfile::Get32(file, bmpfile::kOffBitsAt);
    EXPECT_EQ(blocks->header, std::vector<std::uint8_t>(file.begin() + 14, file.begin() + offBits));
    EXPECT_EQ(blocks->pels,
              std::vector<std::uint8_t>(file.begin() + offBits, file.begin() + cbSize));
    EXPECT_EQ(blocks->cx, c.image.width);
    EXPECT_EQ(blocks->cy, c.image.height);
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
  EXPECT_TRUE(std::holds_alternative<PageBitmapBlocks>(DecodePageBitmap(file, file.size())));
  EXPECT_TRUE(std::holds_alternative<PageBitmapBlocks>(DecodePageBitmap(file, file.size() + 100)));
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
    EXPECT_EQ(std::holds_alternative<PageBitmapBlocks>(result), c.accepted);
  }
}

// cclrUsed shortens the table a file needs, capped at the depth's colours;
// the 12-byte form has no cclrUsed and always needs the full table.
TEST(PageBitmapDecoder, SizesTheColourTableByCclrUsed) {
  Image image = Picture(4, 2, 8);
  image.palette.resize(3);
  for (auto& pel : image.pels) pel %= 3;
  std::vector<std::uint8_t> file = Encode(image, {.cbFix = 40, .shortTable = true});
  EXPECT_TRUE(std::holds_alternative<PageBitmapBlocks>(Decode(file)));

  // One entry more than the table holds.
  bmpfile::Put32(file, bmpfile::kLongColoursUsedAt, 4);
  EXPECT_TRUE(std::holds_alternative<PageBitmapError>(Decode(file)));

  // cclrUsed 300 at 8 bits asks for no more than 256 entries.
  std::vector<std::uint8_t> full = Encode(Picture(4, 2, 8), {.cbFix = 40});
  bmpfile::Put32(full, bmpfile::kLongColoursUsedAt, 300);
  EXPECT_TRUE(std::holds_alternative<PageBitmapBlocks>(Decode(full)));

  // A header too short to hold cclrUsed: the full table is needed.
  std::vector<std::uint8_t> shortHeader = Encode(image, {.cbFix = 32, .shortTable = true});
  EXPECT_TRUE(std::holds_alternative<PageBitmapError>(Decode(shortHeader)));
}

}  // namespace
