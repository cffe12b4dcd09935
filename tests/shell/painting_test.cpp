// SPDX-License-Identifier: MIT
// Painting copies the canvas; resizing and uncovering repaint from it
// without drawing into it again.
#include <gtest/gtest.h>

#include <QWidget>
#include <QtTest/QTest>

#include "tests/support/window/window_hooks.h"
#include "tests/shell/running_program.h"

namespace {

TEST(Painting, ResizingShowsTheSameCanvasWithoutDrawingItAgain) {
  RunTavoluxWith([](RunningProgram& app) {
    // A mark that a new splash (or any drawing of the canvas) would erase.
    app.MarkCanvas(CLR_GREEN, {300, 300});
    const std::vector<LONG> canvas = app.Canvas();
    const SIZEL sizes[] = {{200, 150}, {700, 560}, {420, 330}};
    for (const SIZEL& size : sizes) {
      SCOPED_TRACE(testing::Message() << size.cx << " x " << size.cy);
      const int paintsBefore = PaintCountForTesting(app.client());
      WinSetWindowPos(app.frame(), HWND_TOP, 0, 0, size.cx, size.cy, SWP_SIZE);
      app.Settle();
      EXPECT_EQ(app.FrameSize().cx, size.cx);
      EXPECT_EQ(app.FrameSize().cy, size.cy);
      EXPECT_GT(PaintCountForTesting(app.client()), paintsBefore);
      EXPECT_EQ(app.Canvas(), canvas);
      EXPECT_TRUE(app.ScreenShowsCanvas());
    }
  });
}

TEST(Painting, OutsideTheCanvasTheClientShowsBackground) {
  RunTavoluxWith([](RunningProgram& app) {
    WinSetWindowPos(app.frame(), HWND_TOP, 0, 0, 800, 620, SWP_SIZE);
    app.Settle();
    const QImage screen = app.Screen();
    ASSERT_GT(screen.width(), 640);
    ASSERT_GT(screen.height(), 480);
    // Right of the canvas, and above it.
    EXPECT_EQ(screen.pixel(screen.width() - 1, screen.height() - 10) & 0xFFFFFF, 0xFFFFFFu);
    EXPECT_EQ(screen.pixel(10, 0) & 0xFFFFFF, 0xFFFFFFu);
    EXPECT_TRUE(app.ScreenShowsCanvas());
  });
}

TEST(Painting, UncoveringRepaintsOnlyFromTheCanvas) {
  RunTavoluxWith([](RunningProgram& app) {
    app.MarkCanvas(CLR_BLUE, {100, 200});
    const std::vector<LONG> canvas = app.Canvas();
    // A part of the client uncovered: it is invalid and gets painted.
    const RECTL uncovered = {80, 180, 160, 260};
    app.Settle();
    const int paintsBefore = PaintCountForTesting(app.client());
    WinInvalidateRect(app.client(), &uncovered, FALSE);
    app.Settle();
    // The window system delivers the repaint on its next update; wait for it.
    EXPECT_TRUE(QTest::qWaitFor([&] { return PaintCountForTesting(app.client()) > paintsBefore; }));
    app.Settle();
    EXPECT_EQ(app.Canvas(), canvas);
    EXPECT_TRUE(app.ScreenShowsCanvas());
  });
}

}  // namespace
