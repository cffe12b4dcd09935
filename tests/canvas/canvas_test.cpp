// SPDX-License-Identifier: MIT
// The off-screen canvas: what CreateCanvas makes.
#include <gtest/gtest.h>

#include "fonts/fonts.h"
#include "canvas/canvas.h"
#include "canvas/page_background.h"
#include "tests/support/canvas_pels.h"

namespace render_test {
namespace {

// Checks the canvas and the page background through the global SheetCanvas and PageBackground.
// SetUp calls EnsureCanvas before each test and keeps its result for the font test. As the canvas
// is global, the drawing test erases it first instead of relying on what it holds.
class CanvasTest : public ::testing::Test {
 protected:
  void SetUp() override { scanResult = EnsureCanvas(); }
  int scanResult = 0;
};

TEST_F(CanvasTest, MakesTwoPresentationSpacesAndA640By480Canvas) {
  ASSERT_NE(SheetCanvas.ps, 0u);
  ASSERT_NE(PageBackground.ps, 0u);
  EXPECT_NE(SheetCanvas.ps, PageBackground.ps);
  EXPECT_NE(SheetCanvas.dc, PageBackground.dc);
  EXPECT_EQ(GpiQueryDevice(SheetCanvas.ps), SheetCanvas.dc);
  EXPECT_EQ(GpiQueryDevice(PageBackground.ps), PageBackground.dc);

  SIZEL size{};
  ASSERT_TRUE(GpiQueryBitmapSize(SheetCanvas.ps, &size));
  EXPECT_EQ(size.cx, 640);
  EXPECT_EQ(size.cy, 480);
  // The page background gets its bitmap only when a page is loaded.
  EXPECT_FALSE(GpiQueryBitmapSize(PageBackground.ps, &size));
  EXPECT_EQ(PageBackground.loaded, 0);
}

TEST_F(CanvasTest, RunsTheFontCatalogueOnTheCanvas) {
  EXPECT_EQ(scanResult, 1);
  for (int face = 0; face < kFaceCount; ++face)
    EXPECT_NE(FontMatchOf(face, 2), 0) << kFaceNames[face];
  // The query fills two consecutive capabilities from the named one on, the horizontal and then
  // the vertical font resolution.
  LONG resolution[2] = {};
  ASSERT_TRUE(DevQueryCaps(SheetCanvas.dc, CAPS_HORIZONTAL_FONT_RES, 2, resolution));
  EXPECT_EQ(resolution[0], 100);
  EXPECT_EQ(resolution[1], 100);
}

// Sixteen colours of the default table, and clipping at the edges.
TEST_F(CanvasTest, HoldsTheDefaultColoursAndClipsAtItsEdges) {
  const HPS ps = SheetCanvas.ps;
  ASSERT_TRUE(GpiErase(ps));
  GpiSetColor(ps, CLR_PINK);
  // The last pel of a 640 by 480 canvas counted from 0; a disc centred here lies mostly outside.
  const POINTL corner{639, 479};
  GpiMove(ps, &corner);
  GpiFullArc(ps, DRO_FILL, MAKEFIXED(5, 0));
  EXPECT_EQ(PelAt(ps, 639, 479), CLR_PINK);
  EXPECT_EQ(GpiQueryPelRGB(ps, &corner), 0xFF00FF);
  // The opposite corner stays background, so the part cut off did not wrap round.
  EXPECT_EQ(PelAt(ps, 0, 0), CLR_BACKGROUND);
  // One step beyond the right, top, left and bottom edge in turn, as y grows upwards.
  for (const POINTL outside : {POINTL{640, 479}, POINTL{639, 480}, POINTL{-1, 0}, POINTL{0, -1}})
    EXPECT_EQ(GpiQueryPel(ps, &outside), GPI_ALTERROR);
}

}  // namespace
}  // namespace render_test
