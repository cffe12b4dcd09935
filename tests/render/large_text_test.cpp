// SPDX-License-Identifier: MIT
// Sheets of outline text far larger than the canvas, with shadow and depth:
// every pel that lands in the canvas is the one the program drew before
// glyphs were skipped by their boxes and rasterised once for many copies.
// Each case keeps a digest of the canvas the earlier rasteriser left, which
// drew every copy of every glyph afresh.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <unistd.h>
#include <string>

#include "presentation/model.h"
#include "presentation/reader.h"
#include "canvas/canvas.h"
#include "render/renderer.h"
#include "tests/support/canvas_pels.h"
#include "presentation/read_observer.h"
#include "tests/support/records.h"

namespace render_test {
namespace {

// FNV-1a over the colour indices of the canvas, bottom row first.
std::uint64_t Digest(const std::vector<LONG>& pels) {
  std::uint64_t hash = 0xcbf29ce484222325u;
  for (const LONG pel : pels) {
    hash ^= static_cast<std::uint8_t>(pel);
    hash *= 0x100000001b3u;
  }
  return hash;
}

struct LargeTextCase {
  const char* name;
  const char* file;  // the presentation, one sheet
  std::uint64_t digest;
};

const LargeTextCase kCases[] = {
    {"twenty W at 65535 points with shadow and depth on a tall page",
     "size 640,30000\nsheet 1\nline WWWWWWWWWWWWWWWWWWWW\npoint 65535\nfx SD\n",
     0xc96ef690bf041325},
    {"centred at 2000 points with shadow and depth",
     "size 640,480\nsheet 1\nline Wag\npoint 2000\nfx SD\ncolour red\n", 0x98e11f86e60f840a},
    {"bold italic Times, left, with depth",
     "size 640,480\nsheet 1\nline Wg&\nfont Tms Rmn\ntype BI\npoint 400\nfx D\nalign L\n",
     0x3987ff14b1f6bb13},
    {"underscored and struck out, right, with depth",
     "size 640,480\nsheet 1\nline Hx\ntype US\npoint 1000\nfx D\nalign R\ncolour blue\n",
     0x2599017e73c51370},
    {"Courier with a shadow on a bullet sheet, two lines",
     "size 640,480\nsheet 1\nmode bullets\nline AbW\nfont Courier\npoint 300\nfx S\nalign L\n"
     "line Qj\npoint 280\ncolour darkgreen\n",
     0x9fcfac46821d9271},
    {"glyphs cut by the edges of the canvas",
     "size 640,4000\nsheet 1\nline OXO\npoint 5000\nfx SD\n", 0x72b9eedfd11aae98},
    {"a glyph cut by every edge of the canvas",
     "size 640,5000\nsheet 1\nline OXO\npoint 5000\nfx SD\n", 0xdd607b1e7c452696},
    {"a small page whose lines lie below the canvas",
     "size 100,100\nsheet 1\nline Deep\npoint 3000\nfx SD\nline More\n", 0x156ed4086987e325},
    {"sizes next to the largest kept glyphs",
     "size 640,480\nsheet 1\nline Rim\npoint 180\nfx SD\nline Rim\npoint 190\nfx SD\n",
     0x5d1fd8d36360cb3d},
};

class LargeText : public ::testing::TestWithParam<LargeTextCase> {};

TEST_P(LargeText, CanvasMatchesTheEarlierRasteriser) {
  const LargeTextCase& c = GetParam();
  ASSERT_NE(EnsureCanvas(), 0);
  const std::filesystem::path path = std::filesystem::temp_directory_path() /
                                     ("large-text-" + std::to_string(::getpid()) + ".tvx");
  { std::ofstream(path, std::ios::binary) << c.file; }
  MessageRecorder messages;
  const int loaded = LoadPresentation(path.string().c_str(), messages);
  std::filesystem::remove(path);
  ASSERT_EQ(loaded, 1);
  EXPECT_TRUE(messages.texts().empty());
  ASSERT_NE(presentation.sheets, nullptr);
  RenderSheet(SheetCanvas.ps, presentation.sheets);
  const std::vector<LONG> pels = CanvasPels(SheetCanvas.ps);
  EXPECT_EQ(Digest(pels), c.digest) << std::hex << Digest(pels);
  ReleasePresentationsForTesting();
}

INSTANTIATE_TEST_SUITE_P(Sheets, LargeText, ::testing::ValuesIn(kCases));

}  // namespace
}  // namespace render_test
