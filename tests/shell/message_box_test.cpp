// SPDX-License-Identifier: MIT
// A message box of the reader while the main window stays usable.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QMessageBox>
#include <QWidget>
#include <QtTest/QTest>
#include <cstdio>

#include "tests/support/window/window_hooks.h"
#include "shell/tavolux.h"
#include "tests/shell/running_program.h"

namespace {

const std::string kTwoSheets =
    "title Two\nsize 500,300\nsheet 1\nnext 2\ncolour red\npoint 24\nline One\n"
    "sheet 2\ncolour blue\npoint 24\nline Two\n";

// Opens path through the file dialog; with onMessageBox, the file is
// removed as the dialog closes, so that the load fails with its message.
void OpenWithDialog(RunningProgram& app, const std::string& path,
                    std::function<void(QWidget*)> onMessageBox) {
  OnNextModal([path, onMessageBox](QWidget* dialog) {
    if (!onMessageBox) return ChooseFileInDialog(dialog, path);
    OnNextModal(onMessageBox);
    ChooseFileInDialog(dialog, path, [path] { std::remove(path.c_str()); });
  });
  app.ChooseMenuItem(64);
  OnNextModal({});
}

TEST(MessageBox, ShowsTextTitleIconAndOneEnterButtonWhileTheWindowStaysUsable) {
  const std::string path = WriteTestFile("two.tvx", kTwoSheets);
  const std::string missing = WriteTestFile("vanishing.tvx", kTwoSheets);
  RunTavoluxWith([&](RunningProgram& app) {
    OpenWithDialog(app, path, nullptr);
    ASSERT_EQ(app.CurrentSheetNumber(), 1);

    bool boxShown = false;
    OpenWithDialog(app, missing, [&](QWidget* box) {
      boxShown = true;
      EXPECT_EQ(MessageBoxText(box).toStdString(), "Presentation file '" + missing + "' not found");
      EXPECT_EQ(box->windowTitle(), "Tavolux!");
      // The exclamation icon; a box of another kind would not show it.
      auto* messageBox = qobject_cast<QMessageBox*>(box);
      EXPECT_NE(messageBox, nullptr);
      if (messageBox) {
        EXPECT_EQ(messageBox->icon(), QMessageBox::Warning);
      }
      QList<QAbstractButton*> buttons;
      for (QAbstractButton* button : box->findChildren<QAbstractButton*>())
        if (button->isVisible()) buttons << button;
      ASSERT_EQ(buttons.size(), 1);
      EXPECT_EQ(buttons[0]->text().remove('&'), "Enter");

      // A click on the main window reaches MainWindowProc while the box
      // waits, and moves among the records already in memory.
      app.Click(Qt::LeftButton);
      EXPECT_EQ(app.CurrentSheetNumber(), 2);
      EXPECT_GT(app.CountCanvasPels(CLR_BLUE), 20);
      EXPECT_EQ(app.CountCanvasPels(CLR_RED), 0);
      EXPECT_EQ(ActiveModalForTesting(), box);

      // Open is refused while this load waits: no second file dialog.
      bool secondDialog = false;
      OnNextModal([&](QWidget* dialog) {
        secondDialog = true;
        CancelDialog(dialog);
      });
      app.ChooseMenuItem(64);
      OnNextModal({});
      EXPECT_FALSE(secondDialog);
      EXPECT_EQ(app.CurrentSheetNumber(), 2) << "a refused Open still moved the current sheet";
      EXPECT_EQ(ActiveModalForTesting(), box);

      QTest::keyClick(box, Qt::Key_Return);
    });
    EXPECT_TRUE(boxShown);
    EXPECT_EQ(ActiveModalForTesting(), nullptr);
    // After the failed load, the first sheet is shown again.
    EXPECT_EQ(app.CurrentSheetNumber(), 1);
    EXPECT_GT(app.CountCanvasPels(CLR_RED), 20);
    // And Open works again once the load is over.
    bool dialogAgain = false;
    OnNextModal([&](QWidget* dialog) {
      dialogAgain = true;
      CancelDialog(dialog);
    });
    app.ChooseMenuItem(64);
    EXPECT_TRUE(dialogAgain);
  });
}

}  // namespace
