// SPDX-License-Identifier: MIT
// The splash that start-up draws into the canvas, as the canvas holds it and
// as the client shows it.
#include <gtest/gtest.h>

#include <limits>
#include <cstring>

#include "canvas/canvas.h"
#include "shell/tavolux.h"
#include "tests/shell/running_program.h"

namespace {

struct PelBounds {
  int count = 0;
  LONG minX = std::numeric_limits<LONG>::max(), maxX = std::numeric_limits<LONG>::min();
  LONG minY = std::numeric_limits<LONG>::max(), maxY = std::numeric_limits<LONG>::min();
};

PelBounds BoundsOf(const RunningProgram& app, LONG colour) {
  PelBounds bounds;
  const std::vector<LONG> canvas = app.Canvas();
  for (LONG y = 0; y < kCanvasHeight; ++y) {
    for (LONG x = 0; x < kCanvasWidth; ++x) {
      if (canvas[y * kCanvasWidth + x] != colour) continue;
      ++bounds.count;
      bounds.minX = std::min(bounds.minX, x);
      bounds.maxX = std::max(bounds.maxX, x);
      bounds.minY = std::min(bounds.minY, y);
      bounds.maxY = std::max(bounds.maxY, y);
    }
  }
  return bounds;
}

// Mean x of the pels of a colour in a band of rows.
double MeanX(const RunningProgram& app, LONG colour, LONG fromY, LONG toY) {
  double sum = 0;
  int count = 0;
  for (LONG y = fromY; y <= toY; ++y)
    for (LONG x = 0; x < kCanvasWidth; ++x)
      if (app.CanvasPel(x, y) == colour) {
        sum += x;
        ++count;
      }
  return count ? sum / count : -1;
}

TEST(Splash, NameInLargeRedSlantedLettersOnTheBaselineAt80) {
  RunTavoluxWith([](RunningProgram& app) {
    const PelBounds name = BoundsOf(app, CLR_RED);
    ASSERT_GT(name.count, 2000) << "the name is drawn large";
    // Baseline at 80: the letters stand on it (round ones dip a pel or two).
    EXPECT_GE(name.minY, 76);
    EXPECT_LE(name.minY, 80);
    // A character box 200 pels high gives capitals far above the baseline.
    EXPECT_GT(name.maxY, 80 + 100);
    EXPECT_LT(name.maxY, 80 + 200);
    // The name starts 20 pels from the left edge; the foot serif of the
    // slanted T lies a little to the right of that.
    EXPECT_GE(name.minX, 20 + 10);
    EXPECT_LE(name.minX, 20 + 30);
    // Slanted: the upper half of the letters lies further right than the lower.
    const LONG middle = (name.minY + name.maxY) / 2;
    EXPECT_GT(MeanX(app, CLR_RED, middle, name.maxY) - MeanX(app, CLR_RED, name.minY, middle), 15);
    // The rows of the baseline are full of letter feet.
    int feet = 0;
    for (LONG x = 0; x < kCanvasWidth; ++x) feet += app.CanvasPel(x, 82) == CLR_RED;
    EXPECT_GT(feet, 20);
  });
}

TEST(Splash, DarkRedCreditLineOnTheBaselineAt56) {
  RunTavoluxWith([](RunningProgram& app) {
    const PelBounds credit = BoundsOf(app, CLR_DARKRED);
    ASSERT_GT(credit.count, 50);
    EXPECT_GE(credit.minX, 20);
    EXPECT_LT(credit.maxY, 80 - 4) << "the credit line lies below the name";
    EXPECT_GT(credit.maxY, 56 + 4);
    EXPECT_GE(credit.minY, 56 - 6) << "only descenders go below the baseline";
    // Drawing the credit line ended at its concatenation point, on its baseline.
    POINTL end{};
    ASSERT_TRUE(GpiQueryCurrentPosition(SheetCanvas.ps, &end));
    EXPECT_EQ(end.y, 56);
    POINTL box[TXTBOX_COUNT] = {};
    ASSERT_TRUE(GpiQueryTextBox(SheetCanvas.ps, static_cast<LONG>(std::strlen(kSplashCredit)),
                                kSplashCredit, TXTBOX_COUNT, box));
    EXPECT_EQ(end.x, 20 + box[TXTBOX_CONCAT].x);
    // Nothing but the two lines: everything else is background.
    EXPECT_EQ(BoundsOf(app, CLR_BACKGROUND).count + BoundsOf(app, CLR_RED).count + credit.count,
              kCanvasWidth * kCanvasHeight);
  });
}

TEST(Splash, ClientShowsTheCanvasPelForPel) {
  RunTavoluxWith([](RunningProgram& app) {
    ASSERT_GT(app.CountCanvasPels(CLR_RED), 0);
    EXPECT_TRUE(app.ScreenShowsCanvas());
    // Client pel (20 + n, 80 + n) is the canvas pel there, counted from the
    // client's lower-left corner: a red pel of the name appears on screen red.
    const QImage screen = app.Screen();
    bool redShown = false;
    for (int y = 80; y < std::min(screen.height(), 200) && !redShown; ++y)
      for (int x = 20; x < std::min(screen.width(), 200); ++x)
        if ((screen.pixel(x, screen.height() - 1 - y) & 0xFFFFFF) == 0xFF0000) {
          redShown = true;
          break;
        }
    EXPECT_TRUE(redShown);
  });
}

}  // namespace
