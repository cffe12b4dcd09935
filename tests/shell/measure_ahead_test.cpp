// SPDX-License-Identifier: MIT
// A sheet on the screen has the sheets one step away measured after it, so
// that the step opens no font file; sheets further away wait their turn.
#include <gtest/gtest.h>

#include <string>

#include "presentation/model.h"
#include "running_program.h"

namespace {

bool Measured(int number) {
  const Sheet* sheet = FirstSheetWithNumber(presentation, static_cast<std::int16_t>(number));
  if (sheet == nullptr || sheet->lines == nullptr) return false;
  for (const Line* line = sheet->lines; line != nullptr; line = line->next)
    if (!line->measured) return false;
  return true;
}

TEST(MeasureAheadTest, TheSheetsOneStepAwayAreMeasuredOnceASheetIsShown) {
  // Five sheets in a ring: 1 leads to 2, ..., 5 back to 1.
  const std::string path =
      WriteTestFile("ring.tvx", "size 640,480\n" + SheetEntries(1, 2, "red") +
                                    SheetEntries(2, 3, "blue") + SheetEntries(3, 4, "green") +
                                    SheetEntries(4, 5, "pink") + SheetEntries(5, 1, "cyan"));
  struct Step {
    int shown;
    bool measured[5];  // sheets 1 to 5
  };
  // Shown first, then after each click of the first button.
  const Step steps[] = {
      {1, {true, true, false, false, true}},
      {2, {true, true, true, false, true}},
      {3, {true, true, true, true, true}},
  };
  const RunOutcome outcome = RunTavoluxWithArguments({path}, [&](RunningProgram& app) {
    app.Settle();
    for (const Step& step : steps) {
      SCOPED_TRACE(step.shown);
      EXPECT_EQ(app.CurrentSheetNumber(), step.shown);
      for (int number = 1; number <= 5; ++number)
        EXPECT_EQ(Measured(number), step.measured[number - 1]) << "sheet " << number;
      app.Click(Qt::LeftButton);
    }
  });
  EXPECT_EQ(outcome.exitCode, 0);
}

}  // namespace
