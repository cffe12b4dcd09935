// SPDX-License-Identifier: MIT
// A presentation naming a thousand page bitmaps that cannot be used brings
// one message box, once the file is read; Escape or Exit pressed while it is
// up ends the program with no further box.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QWidget>
#include <string>
#include <vector>

#include "resources/ids.h"
#include "tests/shell/running_program.h"

namespace {

constexpr SHORT kCmdOpen = 64;

struct EndWhileBoxCase {
  const char* name;
  bool presenting;
  void (*open)(RunningProgram& app);
  void (*end)(RunningProgram& app);
};

const EndWhileBoxCase kEndWhileBoxCases[] = {
    {"Escape while presenting", true,
     [](RunningProgram& app) { app.PressKey(Qt::Key_O, Qt::NoModifier, "o"); },
     [](RunningProgram& app) { app.PressKey(Qt::Key_Escape, Qt::NoModifier, "\x1b"); }},
    {"Exit from the menu", false, [](RunningProgram& app) { app.ChooseMenuItem(kCmdOpen); },
     [](RunningProgram& app) { app.ChooseMenuItem(kCmdExit); }},
};

TEST(PageMessages, AThousandMissingBitmapsBringOneBoxAndEndingActsAtOnce) {
  std::string text = "size 640,480\n";
  for (int i = 0; i < 1000; ++i) text += "page missing-" + std::to_string(i) + ".bmp\n";
  text += "sheet 1\nline One\n";
  const std::string path = WriteTestFile("thousand.tvx", text);
  for (const EndWhileBoxCase& c : kEndWhileBoxCases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> shown;
    auto onBox = [&](QWidget* box) {
      shown.push_back(MessageBoxText(box).toStdString());
      if (shown.size() == 1) {
        RunningProgram app;
        c.end(app);
      }
      // A box after the first is a fault; close it so that the run ends.
      if (QAbstractButton* enter = FindButton(box, "Enter")) enter->click();
    };
    std::vector<std::string> arguments;
    if (c.presenting) arguments.push_back("--present");
    const RunOutcome outcome = RunTavoluxWithArguments(arguments, [&](RunningProgram& app) {
      OnNextModal([&](QWidget* dialog) {
        OnNextModal(onBox);
        ChooseFileInDialog(dialog, path);
      });
      c.open(app);
      OnNextModal({});
    });
    EXPECT_EQ(shown,
              std::vector<std::string>{"Cannot access bitmap file 'missing-0.bmp' and 999 more"});
    EXPECT_EQ(outcome.exitCode, 0);
    EXPECT_TRUE(outcome.programEndedLoop) << "the program did not end by itself";
  }
}

}  // namespace
