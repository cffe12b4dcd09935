// SPDX-License-Identifier: MIT
// A sheet made ready ahead draws without opening a font file, and making it
// ready leaves the canvas's pels as they were.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "canvas/canvas.h"
#include "canvas/page_background.h"
#include "fonts/fonts.h"
#include "platform/devfonts/realised_font.h"
#include "presentation/model.h"
#include "render/renderer.h"
#include "tests/support/canvas_pels.h"
#include "tests/support/records.h"

namespace render_test {
namespace {

struct Style {
  const char* face;
  std::uint16_t point;
  std::uint16_t typeBits;
};

// More bitmap faces than stay open at once, so that some are closed again
// before the sheet is drawn.
const Style kStyles[] = {
    {"Helv", 8, 0},     {"Helv", 10, FATTR_SEL_BOLD},
    {"Tms Rmn", 12, 0}, {"Courier", 14, FATTR_SEL_ITALIC},
    {"Helv", 18, 0},    {"Tms Rmn", 24, FATTR_SEL_BOLD},
    {"Courier", 10, 0}, {"Helv", 12, FATTR_SEL_ITALIC},
};

void AddLines(Sheet& sheet, const std::string& words) {
  std::uint16_t fx = 0;
  for (const Style& style : kStyles) {
    LineStyle line = kDefaultLineStyle;
    line.face = style.face;
    line.point = style.point;
    line.typeBits = style.typeBits;
    line.fxBits = fx;
    fx = fx == 0 ? kFxShadow : 0;
    line.text = words + " " + style.face + " " + std::to_string(style.point);
    CompleteLine(sheet, line);
  }
}

TEST(PrepareSheetTest, APreparedSheetDrawsTheSamePelsWithoutOpeningAFontFile) {
  ASSERT_NE(EnsureCanvas(), 0);
  static_assert(std::size(kStyles) > pm::kMaxOpenHeldFaces);
  PageBackground.loaded = 0;
  presentation.width = kCanvasWidth;
  presentation.height = kCanvasHeight;

  // The sheet drawn cold: what it must look like.
  pm::CloseFontFiles();
  Sheet drawnCold;
  AddLines(drawnCold, "Quick brown 0123456789");
  RenderSheet(SheetCanvas.ps, &drawnCold);
  const std::vector<LONG> expected = CanvasPels(SheetCanvas.ps);

  // Another sheet on the canvas, then the first made ready from cold.
  pm::CloseFontFiles();
  Sheet shown;
  AddLines(shown, "Shown now");
  RenderSheet(SheetCanvas.ps, &shown);
  const std::vector<LONG> shownPels = CanvasPels(SheetCanvas.ps);
  Sheet next;
  AddLines(next, "Quick brown 0123456789");
  PrepareSheet(&next);
  for (const Line* line = next.lines; line != nullptr; line = line->next)
    EXPECT_TRUE(line->measured) << line->text;
  EXPECT_TRUE(CanvasPels(SheetCanvas.ps) == shownPels) << "making ready drew on the canvas";

  const std::uint64_t openings = pm::FaceOpenings();
  RenderSheet(SheetCanvas.ps, &next);
  EXPECT_EQ(pm::FaceOpenings(), openings) << "the prepared sheet opened font files";
  EXPECT_TRUE(CanvasPels(SheetCanvas.ps) == expected);

  PrepareSheet(nullptr);  // nothing to make ready
  ReleasePresentationsForTesting();
}

}  // namespace
}  // namespace render_test
