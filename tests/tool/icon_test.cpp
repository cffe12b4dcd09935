// SPDX-License-Identifier: MIT
// The program icon as a PNG file: mask pels to RGBA, and the PNG encoding.
#include <gtest/gtest.h>

#include <QImage>
#include <vector>

#include "support.h"
#include "tool/icon_image.h"
#include "tool/png_writer.h"

namespace {

// An icon whose top row, left to right, holds black, white, transparent and
// inverting pels; the rest is transparent.
PointerTemplate SampleIcon() {
  PointerTemplate icon{1, {'I', 'C', '\0'}, 0, 0, {}, {}};
  icon.andMask.fill(0xFFFFFFFF);
  // The top row is the last mask row; the leftmost pel is bit 31.
  icon.andMask[31] = 0x3FFFFFFF;  // pels 0 and 1 opaque
  icon.xorMask[31] = 0x50000000;  // pel 1 white, pel 3 inverting
  return icon;
}

TEST(Icon, MaskPelsBecomeBlackWhiteAndTransparent) {
  const std::vector<std::uint8_t> rgba = IconRgba(SampleIcon(), 1);
  ASSERT_EQ(rgba.size(), 32u * 32u * 4u);
  const auto pel = [&rgba](int x, int y) {
    const std::size_t at = (static_cast<std::size_t>(y) * 32 + static_cast<std::size_t>(x)) * 4;
    return std::vector<std::uint8_t>(rgba.begin() + static_cast<std::ptrdiff_t>(at),
                                     rgba.begin() + static_cast<std::ptrdiff_t>(at + 4));
  };
  EXPECT_EQ(pel(0, 0), (std::vector<std::uint8_t>{0, 0, 0, 255}));
  EXPECT_EQ(pel(1, 0), (std::vector<std::uint8_t>{255, 255, 255, 255}));
  EXPECT_EQ(pel(2, 0)[3], 0);
  EXPECT_EQ(pel(3, 0), (std::vector<std::uint8_t>{0, 0, 0, 255}));
  EXPECT_EQ(pel(0, 1)[3], 0);  // the second row from the top is transparent
}

TEST(Icon, PngDecodesToTheScaledPels) {
  const std::filesystem::path folder = ScratchFolder();
  const std::vector<std::uint8_t> rgba = IconRgba(SampleIcon(), 2);
  ASSERT_TRUE(WriteFileBytes((folder / "icon.png").string(), EncodeRgbaPng(64, 64, rgba)));
  QImage image(QString::fromStdString((folder / "icon.png").string()));
  ASSERT_FALSE(image.isNull());
  image = image.convertToFormat(QImage::Format_RGBA8888);
  ASSERT_EQ(image.width(), 64);
  ASSERT_EQ(image.height(), 64);
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 64; ++x)
      for (int b = 0; b < 4; ++b)
        ASSERT_EQ(image.constScanLine(y)[x * 4 + b],
                  rgba[(static_cast<std::size_t>(y) * 64 + static_cast<std::size_t>(x)) * 4 +
                       static_cast<std::size_t>(b)])
            << x << "," << y;
  // The 2-by-2 block of the top-left pel is black, the next one white.
  EXPECT_EQ(image.pixel(1, 1), qRgba(0, 0, 0, 255));
  EXPECT_EQ(image.pixel(3, 1), qRgba(255, 255, 255, 255));
}

TEST(Icon, PngOfSizesThatDoNotFitThePelsIsRefused) {
  const std::vector<std::uint8_t> rgba(16, 0);
  EXPECT_TRUE(EncodeRgbaPng(3, 1, rgba).empty());
  EXPECT_TRUE(EncodeRgbaPng(0, 4, rgba).empty());
  EXPECT_FALSE(EncodeRgbaPng(2, 2, rgba).empty());
}

}  // namespace
