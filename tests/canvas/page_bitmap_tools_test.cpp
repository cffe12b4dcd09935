// SPDX-License-Identifier: MIT
// Page bitmaps as today's tools write them: each file is made by
// ImageMagick's convert at test time (or by hand where no tool writes the
// form) from a picture of known pels, loaded as a page and drawn; every pel
// of the canvas must be the canvas colour nearest to the picture's. Files
// the program cannot use must be refused with a message that names them.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "canvas/canvas.h"
#include "canvas/page_background.h"
#include "platform/helpers/png_encoder.h"
#include "platform/pm.h"
#include "presentation/messages.h"
#include "presentation/reader.h"
#include "tests/support/bitmap_file.h"
#include "tests/support/canvas_pels.h"
#include "presentation/read_observer.h"
#include "tests/support/page_pictures.h"

namespace {

namespace fs = std::filesystem;

using page_pictures::kDefaultColours;
using page_pictures::Near;

constexpr std::int32_t kWidth = 19;
constexpr std::int32_t kHeight = 7;

// One pel of a source picture and the canvas index it must become.
struct Pel {
  std::uint32_t rgb;
  std::uint8_t alpha;
  LONG expected;
};

// Which pictures a case starts from.
enum class Source {
  kSixteen,     // the 16 canvas colours
  kNear,        // 32 colours: the canvas colours and colours a little off them
  kGreys,       // white, black and the two greys of the canvas
  kBlackWhite,  // black and white
  kAlpha,       // the 16 colours, clear pels and half-clear black ones
  kClearOrNot,  // the 16 colours and clear pels, nothing between
  kGreysClear,  // the greys and clear pels
};

// The pel at (x, y), y counted from the bottom as on the canvas.
Pel SourcePel(Source source, std::int32_t x, std::int32_t y) {
  const int n = (x + 3 * y + x * y % 5) % 16;
  const auto plain = [](int index) { return Pel{kDefaultColours[index], 255, index}; };
  constexpr int greys[] = {CLR_BACKGROUND, 7, CLR_DARKGRAY, CLR_PALEGRAY};
  switch (source) {
    case Source::kSixteen: return plain(n);
    case Source::kNear: return (x + y) % 2 ? Pel{Near(n), 255, n} : plain(n);
    case Source::kGreys: return plain(greys[n % 4]);
    case Source::kGreysClear:
      if ((x + y) % 3 == 0) return Pel{0x000000, 0, CLR_BACKGROUND};
      return plain(greys[n % 4]);
    case Source::kBlackWhite: return plain(n % 2 ? 7 : CLR_BACKGROUND);
    case Source::kAlpha:
      // Clear pels (black ones, so that a lost alpha shows) show the page's
      // white; black at half opacity is the grey 7F7F7F, nearest to dark grey.
      if ((x + y) % 3 == 0) return Pel{0x000000, 0, CLR_BACKGROUND};
      if ((x + y) % 3 == 2) return Pel{0x000000, 128, CLR_DARKGRAY};
      return plain(n);
    case Source::kClearOrNot:
      if ((x + y) % 3 == 0) return Pel{0x000000, 0, CLR_BACKGROUND};
      return plain(n);
  }
  return {};
}

bool HasAlpha(Source source) {
  return source == Source::kAlpha || source == Source::kClearOrNot || source == Source::kGreysClear;
}

// Writes the source picture as a PAM file (rows from the top), which convert reads.
void WriteSource(const fs::path& path, Source source) {
  std::ofstream out(path, std::ios::binary);
  const bool alpha = HasAlpha(source);
  out << "P7\nWIDTH " << kWidth << "\nHEIGHT " << kHeight << "\nDEPTH " << (alpha ? 4 : 3)
      << "\nMAXVAL 255\nTUPLTYPE " << (alpha ? "RGB_ALPHA" : "RGB") << "\nENDHDR\n";
  for (std::int32_t row = 0; row < kHeight; ++row)
    for (std::int32_t x = 0; x < kWidth; ++x) {
      const Pel pel = SourcePel(source, x, kHeight - 1 - row);
      out.put(static_cast<char>(pel.rgb >> 16)).put(static_cast<char>(pel.rgb >> 8));
      out.put(static_cast<char>(pel.rgb));
      if (alpha) out.put(static_cast<char>(pel.alpha));
    }
}

bool HaveConvert() { return std::system("command -v convert >/dev/null 2>&1") == 0; }

// Runs convert on the source with the arguments; the paths are the test's
// own temporary ones, made of plain characters.
void Convert(const fs::path& source, const std::string& arguments, const std::string& format,
             const fs::path& out) {
  const std::string command =
      "convert '" + source.string() + "' " + arguments + " " + format + ":'" + out.string() + "'";
  ASSERT_EQ(std::system(command.c_str()), 0) << command;
}

class PageBitmapToolsTest : public testing::Test {
 protected:
  static void SetUpTestSuite() { render_test::EnsureCanvas(); }

  void SetUp() override {
    if (!HaveConvert()) GTEST_SKIP() << "ImageMagick's convert is not installed";
    PageBackground.loaded = 0;
    std::string pattern = (fs::temp_directory_path() / "tavolux-tools-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
  }

  void TearDown() override {
    std::error_code ignored;
    if (!dir_.empty()) fs::remove_all(dir_, ignored);
  }

  fs::path SourceFile(Source source) {
    const fs::path path = dir_ / ("source-" + std::to_string(static_cast<int>(source)) + ".pam");
    if (!fs::exists(path)) WriteSource(path, source);
    return path;
  }

  // Draws the page and compares every pel of the canvas with the picture
  // in the lower-left corner on the erase colour.
  static void ExpectDrawn(Source source) {
    DrawPageBackground(SheetCanvas.ps);
    page_pictures::ExpectCanvas([source](LONG x, LONG y) {
      const bool inside = x < kWidth && y < kHeight;
      return inside ? SourcePel(source, x, y).expected : LONG{CLR_BACKGROUND};
    });
  }

  fs::path dir_;
  MessageRecorder recorder_;
};

struct ToolCase {
  const char* name;
  Source source;
  const char* arguments;
  const char* format;
};

TEST_F(PageBitmapToolsTest, FilesOfTodaysToolsDrawTheirPels) {
  const ToolCase cases[] = {
      {"BMP3, 24 bits, 40-byte header", Source::kSixteen, "", "BMP3"},
      {"BMP2, 24 bits, 12-byte header", Source::kSixteen, "", "BMP2"},
      {"BMP, 24 bits, 124-byte header", Source::kSixteen, "", "BMP"},
      {"BMP3, 4-bit palette", Source::kSixteen, "-type palette", "BMP3"},
      {"BMP2, 4-bit palette", Source::kSixteen, "-type palette", "BMP2"},
      {"BMP, 4-bit palette, 124-byte header", Source::kSixteen, "-type palette", "BMP"},
      // convert packs 8-bit BMP3 rows with RLE8 unless told not to.
      {"BMP3, 8-bit palette", Source::kNear, "-type palette -compress none", "BMP3"},
      {"BMP3, 1 bit", Source::kBlackWhite, "-type bilevel", "BMP3"},
      {"BMP, 24 bits, near colours", Source::kNear, "", "BMP"},
      {"BMP, 16 bits, 5-6-5 masks", Source::kSixteen, "-define bmp:subtype=RGB565", "BMP"},
      {"BMP, 16 bits, 5-5-5 masks", Source::kSixteen, "-define bmp:subtype=RGB555", "BMP"},
      {"BMP, 16 bits, 4-4-4-4 with alpha", Source::kAlpha, "-define bmp:subtype=ARGB4444", "BMP"},
      {"BMP, 16 bits, 1-5-5-5 with alpha", Source::kClearOrNot, "-define bmp:subtype=ARGB1555",
       "BMP"},
      {"BMP, 32 bits with alpha masks", Source::kAlpha, "", "BMP"},
      {"BMP3, 32 bits with alpha", Source::kAlpha, "-define bmp3:alpha=true", "BMP3"},
      {"PNG, 24-bit colour", Source::kSixteen, "", "PNG24"},
      {"PNG, 8-bit palette", Source::kNear, "", "PNG8"},
      {"PNG, palette with a clear colour", Source::kClearOrNot, "", "PNG8"},
      {"PNG, colour with alpha", Source::kAlpha, "", "PNG32"},
      {"PNG, 16-bit colour", Source::kSixteen, "", "PNG48"},
      {"PNG, 16-bit colour with alpha", Source::kAlpha, "", "PNG64"},
      {"PNG, grey", Source::kGreys, "-type grayscale", "PNG"},
      {"PNG, 16-bit grey", Source::kGreys, "-define png:bit-depth=16 -define png:color-type=0",
       "PNG"},
      // convert quantises the middle greys to black at 2 bits: black and white only.
      {"PNG, 2-bit grey", Source::kBlackWhite, "-define png:bit-depth=2 -define png:color-type=0",
       "PNG"},
      {"PNG, 4-bit palette", Source::kSixteen, "-define png:bit-depth=4 -define png:color-type=3",
       "PNG"},
      {"PNG, 16-bit grey with alpha", Source::kGreysClear,
       "-define png:bit-depth=16 -define png:color-type=4", "PNG"},
      {"PNG, grey with alpha", Source::kGreysClear, "-type grayscalealpha", "PNG"},
      {"PNG, 1-bit grey", Source::kBlackWhite, "-type bilevel", "PNG"},
      {"PNG, interlaced", Source::kSixteen, "-interlace PNG", "PNG24"},
      {"PNG, interlaced palette", Source::kNear, "-interlace PNG", "PNG8"},
  };
  for (const ToolCase& c : cases) {
    SCOPED_TRACE(c.name);
    PageBackground.loaded = 0;
    const fs::path file = dir_ / (std::string(c.name) + ".img");
    Convert(SourceFile(c.source), c.arguments, c.format, file);
    PageBitmapError failure;
    ASSERT_EQ(LoadPageBackground(PageBackground.ps, file.c_str(), {}, &failure), 1)
        << PageBitmapFailureText(file.string(), failure);
    EXPECT_EQ(PageBackground.maxX, kWidth - 1);
    EXPECT_EQ(PageBackground.maxY, kHeight - 1);
    ExpectDrawn(c.source);
  }
}

// Forms no tool at hand writes: the 52, 56 and 108-byte Windows headers and
// rows from the top down, in every depth.
TEST_F(PageBitmapToolsTest, HandMadeFormsDrawTheirPels) {
  struct Case {
    const char* name;
    std::uint16_t bitCount;
    bmpfile::Layout layout;
  };
  constexpr std::uint32_t kBitFields = 3;
  const Case cases[] = {
      {"8 bits, 108-byte header", 8, {.cbFix = 108}},
      {"24 bits, 52-byte header", 24, {.cbFix = 52}},
      {"16 bits, 5-6-5 in a 52-byte header",
       16,
       {.cbFix = 52, .compression = kBitFields, .masks = {0xF800, 0x07E0, 0x001F, 0}}},
      {"32 bits, masks in a 56-byte header",
       32,
       {.cbFix = 56, .compression = kBitFields, .masks = {0xFF0000, 0xFF00, 0xFF, 0}}},
      {"32 bits, masks after a 40-byte header",
       32,
       {.cbFix = 40,
        .compression = kBitFields,
        .masks = {0xFF0000, 0xFF00, 0xFF, 0},
        .masksAfterHeader = 3}},
      {"top-down, 4 bits", 4, {.cbFix = 40, .topDown = true}},
      {"top-down, 8 bits, 124-byte header", 8, {.cbFix = 124, .topDown = true}},
      {"top-down, 24 bits", 24, {.cbFix = 40, .topDown = true}},
      {"top-down, 32 bits", 32, {.cbFix = 40, .topDown = true}},
      {"top-down, 16 bits, 5-6-5 in a 108-byte header",
       16,
       {.cbFix = 108,
        .compression = kBitFields,
        .masks = {0xF800, 0x07E0, 0x001F, 0},
        .topDown = true}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PageBackground.loaded = 0;
    bmpfile::Image image{kWidth, kHeight, c.bitCount, {}, {}};
    if (c.bitCount <= 8)
      image.palette.assign(std::begin(kDefaultColours), std::end(kDefaultColours));
    for (std::int32_t y = 0; y < kHeight; ++y)
      for (std::int32_t x = 0; x < kWidth; ++x) {
        const Pel pel = SourcePel(Source::kSixteen, x, y);
        const std::uint32_t r = pel.rgb >> 16, g = pel.rgb >> 8 & 0xFF, b = pel.rgb & 0xFF;
        switch (c.bitCount) {
          case 16: image.pels.push_back((r >> 3) << 11 | (g >> 2) << 5 | b >> 3); break;
          case 24:
          case 32: image.pels.push_back(pel.rgb); break;
          default: image.pels.push_back(static_cast<std::uint32_t>(pel.expected));
        }
      }
    const fs::path file = dir_ / (std::string(c.name) + ".bmp");
    bmpfile::WriteFile(file, bmpfile::Encode(image, c.layout));
    PageBitmapError failure;
    ASSERT_EQ(LoadPageBackground(PageBackground.ps, file.c_str(), {}, &failure), 1)
        << PageBitmapFailureText(file.string(), failure);
    ExpectDrawn(Source::kSixteen);
  }
}

// Files that cannot be used, as the tools write them: the message names
// what each is and what would work, and the page loaded before stays.
TEST_F(PageBitmapToolsTest, FilesThatCannotBeUsedAreNamed) {
  struct Case {
    const char* arguments;
    const char* format;
    const char* name;
    std::string message;  // after the quoted path
  };
  const Case cases[] = {
      {"", "JPEG", "photo.jpg", " is a JPEG file; use a BMP or PNG file"},
      {"", "GIF", "drawing.gif", " is a GIF file; use a BMP or PNG file"},
      {"", "TIFF", "scan.tif", " is a TIFF file; use a BMP or PNG file"},
      {"", "WEBP", "web.webp", " is a WebP file; use a BMP or PNG file"},
      {"-compress RLE -type palette", "BMP3", "packed.bmp",
       " is a BMP file with RLE8 compression; use an uncompressed BMP or a PNG file"},
  };
  const fs::path good = dir_ / "good.png";
  Convert(SourceFile(Source::kSixteen), "", "PNG24", good);
  ASSERT_EQ(LoadPageBackground(PageBackground.ps, good.c_str()), 1);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path file = dir_ / c.name;
    Convert(SourceFile(Source::kSixteen), c.arguments, c.format, file);
    PageBitmapError failure;
    EXPECT_EQ(LoadPageBackground(PageBackground.ps, file.c_str(), {}, &failure), 0);
    EXPECT_EQ(PageBitmapFailureText(file.string(), failure), "'" + file.string() + "'" + c.message);
    EXPECT_EQ(PageBackground.loaded, 1);
    ExpectDrawn(Source::kSixteen);
  }
}

// PNG files past the layer's bounds (convert's own limits keep it from
// making them), refused from their header with a message that says what
// would work.
TEST_F(PageBitmapToolsTest, PngFilesPastTheBoundsAreNamed) {
  struct Case {
    std::uint32_t width, height;
  };
  const Case cases[] = {{32769, 1}, {1, 32769}, {8193, 8192}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.width << " by " << c.height);
    const PngFormat format{c.width, c.height, PngPels::kIndexed, 1, {0x000000, 0xFFFFFF}};
    const auto image = DeflatePngRows(format, [](std::uint32_t, std::span<std::uint8_t> out) {
      std::fill(out.begin(), out.end(), 0);
    });
    ASSERT_TRUE(image);
    const fs::path file = dir_ / "large.png";
    std::vector<std::uint8_t> bytes;
    ASSERT_TRUE(WritePng(*image, [&bytes](std::span<const std::uint8_t> more) {
      bytes.insert(bytes.end(), more.begin(), more.end());
      return true;
    }));
    bmpfile::WriteFile(file, bytes);
    PageBitmapError failure;
    EXPECT_EQ(LoadPageBackground(PageBackground.ps, file.c_str(), {}, &failure), 0);
    EXPECT_EQ(PageBitmapFailureText(file.string(), failure),
              "'" + file.string() + "' is a bitmap of " + std::to_string(c.width) + " by " +
                  std::to_string(c.height) +
                  " pels; use at most 32768 pels a side and 67108864 pels in all");
    EXPECT_EQ(PageBackground.loaded, 0);
  }
}

// A page entry that names a JPEG beside the presentation: the load's
// message quotes the entry's path as written.
TEST_F(PageBitmapToolsTest, APageEntryNamingAJpegIsNamedInTheLoadsMessage) {
  Convert(SourceFile(Source::kSixteen), "", "JPEG", dir_ / "photo.jpg");
  const fs::path presentation = dir_ / "talk.tvx";
  std::ofstream(presentation) << "page photo.jpg\nsheet 1\nline One\n";
  ASSERT_EQ(LoadPresentation(presentation.c_str(), recorder_), 1);
  EXPECT_EQ(recorder_.texts(),
            std::vector<std::string>{"'photo.jpg' is a JPEG file; use a BMP or PNG file"});
  EXPECT_EQ(PageBackground.loaded, 0);
}

}  // namespace
