// The PNG writer: the file is read back here with zlib, chunk by chunk,
// and its pels compared with the bitmap's.
#include <gtest/gtest.h>
#include <unistd.h>
#include <zlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "tests/platform/gpi_test_util.h"

namespace {

struct Image {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  std::vector<std::uint8_t> rows;  // raw scanlines, each with its filter byte
};

std::uint32_t BigEndian(const std::vector<std::uint8_t>& bytes, std::size_t at) {
  return std::uint32_t{bytes.at(at)} << 24 | std::uint32_t{bytes.at(at + 1)} << 16 |
         std::uint32_t{bytes.at(at + 2)} << 8 | bytes.at(at + 3);
}

// Reads the file's chunks, checking signature, CRCs, the header and the
// order IHDR, IDAT..., IEND, and inflates the image data.
Image ReadPNG(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in), {}};
  const std::uint8_t signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  Image image;
  EXPECT_GE(bytes.size(), 8u);
  if (bytes.size() < 8 || !std::equal(signature, signature + 8, bytes.begin())) {
    ADD_FAILURE() << "no PNG signature";
    return image;
  }
  std::vector<std::uint8_t> compressed;
  std::vector<std::string> order;
  for (std::size_t at = 8; at + 12 <= bytes.size();) {
    const std::uint32_t length = BigEndian(bytes, at);
    const std::string type(bytes.begin() + static_cast<long>(at) + 4,
                           bytes.begin() + static_cast<long>(at) + 8);
    if (at + 12 + length > bytes.size()) {
      ADD_FAILURE() << "chunk runs past the end";
      return image;
    }
    const uLong crc = crc32(0L, bytes.data() + at + 4, length + 4);
    EXPECT_EQ(BigEndian(bytes, at + 8 + length), crc) << type;
    const auto data = bytes.begin() + static_cast<long>(at) + 8;
    if (type == "IHDR") {
      EXPECT_EQ(length, 13u);
      image.width = BigEndian(bytes, at + 8);
      image.height = BigEndian(bytes, at + 12);
      EXPECT_EQ(std::vector<std::uint8_t>(data + 8, data + 13), (std::vector<std::uint8_t>{8, 2, 0, 0, 0}));
    } else if (type == "IDAT") {
      compressed.insert(compressed.end(), data, data + length);
    }
    if (order.empty() || order.back() != type) order.push_back(type);
    at += 12 + length;
  }
  EXPECT_EQ(order, (std::vector<std::string>{"IHDR", "IDAT", "IEND"}));
  image.rows.resize(static_cast<std::size_t>(image.height) * (1 + 3 * std::size_t{image.width}));
  uLongf size = image.rows.size();
  EXPECT_EQ(uncompress(image.rows.data(), &size, compressed.data(), compressed.size()), Z_OK);
  EXPECT_EQ(size, image.rows.size());
  return image;
}

std::string TempPath(const char* name) {
  return (std::filesystem::temp_directory_path() /
          ("gpi_png_" + std::to_string(getpid()) + "_" + name + ".png"))
      .string();
}

// The RGB of image pel (x, y), y counted from the top as in PNG.
std::uint32_t ImagePel(const Image& image, std::size_t x, std::size_t y) {
  const std::uint8_t* p = image.rows.data() + y * (1 + 3 * std::size_t{image.width}) + 1 + 3 * x;
  return std::uint32_t{p[0]} << 16 | std::uint32_t{p[1]} << 8 | p[2];
}

TEST(GpiSaveBitmapPNG, FileHoldsThePelsScaledTopRowFirst) {
  struct Case {
    USHORT bitCount;
    LONG scale;
  };
  for (Case c : {Case{4, 1}, Case{4, 3}, Case{24, 1}, Case{24, 2}, Case{1, 5}}) {
    SCOPED_TRACE(std::to_string(c.bitCount) + " bits, scale " + std::to_string(c.scale));
    const HPS ps = gpitest::MakeBlankPS(13, 7, c.bitCount);
    GpiErase(ps);
    pm::Bitmap* bitmap = pm::SelectedBitmap(ps);
    for (std::int32_t y = 0; y < 7; ++y)
      for (std::int32_t x = 0; x < 13; ++x)
        pm::PutPel(*bitmap, x, y,
                   pm::PelValueFor(*bitmap, static_cast<LONG>((x * 3 + y * 5) % 16)));
    const std::string path = TempPath("scaled");
    ASSERT_TRUE(GpiSaveBitmapPNG(ps, path.c_str(), c.scale));
    const Image image = ReadPNG(path);
    std::filesystem::remove(path);
    ASSERT_EQ(image.width, 13u * static_cast<std::uint32_t>(c.scale));
    ASSERT_EQ(image.height, 7u * static_cast<std::uint32_t>(c.scale));
    for (std::size_t row = 0; row < image.height; ++row) {
      EXPECT_EQ(image.rows[row * (1 + 3 * std::size_t{image.width})], 0) << "filter of row " << row;
      for (std::size_t x = 0; x < image.width; ++x) {
        const LONG pelX = static_cast<LONG>(x) / c.scale;
        const LONG pelY = 6 - static_cast<LONG>(row) / c.scale;
        ASSERT_EQ(static_cast<LONG>(ImagePel(image, x, row)), gpitest::PelRGB(ps, pelX, pelY))
            << x << "," << row;
      }
    }
  }
}

// A picture larger than one deflate buffer still inflates to every row.
TEST(GpiSaveBitmapPNG, LargeNoisyPictureRoundTrips) {
  const HPS ps = gpitest::MakeBlankPS(640, 480, 24);
  pm::Bitmap* bitmap = pm::SelectedBitmap(ps);
  std::uint32_t seed = 12345;
  for (std::uint32_t& pel : bitmap->rgb) {
    seed = seed * 1103515245u + 12345u;
    pel = seed >> 8 & 0xFFFFFF;
  }
  const std::string path = TempPath("noisy");
  ASSERT_TRUE(GpiSaveBitmapPNG(ps, path.c_str(), 1));
  const Image image = ReadPNG(path);
  std::filesystem::remove(path);
  ASSERT_EQ(image.width, 640u);
  ASSERT_EQ(image.height, 480u);
  for (std::size_t y = 0; y < 480; y += 7)
    for (std::size_t x = 0; x < 640; ++x)
      ASSERT_EQ(ImagePel(image, x, y), bitmap->rgb[(479 - y) * 640 + x]) << x << "," << y;
}

TEST(GpiSaveBitmapPNG, FailsWithoutBitmapBadScaleOrUnwritablePath) {
  const HPS ps = gpitest::MakeBlankPS(4, 4, 4);
  const std::string path = TempPath("refused");
  EXPECT_FALSE(GpiSaveBitmapPNG(ps, path.c_str(), 0));
  EXPECT_FALSE(GpiSaveBitmapPNG(ps, path.c_str(), -2));
  EXPECT_FALSE(GpiSaveBitmapPNG(ps, path.c_str(), 65));
  EXPECT_FALSE(GpiSaveBitmapPNG(gpitest::MakePS(), path.c_str(), 1));
  EXPECT_FALSE(GpiSaveBitmapPNG(ps, nullptr, 1));
  EXPECT_FALSE(std::filesystem::exists(path));
  EXPECT_FALSE(GpiSaveBitmapPNG(ps, "/nonexistent-folder/picture.png", 1));
  // 8192 x 8192 pels at scale 64 is far beyond any picture worth writing.
  const HPS huge = gpitest::MakeBlankPS(8192, 8192, 1);
  EXPECT_FALSE(GpiSaveBitmapPNG(huge, path.c_str(), 64));
  EXPECT_FALSE(std::filesystem::exists(path));
}

}  // namespace
