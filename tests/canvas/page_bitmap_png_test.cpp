// SPDX-License-Identifier: MIT
// PNG page bitmaps made chunk by chunk here, in forms the layer's encoder
// does not write: grey and RGB pels with a transparent colour, text chunks
// that inflate to far more than the file, bitmaps larger than the page,
// interlaced rows.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <zlib.h>

#include <cstdint>
#include <string>
#include <variant>
#include <vector>

#include "canvas/page_bitmap.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

void Put32(Bytes& out, std::uint32_t value) {
  for (int shift = 24; shift >= 0; shift -= 8)
    out.push_back(static_cast<std::uint8_t>(value >> shift));
}

void Chunk(Bytes& png, const char* type, const Bytes& data) {
  Put32(png, static_cast<std::uint32_t>(data.size()));
  const std::size_t start = png.size();
  png.insert(png.end(), type, type + 4);
  png.insert(png.end(), data.begin(), data.end());
  const uLong crc = crc32(0, png.data() + start, static_cast<uInt>(png.size() - start));
  Put32(png, static_cast<std::uint32_t>(crc));
}

Bytes Deflated(const Bytes& raw) {
  uLongf length = compressBound(static_cast<uLong>(raw.size()));
  Bytes out(length);
  EXPECT_EQ(compress2(out.data(), &length, raw.data(), static_cast<uLong>(raw.size()), 9), Z_OK);
  out.resize(length);
  return out;
}

// Pels as the file holds them, one vector of samples a row, top row first.
struct PngPicture {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  std::uint8_t colourType = 2;  // 0 grey, 2 RGB, 6 RGBA
  std::uint8_t bitDepth = 8;
  bool interlaced = false;
  std::vector<Bytes> rows;  // the samples of each row, without a filter byte
  std::vector<std::pair<const char*, Bytes>> chunksBeforeRows;
};

std::size_t PelBytes(const PngPicture& p) {
  const std::size_t samples = p.colourType == 0 ? 1 : p.colourType == 2 ? 3 : 4;
  return samples * p.bitDepth / 8;
}

// The rows as the IDAT data holds them: each with filter type 0, in the
// seven passes of Adam7 when interlaced.
Bytes RawRows(const PngPicture& p) {
  const std::size_t pel = PelBytes(p);
  Bytes raw;
  if (!p.interlaced) {
    for (const Bytes& row : p.rows) {
      raw.push_back(0);
      raw.insert(raw.end(), row.begin(), row.end());
    }
    return raw;
  }
  struct Pass {
    std::uint32_t x0, y0, dx, dy;
  };
  const Pass passes[] = {{0, 0, 8, 8}, {4, 0, 8, 8}, {0, 4, 4, 8}, {2, 0, 4, 4},
                         {0, 2, 2, 4}, {1, 0, 2, 2}, {0, 1, 1, 2}};
  for (const Pass& pass : passes) {
    if (pass.x0 >= p.width) continue;
    for (std::uint32_t y = pass.y0; y < p.height; y += pass.dy) {
      raw.push_back(0);
      for (std::uint32_t x = pass.x0; x < p.width; x += pass.dx)
        raw.insert(raw.end(), p.rows[y].begin() + x * pel, p.rows[y].begin() + (x + 1) * pel);
    }
  }
  return raw;
}

Bytes PngFile(const PngPicture& p) {
  Bytes png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  Bytes header;
  Put32(header, p.width);
  Put32(header, p.height);
  header.insert(header.end(), {p.bitDepth, p.colourType, 0, 0, std::uint8_t(p.interlaced ? 1 : 0)});
  Chunk(png, "IHDR", header);
  for (const auto& [type, data] : p.chunksBeforeRows) Chunk(png, type, data);
  Chunk(png, "IDAT", Deflated(RawRows(p)));
  Chunk(png, "IEND", {});
  return png;
}

BitmapImage Decoded(const Bytes& png) {
  auto decoded = DecodePageBitmap(png, png.size());
  if (const auto* failure = std::get_if<PageBitmapError>(&decoded)) {
    ADD_FAILURE() << failure->reason;
    return {};
  }
  return std::get<BitmapImage>(std::move(decoded));
}

// The colour of a 24-bit image's pel, x from the left and y from the bottom.
std::uint32_t ColourAt(const BitmapImage& image, std::uint32_t x, std::uint32_t y) {
  const std::uint8_t* p = image.rows.data() + BitmapRowBytes(image.width, 24) * y + 3 * x;
  return std::uint32_t{p[2]} << 16 | std::uint32_t{p[1]} << 8 | p[0];
}

// A grey or RGB file with a tRNS chunk: its one transparent colour is laid
// over the page's white; the other pels keep their colour.
struct TransparentColourCase {
  const char* name;
  std::uint8_t colourType;
  Bytes pels;           // two pels, the first of the transparent colour
  Bytes trns;           // the chunk's data (16-bit samples)
  std::uint32_t other;  // the second pel as 0xRRGGBB
};

TEST(PngPageBitmap, TheTransparentColourOfGreyAndRgbFilesIsWhite) {
  const TransparentColourCase cases[] = {
      {"grey", 0, {0x40, 0x90}, {0x00, 0x40}, 0x909090},
      {"RGB", 2, {0x10, 0x20, 0x30, 0x10, 0x20, 0x31}, {0, 0x10, 0, 0x20, 0, 0x30}, 0x102031},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    PngPicture picture{2, 1, c.colourType, 8, false, {c.pels}, {{"tRNS", c.trns}}};
    const BitmapImage image = Decoded(PngFile(picture));
    ASSERT_EQ(image.width, 2u);
    ASSERT_EQ(image.bitCount, 24);
    EXPECT_EQ(ColourAt(image, 0, 0), 0xFFFFFFu);
    EXPECT_EQ(ColourAt(image, 1, 0), c.other);
  }
}

std::uint32_t Pattern(std::uint32_t x, std::uint32_t y) {
  return ((x * 37 + y * 11) & 0xFF) | ((x ^ y) & 0xFF) << 8 | (y * 5 & 0xFF) << 16;
}

PngPicture PatternPicture(std::uint32_t width, std::uint32_t height, bool interlaced) {
  PngPicture p{width, height, 2, 8, interlaced, {}, {}};
  for (std::uint32_t y = 0; y < height; ++y) {
    Bytes row;
    for (std::uint32_t x = 0; x < width; ++x) {
      const std::uint32_t c = Pattern(x, y);
      row.insert(row.end(), {std::uint8_t(c >> 16), std::uint8_t(c >> 8), std::uint8_t(c)});
    }
    p.rows.push_back(std::move(row));
  }
  return p;
}

// A bitmap larger than the page: the page shows its lower-left part, and
// that part is what the decoder keeps, pel for pel; one that fits is kept
// whole.
TEST(PngPageBitmap, KeepsTheLowerLeftPartThePageShows) {
  struct Case {
    std::uint32_t width, height;
    bool interlaced;
    std::uint32_t keptWidth, keptHeight;
  };
  const Case cases[] = {{700, 500, false, 640, 480}, {700, 500, true, 640, 480},
                        {641, 300, false, 640, 300}, {100, 481, true, 100, 480},
                        {640, 480, false, 640, 480}, {13, 9, true, 13, 9}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message()
                 << c.width << " by " << c.height << (c.interlaced ? ", interlaced" : ""));
    const BitmapImage image = Decoded(PngFile(PatternPicture(c.width, c.height, c.interlaced)));
    ASSERT_EQ(image.width, c.keptWidth);
    ASSERT_EQ(image.height, c.keptHeight);
    std::size_t wrong = 0;
    for (std::uint32_t y = 0; y < image.height; ++y)
      for (std::uint32_t x = 0; x < image.width; ++x)
        if (ColourAt(image, x, y) != Pattern(x, c.height - 1 - y)) ++wrong;
    EXPECT_EQ(wrong, 0u);
  }
}

// A load's page bitmaps draw their pels, counted whole (not only the part
// kept), from one budget: a bitmap of more than is left is refused before
// its rows are read, with what it is and what would work; BMP files too.
TEST(PngPageBitmap, ALoadsBitmapsShareOneBudgetOfPels) {
  PageBitmapPelBudget budget{700 * 500 + 13 * 9 + 5};
  const Bytes large = PngFile(PatternPicture(700, 500, false));
  const Bytes small = PngFile(PatternPicture(13, 9, false));
  ASSERT_TRUE(std::holds_alternative<BitmapImage>(DecodePageBitmap(large, large.size(), &budget)));
  EXPECT_EQ(budget.left, 13u * 9 + 5);
  const auto refused = DecodePageBitmap(large, large.size(), &budget);
  ASSERT_TRUE(std::holds_alternative<PageBitmapError>(refused));
  const PageBitmapError& failure = std::get<PageBitmapError>(refused);
  EXPECT_EQ(failure.form, "a bitmap of 700 by 500 pels past the " +
                              std::to_string(kPageBitmapPelsPerLoad) +
                              " pels that the page bitmaps of one file may have in all");
  EXPECT_EQ(failure.remedy, "use smaller page bitmaps or fewer page entries");
  EXPECT_EQ(budget.left, 13u * 9 + 5) << "a refused bitmap took pels";
  ASSERT_TRUE(std::holds_alternative<BitmapImage>(DecodePageBitmap(small, small.size(), &budget)));
  EXPECT_EQ(budget.left, 5u);
  EXPECT_TRUE(
      std::holds_alternative<PageBitmapError>(DecodePageBitmap(small, small.size(), &budget)));
  EXPECT_TRUE(std::holds_alternative<BitmapImage>(DecodePageBitmap(small, small.size())))
      << "without a budget nothing is counted";
}

long PeakKilobytes() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}

// Text chunks are skipped unread: 100 zTXt and iTXt chunks that inflate to
// 4 MiB each leave the decoder's memory where a 4 by 4 bitmap's is, and
// the bitmap is read as without them.
TEST(PngPageBitmap, TextChunksThatInflateToGigabytesAreSkipped) {
  PngPicture picture = PatternPicture(4, 4, false);
  const Bytes inflated = Deflated(Bytes(4 * 1024 * 1024, 'a'));
  for (int i = 0; i < 50; ++i) {
    Bytes ztxt = {'C', 'o', 'm', 'm', 'e', 'n', 't', 0, 0};
    ztxt.insert(ztxt.end(), inflated.begin(), inflated.end());
    picture.chunksBeforeRows.emplace_back("zTXt", ztxt);
    Bytes itxt = {'C', 'o', 'm', 'm', 'e', 'n', 't', 0, 1, 0, 0, 0};
    itxt.insert(itxt.end(), inflated.begin(), inflated.end());
    picture.chunksBeforeRows.emplace_back("iTXt", itxt);
  }
  const Bytes png = PngFile(picture);
  const long before = PeakKilobytes();
  const BitmapImage image = Decoded(png);
  const long grown = PeakKilobytes() - before;
  ASSERT_EQ(image.width, 4u);
  EXPECT_EQ(ColourAt(image, 3, 0), Pattern(3, 3));
  EXPECT_LT(grown, 64 * 1024) << "the decoder held " << grown << " KiB more";
}

}  // namespace
