// SPDX-License-Identifier: MIT
// The PNG writer: the file is read back here with zlib, chunk by chunk,
// and its pels compared with the bitmap's.
#include <gtest/gtest.h>
#include <unistd.h>
#include <zlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "platform/helpers/png_encoder.h"
#include "tests/platform/gpi_test_util.h"

namespace {

// An early failure in ReadPNG returns this with empty vectors and possibly zero sizes, so tests
// assert the width and height before they look at pels.
struct Image {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  std::vector<std::uint8_t> filters;  // the filter type byte of each row
  std::vector<std::uint32_t> rgb;     // 0xRRGGBB, top row first
};

// The bytes are widened before shifting, because a byte of 0x80 or more shifted by 24 would not
// fit a signed int. Reading past the end throws through at() instead of returning rubbish.
std::uint32_t BigEndian(const std::vector<std::uint8_t>& bytes, std::size_t at) {
  return std::uint32_t{bytes.at(at)} << 24 | std::uint32_t{bytes.at(at + 1)} << 16 |
         std::uint32_t{bytes.at(at + 2)} << 8 | bytes.at(at + 3);
}

// Reads the file's chunks, checking signature, CRCs, the header (bitDepth
// and colourType as expected: 8 and 2 for RGB, the bitmap's depth and 3 for
// indexed pels), the order IHDR, PLTE (indexed only), IDAT..., IEND, and
// inflates the image data into colours.
Image ReadPNG(const std::string& path, std::uint8_t bitDepth = 8, std::uint8_t colourType = 2) {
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
  std::vector<std::uint32_t> palette;
  std::vector<std::string> order;
  // A chunk is a 4-byte length, a 4-byte type, the data and a 4-byte CRC, so 12 bytes is the
  // smallest one, and the step to the next is 12 plus the length.
  for (std::size_t at = 8; at + 12 <= bytes.size();) {
    const std::uint32_t length = BigEndian(bytes, at);
    const std::string type(bytes.begin() + static_cast<long>(at) + 4,
                           bytes.begin() + static_cast<long>(at) + 8);
    if (at + 12 + length > bytes.size()) {
      ADD_FAILURE() << "chunk runs past the end";
      return image;
    }
    // The CRC covers the type and the data but not the length field, hence the start at offset 4
    // and the 4 extra bytes.
    const uLong crc = crc32(0L, bytes.data() + at + 4, length + 4);
    EXPECT_EQ(BigEndian(bytes, at + 8 + length), crc) << type;
    const auto data = bytes.begin() + static_cast<long>(at) + 8;
    if (type == "IHDR") {
      EXPECT_EQ(length, 13u);
      image.width = BigEndian(bytes, at + 8);
      image.height = BigEndian(bytes, at + 12);
      // The last five header bytes are depth, colour type, compression, filter method and
      // interlacing; the final three must be 0.
      EXPECT_EQ(std::vector<std::uint8_t>(data + 8, data + 13),
                (std::vector<std::uint8_t>{bitDepth, colourType, 0, 0, 0}));
    } else if (type == "PLTE") {
      EXPECT_EQ(length % 3, 0u);
      for (std::size_t i = 0; i + 3 <= length; i += 3)
        palette.push_back(std::uint32_t{data[i]} << 16 | std::uint32_t{data[i + 1]} << 8 |
                          data[i + 2]);
    } else if (type == "IDAT") {
      compressed.insert(compressed.end(), data, data + length);
    }
    // Neighbouring chunks of the same type are recorded once, so any number of IDAT chunks in a
    // row counts as one. An IDAT run broken by another chunk would appear twice and fail the order
    // check.
    if (order.empty() || order.back() != type) order.push_back(type);
    at += 12 + length;
  }
  const bool indexed = colourType == 3;
  EXPECT_EQ(order, indexed ? (std::vector<std::string>{"IHDR", "PLTE", "IDAT", "IEND"})
                           : (std::vector<std::string>{"IHDR", "IDAT", "IEND"}));
  // Rows are rounded up to whole bytes: 13 pels at 4 bits are 52 bits, so 7 bytes. The 1 added per
  // row below is the filter byte in front of the pels.
  const std::size_t rowBytes = (std::size_t{image.width} * (indexed ? bitDepth : 24) + 7) / 8;
  std::vector<std::uint8_t> rows(static_cast<std::size_t>(image.height) * (1 + rowBytes));
  // On entry this is the room available, on return the number of bytes written. The buffer is
  // exactly as large as the picture needs, so surplus data makes uncompress fail and missing data
  // shows in the size check.
  uLongf size = rows.size();
  EXPECT_EQ(uncompress(rows.data(), &size, compressed.data(), compressed.size()), Z_OK);
  EXPECT_EQ(size, rows.size());
  for (std::size_t y = 0; y < image.height; ++y) {
    const std::uint8_t* row = rows.data() + y * (1 + rowBytes);
    image.filters.push_back(row[0]);
    for (std::size_t x = 0; x < image.width; ++x) {
      if (!indexed) {
        const std::uint8_t* p = row + 1 + 3 * x;
        image.rgb.push_back(std::uint32_t{p[0]} << 16 | std::uint32_t{p[1]} << 8 | p[2]);
        continue;
      }
      const std::size_t bit = x * bitDepth;
      // The leftmost pel sits in the highest bits. At 4 bits, pel 0 is shifted down by 4 and pel 1
      // by 0, and the mask then keeps the low 4 bits.
      const unsigned index = row[1 + bit / 8] >> (8 - bitDepth - bit % 8) & ((1u << bitDepth) - 1);
      EXPECT_LT(index, palette.size());
      image.rgb.push_back(index < palette.size() ? palette[index] : 0xFF000000u);
    }
  }
  return image;
}

// The process id keeps test processes that run at the same time from overwriting each other's
// files; the name keeps the tests of one process apart.
std::string TempPath(const char* name) {
  return (std::filesystem::temp_directory_path() /
          ("gpi_png_" + std::to_string(getpid()) + "_" + name + ".png"))
      .string();
}

// The RGB of image pel (x, y), y counted from the top as in PNG.
std::uint32_t ImagePel(const Image& image, std::size_t x, std::size_t y) {
  return image.rgb.at(y * std::size_t{image.width} + x);
}

TEST(GpiSaveBitmapPNG, FileHoldsThePelsScaledTopRowFirst) {
  struct Case {
    USHORT bitCount;
    LONG scale;
  };
  for (Case c : {Case{4, 1}, Case{4, 3}, Case{24, 1}, Case{24, 2}, Case{1, 5}, Case{8, 2}}) {
    SCOPED_TRACE(std::to_string(c.bitCount) + " bits, scale " + std::to_string(c.scale));
    const HPS ps = gpitest::MakeBlankPS(13, 7, c.bitCount);
    GpiErase(ps);
    pm::Bitmap* bitmap = pm::SelectedBitmap(ps);
    // Going right changes the colour number by 3 and going up by 5, modulo 16, so swapped axes or
    // flipped rows give a different picture. With fewer colours, several numbers may share a pel
    // value.
    for (std::int32_t y = 0; y < 7; ++y)
      for (std::int32_t x = 0; x < 13; ++x)
        pm::PutPel(*bitmap, x, y,
                   pm::PelValueFor(*bitmap, static_cast<LONG>((x * 3 + y * 5) % 16)));
    const std::string path = TempPath("scaled");
    ASSERT_TRUE(GpiSaveBitmapPNG(ps, path.c_str(), c.scale));
    // Indexed bitmaps keep their depth and colour table.
    const Image image =
        c.bitCount == 24 ? ReadPNG(path) : ReadPNG(path, static_cast<std::uint8_t>(c.bitCount), 3);
    // Removed before the assertions, since a failing ASSERT leaves the test at once and the file
    // would stay behind.
    std::filesystem::remove(path);
    ASSERT_EQ(image.width, 13u * static_cast<std::uint32_t>(c.scale));
    ASSERT_EQ(image.height, 7u * static_cast<std::uint32_t>(c.scale));
    for (std::size_t row = 0; row < image.height; ++row) {
      EXPECT_EQ(image.filters.at(row), 0) << "filter of row " << row;
      for (std::size_t x = 0; x < image.width; ++x) {
        // Undoes the scaling and turns the rows over. At scale 3 the image has 21 rows: rows 0 to
        // 2 show pel row 6, and row 20 gives 6 - 20 / 3 = 0.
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
  // A fixed seed makes the same noise on each run, so a failure can be repeated. The sum wraps in
  // unsigned arithmetic, and the shift drops the low 8 bits, which vary least. Noise hardly
  // compresses, so about 900 KB of pels give a large deflate stream.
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
  // Looking at one row in seven keeps the test quick. The bitmap stores its bottom row first, so
  // image row 0 is compared with stored row 479.
  for (std::size_t y = 0; y < 480; y += 7)
    for (std::size_t x = 0; x < 640; ++x)
      ASSERT_EQ(ImagePel(image, x, y), bitmap->rgb[(479 - y) * 640 + x]) << x << "," << y;
}

TEST(GpiSaveBitmapPNG, FailsWithoutBitmapBadScaleOrUnwritablePath) {
  const HPS ps = gpitest::MakeBlankPS(4, 4, 4);
  const std::string path = TempPath("refused");
  EXPECT_FALSE(GpiSaveBitmapPNG(ps, path.c_str(), 0));
  EXPECT_FALSE(GpiSaveBitmapPNG(ps, path.c_str(), -2));
  // 65 is just over the largest scale accepted. The refused calls must also leave no file behind,
  // which the exists check after them covers.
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

// Formats the encoder refuses rather than write a file no reader takes.
TEST(PngEncoder, RefusesFormatsItCannotWrite) {
  const auto format = [](std::uint32_t width, std::uint32_t height, PngPels pels,
                         std::uint8_t depth, std::size_t colours) {
    PngFormat f;
    f.width = width;
    f.height = height;
    f.pels = pels;
    f.bitDepth = depth;
    f.palette.assign(colours, 0x123456);
    return f;
  };
  struct Case {
    const char* name;
    PngFormat format;
    bool fits;
  };
  // The bad entries break one rule each where the format allows it: 17 colours do not fit 4 bits,
  // which can number 16, and 65536 x 4097 comes to 2^28 + 65536 pels.
  const Case cases[] = {
      {"4-bit indexed, 16 colours", format(3, 2, PngPels::kIndexed, 4, 16), true},
      {"2-bit indexed", format(3, 2, PngPels::kIndexed, 2, 4), true},
      {"more colours than the depth has", format(3, 2, PngPels::kIndexed, 4, 17), false},
      {"indexed without colours", format(3, 2, PngPels::kIndexed, 8, 0), false},
      {"a depth PNG has not", format(3, 2, PngPels::kIndexed, 3, 8), false},
      {"RGB of 16 bits", format(3, 2, PngPels::kRgb, 16, 0), false},
      {"RGB with a palette", format(3, 2, PngPels::kRgb, 8, 2), false},
      {"no rows", format(3, 0, PngPels::kRgba, 8, 0), false},
      {"beyond the bound", format(65536, 4097, PngPels::kRgb, 8, 0), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(PngFormatFits(c.format), c.fits);
    // Counts the callbacks to show when the format is checked: a refused format must ask for no
    // rows at all, and an accepted one asks once per row, here twice.
    int rowsAsked = 0;
    const auto image =
        DeflatePngRows(c.format, [&rowsAsked](std::uint32_t, std::span<std::uint8_t> out) {
          ++rowsAsked;
          std::fill(out.begin(), out.end(), std::uint8_t{0x5A});
        });
    EXPECT_EQ(image.has_value(), c.fits);
    EXPECT_EQ(rowsAsked, c.fits ? static_cast<int>(c.format.height) : 0);
  }
}

// A sink that fails makes the write fail, wherever it fails.
TEST(PngEncoder, AFailingSinkFailsTheWrite) {
  PngFormat format;
  format.width = 2;
  format.height = 2;
  format.pels = PngPels::kIndexed;
  format.bitDepth = 1;
  format.palette = {0x000000, 0xFFFFFF};
  // Two 1-bit pels fill the top bits of a single byte: 0x80 is index 1 then 0, and 0x40 is 0 then
  // 1, a small diagonal pattern.
  const auto image = DeflatePngRows(
      format, [](std::uint32_t y, std::span<std::uint8_t> out) { out[0] = y == 0 ? 0x80 : 0x40; });
  ASSERT_TRUE(image);
  std::size_t calls = 0;
  // A first run with a sink that accepts everything counts how often WritePng calls it, so the
  // loop below can cover each call without knowing how the writer splits its output.
  ASSERT_TRUE(WritePng(*image, [&calls](std::span<const std::uint8_t>) { return ++calls, true; }));
  for (std::size_t failing = 1; failing <= calls; ++failing) {
    SCOPED_TRACE(failing);
    // Starts again for each write. The sink refuses exactly one call and would accept later ones,
    // so a writer that kept only the last result would wrongly report success unless the final
    // call was the one that failed.
    std::size_t call = 0;
    EXPECT_FALSE(
        WritePng(*image, [&](std::span<const std::uint8_t>) { return ++call != failing; }));
  }
}

}  // namespace
