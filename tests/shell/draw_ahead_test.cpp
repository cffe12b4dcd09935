// SPDX-License-Identifier: MIT
// A step to a sheet drawn ahead shows the pels that drawing it now gives,
// forward and back, and after another file is read in the same place.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "canvas/canvas.h"
#include "presentation/model.h"
#include "render/renderer.h"
#include "running_program.h"
#include "shell/program_state.h"
#include "tests/support/canvas_pels.h"

namespace {

std::string Ring(const char* const (&colours)[5]) {
  std::string text = "size 640,480\n";
  for (int number = 1; number <= 5; ++number)
    text += SheetEntries(number, number % 5 + 1, colours[number - 1]);
  return text;
}

// The screen shows the canvas, and the canvas holds what drawing the
// current sheet now gives.
void ExpectCurrentSheetShown(RunningProgram& app) {
  EXPECT_TRUE(app.ScreenShowsCanvas());
  const std::vector<LONG> shown = render_test::CanvasPels(SheetCanvas.ps);
  RenderSheet(SheetCanvas.ps, programState.currentSheet);
  EXPECT_TRUE(shown == render_test::CanvasPels(SheetCanvas.ps))
      << "sheet " << app.CurrentSheetNumber() << " shows other pels than drawing it gives";
}

TEST(DrawAheadTest, StepsShowWhatDrawingTheSheetGivesAlsoAfterAnotherRead) {
  const char* const first[5] = {"red", "blue", "green", "pink", "cyan"};
  const char* const second[5] = {"yellow", "darkgray", "brown", "darkred", "darkblue"};
  const std::string before = WriteTestFile("before.tvx", Ring(first));
  const std::string after = WriteTestFile("after.tvx", Ring(second));
  // Forward, back and forward again, around the ring's end.
  const Qt::MouseButton buttons[] = {Qt::LeftButton,  Qt::LeftButton,  Qt::RightButton,
                                     Qt::RightButton, Qt::RightButton, Qt::LeftButton};
  const RunOutcome outcome = RunTavoluxWithArguments({before}, [&](RunningProgram& app) {
    app.Settle();
    for (const std::string& path : {before, after}) {
      SCOPED_TRACE(path);
      if (path != before) {
        Open(app, path);
        app.Settle();
      }
      ExpectCurrentSheetShown(app);
      for (const Qt::MouseButton button : buttons) {
        app.Click(button);
        app.Settle();
        ExpectCurrentSheetShown(app);
      }
    }
  });
  EXPECT_EQ(outcome.exitCode, 0);
}

}  // namespace
