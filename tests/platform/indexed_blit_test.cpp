// SPDX-License-Identifier: MIT
// Indexed pels onto 32-bit rows in one pass: every target pel is compared
// with a plain reference that maps each target pel back to its source pel.
#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <vector>

#include "platform/gpi/indexed_blit.h"

namespace {

// Each table entry fixes a source size, scale, position and clip, and the parameterised test runs
// it through each row kernel the processor offers. A run starts from a target filled with this
// marker, calls the blit once, then works out for each position, row padding included, whether it
// should hold a colour or still the marker. The marker's top byte is 0xDE while table colours have
// 0xFF there, so a stray write cannot pass for an untouched pel.
constexpr std::uint32_t kUntouched = 0xDEADBEEF;

pm::ColourTable16 Colours() {
  // The largest product, 15 * 0x0F1F2F = 0xE2D3C1, fits in 24 bits, so the top byte stays 0xFF and
  // the sixteen colours all differ.
  pm::ColourTable16 colours{};
  for (std::uint32_t i = 0; i < colours.size(); ++i) colours[i] = 0xFF000000u | (i * 0x0F1F2Fu);
  return colours;
}

// Source pels with every index and high bits set in some (only the low four
// bits count).
std::vector<std::uint8_t> SourcePels(int width, int height) {
  std::vector<std::uint8_t> pels(static_cast<std::size_t>(width) * height);
  // For i = 5 the index is (35 + 1) % 16 = 4 and the high bits are 2 << 4, giving 0x24, which must
  // be drawn as colour 4.
  for (std::size_t i = 0; i < pels.size(); ++i)
    pels[i] = static_cast<std::uint8_t>((i * 7 + i / 5) % 16 | ((i % 3) << 4));
  return pels;
}

// Position and clip are in target pels and may be negative or reach past the target; sourceWidth
// and sourceHeight are counted before scaling.
struct Case {
  const char* name;
  int sourceWidth, sourceHeight;
  int scale;
  int atX, atY;
  pm::ImageRect clip;
};

// Named by the case alone, so test names are the same in every build.
void PrintTo(const Case& c, std::ostream* out) { *out << c.name; }

void ExpectBlit(const Case& c, pm::RowKernel kernel);

class BlitIndexedTest : public ::testing::TestWithParam<Case> {};

constexpr pm::RowKernel kKernels[] = {pm::RowKernel::kPlain, pm::RowKernel::kShuffle16,
                                      pm::RowKernel::kShuffle32};

// Every kind of row conversion the processor has, each into fresh pels.
TEST_P(BlitIndexedTest, WritesExactlyThePelsInsideTargetAndClip) {
  for (const pm::RowKernel kernel : kKernels) {
    if (!pm::RowKernelAvailable(kernel)) continue;
    SCOPED_TRACE(static_cast<int>(kernel));
    ExpectBlit(GetParam(), kernel);
  }
}

TEST(BlitIndexed, TheFastestKernelIsOneThisProcessorHas) {
  EXPECT_TRUE(pm::RowKernelAvailable(pm::FastestRowKernel()));
}

// A failed ASSERT_EQ leaves only this function, so the remaining kernels still run.
void ExpectBlit(const Case& c, pm::RowKernel kernel) {
  constexpr int kWidth = 70, kHeight = 40, kStride = 75;  // rows padded past the width
  std::vector<std::uint32_t> target(static_cast<std::size_t>(kStride) * kHeight, kUntouched);
  const std::vector<std::uint8_t> source = SourcePels(c.sourceWidth, c.sourceHeight);
  const pm::ColourTable16 colours = Colours();
  pm::BlitIndexed(pm::IndexedRows{source.data(), c.sourceWidth, c.sourceHeight}, colours, c.scale,
                  pm::ImageRows{target.data(), kStride, kWidth, kHeight}, c.atX, c.atY, c.clip,
                  kernel);
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kStride; ++x) {
      // Testing x against kWidth rather than kStride makes the five padding pels of each row count
      // as outside.
      const bool inside = x < kWidth && x >= c.clip.x && x < c.clip.x + c.clip.width &&
                          y >= c.clip.y && y < c.clip.y + c.clip.height && x >= c.atX &&
                          y >= c.atY && x < c.atX + c.sourceWidth * c.scale &&
                          y < c.atY + c.sourceHeight * c.scale;
      std::uint32_t expected = kUntouched;
      if (inside) {
        // Being inside means x >= atX and y >= atY, so the divisions never see a negative number.
        // With scale 3 and atX -4, x = 6 gives 10 / 3 = 3.
        const int sx = (x - c.atX) / c.scale;
        const int sy = c.sourceHeight - 1 - (y - c.atY) / c.scale;  // bottom row first
        expected = colours[source[static_cast<std::size_t>(sy) * c.sourceWidth + sx] & 0x0F];
      }
      ASSERT_EQ(target[static_cast<std::size_t>(y) * kStride + x], expected) << x << "," << y;
    }
}

// Larger than the 70 by 40 target, so only the target and source edges cut.
constexpr pm::ImageRect kAll{0, 0, 1000, 1000};

INSTANTIATE_TEST_SUITE_P(
    Cases, BlitIndexedTest,
    ::testing::Values(
        Case{"WholeTargetWidthNotAMultipleOfSixteen", 70, 40, 1, 0, 0, kAll},
        Case{"OffsetAndCutAtTheRightAndBottom", 67, 33, 1, 9, 11, kAll},
        Case{"NegativeOffsetCutsTheSourceLeftAndTop", 50, 30, 1, -13, -7, kAll},
        Case{"ClipInsideTheTarget", 70, 40, 1, 0, 0, pm::ImageRect{17, 5, 35, 20}},
        Case{"ClipReachingOutsideTheTarget", 70, 40, 1, 0, 0, pm::ImageRect{-5, -5, 30, 300}},
        Case{"ShortRowsBelowSixteen", 5, 3, 1, 2, 2, kAll},
        Case{"ScaleTwoWithOffset", 30, 15, 2, 3, 4, kAll},
        Case{"ScaleThreeCutByClipAndTarget", 30, 20, 3, -4, 1, pm::ImageRect{6, 0, 60, 33}},
        Case{"ScaleTwoFromAnOddClipEdge", 40, 20, 2, 0, 0, pm::ImageRect{3, 1, 61, 30}},
        Case{"ScaleFourCutAtBothSides", 30, 12, 4, -5, 2, kAll},
        Case{"ScaleFiveTheGeneralWay", 20, 8, 5, 3, -2, pm::ImageRect{4, 0, 60, 40}},
        Case{"NothingWhereClipIsEmpty", 70, 40, 1, 0, 0, pm::ImageRect{10, 10, 0, 5}},
        Case{"NothingWhereTheSourceLiesOutside", 20, 20, 1, 80, 0, kAll}),
    [](const ::testing::TestParamInfo<Case>& test) { return std::string(test.param.name); });

// The reference divides by the scale, so zero needs its own check here.
TEST(BlitIndexed, RefusesAScaleBelowOne) {
  std::vector<std::uint32_t> target(16, kUntouched);
  const std::vector<std::uint8_t> source(16, 1);
  pm::BlitIndexed(pm::IndexedRows{source.data(), 4, 4}, Colours(), 0,
                  pm::ImageRows{target.data(), 4, 4, 4}, 0, 0, kAll);
  for (const std::uint32_t pel : target) EXPECT_EQ(pel, kUntouched);
}

}  // namespace
