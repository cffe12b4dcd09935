// SPDX-License-Identifier: MIT
// The console's pictures on the graphics half: a fixture that reads a
// presentation, draws the console for a sheet and reads its pels back.
#pragma once

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "canvas/canvas.h"
#include "canvas/page_background.h"
#include "console/console.h"
#include "presentation/model.h"
#include "presentation/reader.h"
#include "render/renderer.h"
#include "presentation/read_observer.h"
#include "tests/support/records.h"

constexpr LONG kWhite = 0xFFFFFF;
constexpr LONG kBlack = 0x000000;
constexpr LONG kRed = 0xFF0000;
constexpr LONG kYellow = 0xFFFF00;
constexpr LONG kDarkGray = 0x808080;

class ConsolePictureTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    static const bool made = [] {
      CreateCanvas(NULLHANDLE);
      return true;
    }();
    (void)made;
  }

  void SetUp() override {
    ReleasePresentationsForTesting();
    PageBackground.loaded = 0;
  }
  void TearDown() override { ReleasePresentationsForTesting(); }

  // Reads bytes as a presentation file.
  void Load(const std::string& bytes) {
    const auto path = std::filesystem::temp_directory_path() /
                      ("tavolux-console-" + std::to_string(::getpid()) + ".tvx");
    std::ofstream(path, std::ios::binary) << bytes;
    MessageRecorder recorder;
    ASSERT_EQ(LoadPresentation(path.c_str(), recorder), 1);
    EXPECT_TRUE(recorder.texts().empty());
    std::filesystem::remove(path);
  }

  const Sheet* SheetAt(int place) const {
    const Sheet* sheet = presentation.sheets;
    for (int i = 0; i < place && sheet != nullptr; ++i) sheet = sheet->next;
    return sheet;
  }

  // Draws sheet into the canvas, as showing it does, and the console for it.
  ConsoleLayout Show(const Sheet* sheet, ConsoleState state = {}) {
    RenderSheet(SheetCanvas.ps, sheet);
    state.current = sheet;
    state.page = kPage;
    DrawConsole(surface_, state);
    return LayOutConsole(surface_.width, surface_.height, kPage);
  }

  // The console's pel as 0xRRGGBB.
  LONG ConsolePel(LONG x, LONG y) const {
    const POINTL at{x, y};
    return GpiQueryPelRGB(surface_.ps, &at);
  }

  // Colours of the console's pels inside rect.
  std::vector<LONG> PelsIn(const RECTL& rect) const {
    std::vector<LONG> pels;
    for (LONG y = rect.yBottom; y < rect.yTop; ++y)
      for (LONG x = rect.xLeft; x < rect.xRight; ++x) pels.push_back(ConsolePel(x, y));
    return pels;
  }

  static int Count(const std::vector<LONG>& pels, LONG colour) {
    return static_cast<int>(std::count(pels.begin(), pels.end(), colour));
  }

  // Expects rect of the console to show the page of the canvas at a whole
  // scale, each console pel the colour of the canvas pel it falls on.
  void ExpectCanvasShownIn(const RECTL& rect) const {
    const LONG width = rect.xRight - rect.xLeft;
    const LONG height = rect.yTop - rect.yBottom;
    int wrong = 0;
    for (LONG y = 0; y < height; ++y)
      for (LONG x = 0; x < width; ++x) {
        const POINTL source{x * kPage.cx / width, y * kPage.cy / height};
        if (ConsolePel(rect.xLeft + x, rect.yBottom + y) != GpiQueryPelRGB(SheetCanvas.ps, &source))
          ++wrong;
      }
    EXPECT_EQ(wrong, 0) << "pels of " << width << "x" << height << " differ from the canvas";
  }

  // The mean of each colour channel over a rect of the console or the page of
  // the canvas.
  static std::array<double, 3> MeanColour(HPS ps, const RECTL& rect) {
    std::array<double, 3> sum{};
    for (LONG y = rect.yBottom; y < rect.yTop; ++y)
      for (LONG x = rect.xLeft; x < rect.xRight; ++x) {
        const POINTL at{x, y};
        const LONG pel = GpiQueryPelRGB(ps, &at);
        for (int c = 0; c < 3; ++c) sum[c] += pel >> (16 - 8 * c) & 0xFF;
      }
    const double count = double(rect.xRight - rect.xLeft) * double(rect.yTop - rect.yBottom);
    for (double& channel : sum) channel /= count;
    return sum;
  }

  // Expects rect to show the canvas's page shrunk by area: the same mean
  // colour, and colours between the page's own where strokes were averaged
  // (a shrink that drops pels shows only the page's colours).
  void ExpectCanvasShrunkInto(const RECTL& rect) const {
    const std::array<double, 3> page = MeanColour(SheetCanvas.ps, RECTL{0, 0, kPage.cx, kPage.cy});
    const std::array<double, 3> shown = MeanColour(surface_.ps, rect);
    for (int c = 0; c < 3; ++c) EXPECT_NEAR(shown[c], page[c], 1.5) << "channel " << c;
    int between = 0;
    for (LONG pel : PelsIn(rect))
      if (std::find(std::begin(kCanvasColours), std::end(kCanvasColours), pel) ==
          std::end(kCanvasColours))
        ++between;
    EXPECT_GT(between, 0) << "no smoothed pel";
  }

  static constexpr LONG kCanvasColours[16] = {
      0xFFFFFF, 0x0000FF, 0xFF0000, 0xFF00FF, 0x00FF00, 0x00FFFF, 0xFFFF00, 0x000000,
      0x808080, 0x000080, 0x800000, 0x800080, 0x008000, 0x008080, 0x808000, 0xCCCCCC};
  static constexpr SIZEL kPage{600, 400};
  ConsoleSurface surface_;
};
