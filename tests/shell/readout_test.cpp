// SPDX-License-Identifier: MIT
// What the main window's client reads as for a screen reader, as the
// program hands it over: the splash, the sheet shown, the black screen, and
// nothing new while a load reads.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QWidget>

#include "presentation/model.h"
#include "shell/program_state.h"
#include "shell/readout.h"
#include "tests/shell/running_program.h"
#include "tests/support/window/window_hooks.h"

namespace {

struct Read {
  QString name;
  QString description;
  QString text;
};

Read ReadClient(const RunningProgram& app) {
  QAccessibleInterface* client =
      QAccessible::queryAccessibleInterface(ClientWidgetForTesting(app.client()));
  if (client == nullptr || client->textInterface() == nullptr) return {"(none)", "", ""};
  QAccessibleTextInterface* text = client->textInterface();
  return {client->text(QAccessible::Name), client->text(QAccessible::Description),
          text->text(0, text->characterCount())};
}

void ExpectRead(const RunningProgram& app, const Read& expected) {
  const Read got = ReadClient(app);
  EXPECT_EQ(got.name, expected.name);
  EXPECT_EQ(got.description, expected.description);
  EXPECT_EQ(got.text, expected.text);
}

const std::string kTwoSheets =
    "title Two\nsize 320,240\n" + SheetEntries(1, 2, "red") + SheetEntries(2, 1, "blue");

TEST(Readout, TheSplashReadsAsTheProgramsName) {
  RunTavoluxWith([](RunningProgram& app) {
    ExpectRead(app, {"Tavolux!", "", "Tavolux!\nSheet presentations for everyone"});
  });
}

TEST(Readout, TheSheetShownAndTheBlackScreen) {
  const std::string path = WriteTestFile("two.tvx", kTwoSheets);
  RunTavoluxWithArguments({"--present", path}, [](RunningProgram& app) {
    ExpectRead(app, {"Two", "sheet 1, 1 of 2", "Sheet 1"});
    app.PressKey(Qt::Key_Right);
    ExpectRead(app, {"Two", "sheet 2, 2 of 2", "Sheet 2"});
    app.PressKey(Qt::Key_B, Qt::NoModifier, "b");
    ExpectRead(app, {"Two", "black screen", "black screen"});
    // A step on black shows the same sheet again.
    app.PressKey(Qt::Key_Right);
    ExpectRead(app, {"Two", "sheet 2, 2 of 2", "Sheet 2"});
    // The white screen reads as white, and B on it as black.
    app.PressKey(Qt::Key_W, Qt::NoModifier, "w");
    ExpectRead(app, {"Two", "white screen", "white screen"});
    app.PressKey(Qt::Key_B, Qt::NoModifier, "b");
    ExpectRead(app, {"Two", "black screen", "black screen"});
  });
}

TEST(Readout, NothingIsHandedWhileALoadReads) {
  const std::string path = WriteTestFile("two.tvx", kTwoSheets);
  RunTavoluxWithArguments({"--present", path}, [](RunningProgram& app) {
    ExpectRead(app, {"Two", "sheet 1, 1 of 2", "Sheet 1"});
    programState.load.inProgress = true;
    programState.currentSheet = presentation.sheets->next;
    TellShownSheet(app.client());
    ExpectRead(app, {"Two", "sheet 1, 1 of 2", "Sheet 1"});
    programState.load.inProgress = false;
    TellShownSheet(app.client());
    ExpectRead(app, {"Two", "sheet 2, 2 of 2", "Sheet 2"});
  });
}

}  // namespace
