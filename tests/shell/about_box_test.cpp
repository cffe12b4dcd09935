// SPDX-License-Identifier: MIT
// The about box: where it stands, what it shows, and how it closes.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QLabel>
#include <QPointer>
#include <QWidget>
#include <QtTest/QTest>

#include "tests/support/window/window_hooks.h"
#include "tests/shell/running_program.h"

namespace {

// Runs the program, opens its about box with menu item 66 and examines the box while it is still
// modal. OnNextModal must be given its callback before ChooseMenuItem is called; the callback
// measures the box and, as its last step, sends the input that dismisses it. Results go into
// locals captured by reference, which are checked once the command has returned. The parameterised
// test does this for each value of the enum, and the other test opens the box twice in one run.
enum class Dismiss { kClickOk, kEnter, kEscape };

class AboutBox : public testing::TestWithParam<Dismiss> {};

TEST_P(AboutBox, StandsAt10_60WithoutTitleBarAndClosesLeavingEverythingAsItWas) {
  RunTavoluxWith([](RunningProgram& app) {
    app.MarkCanvas(CLR_CYAN, {400, 400});
    // Taken after the mark is drawn, so the comparison at the end also notices a canvas that was
    // wiped or redrawn.
    const std::vector<LONG> canvas = app.Canvas();
    const QString title = app.Title();
    const SIZEL size = app.FrameSize();
    QWidget* client = ClientWidgetForTesting(app.client());
    ASSERT_NE(client, nullptr);
    // The box follows the main window, wherever it stands.
    FrameWidgetForTesting(app.frame())->move(150, 90);
    app.Settle();

    bool shown = false;
    OnNextModal([&](QWidget* box) {
      shown = true;
      ASSERT_NE(box, nullptr);
      EXPECT_TRUE(box->isWindow());
      const Qt::WindowFlags flags = box->windowFlags();
      // Either form passes: a frameless window, whatever its title hint says, or a framed one
      // without that hint.
      EXPECT_TRUE(flags & Qt::FramelessWindowHint || !(flags & Qt::WindowTitleHint))
          << "the box has a title bar";
      EXPECT_FALSE(flags & Qt::WindowSystemMenuHint && !(flags & Qt::FramelessWindowHint));
      // Lower-left corner at (10, 60) dialog units from the client's
      // lower-left corner.
      const int unitsX = DialogCharWidthForTesting();
      // A dialog unit is a quarter of the character width across and an eighth of its height up.
      // With a character of 6 by 16 pixels, the offsets (10, 60) become 15 and 120 pixels, and the
      // size 240 by 80 becomes 360 by 160.
      const int unitsY = DialogCharHeightForTesting();
      const QPoint clientLowerLeft = client->mapToGlobal(QPoint(0, client->height()));
      const QRect frame = box->frameGeometry();
      EXPECT_EQ(frame.left() - clientLowerLeft.x(), 10 * unitsX / 4);
      // QRect::bottom() is top + height - 1, so 1 is added to get the edge below the last row,
      // matching the client point taken at height(). Qt's y grows downwards, hence client minus
      // box.
      EXPECT_EQ(clientLowerLeft.y() - (frame.bottom() + 1), 60 * unitsY / 8);
      EXPECT_EQ(frame.width(), 240 * unitsX / 4);
      EXPECT_EQ(frame.height(), 80 * unitsY / 8);

      QStringList texts;
      for (QLabel* label : box->findChildren<QLabel*>()) texts << label->text();
      EXPECT_TRUE(texts.contains("Tavolux!"));
      EXPECT_TRUE(texts.contains("Sheet presentation system"));
      QAbstractButton* ok = FindButton(box, "OK");
      ASSERT_NE(ok, nullptr);

      switch (GetParam()) {
        case Dismiss::kClickOk: QTest::mouseClick(ok, Qt::LeftButton); break;
        case Dismiss::kEnter: QTest::keyClick(box, Qt::Key_Return); break;
        case Dismiss::kEscape: QTest::keyClick(box, Qt::Key_Escape); break;
      }
    });
    app.ChooseMenuItem(66);
    EXPECT_TRUE(shown);
    EXPECT_EQ(ActiveModalForTesting(), nullptr);
    EXPECT_EQ(app.Canvas(), canvas);
    EXPECT_EQ(app.Title(), title);
    EXPECT_EQ(app.FrameSize().cx, size.cx);
    EXPECT_EQ(app.FrameSize().cy, size.cy);
    EXPECT_EQ(FrameWindowsForTesting().size(), 1u);
    EXPECT_TRUE(app.ScreenShowsCanvas());
  });
}

INSTANTIATE_TEST_SUITE_P(EachWayOut, AboutBox,
                         testing::Values(Dismiss::kClickOk, Dismiss::kEnter, Dismiss::kEscape),
                         [](const testing::TestParamInfo<Dismiss>& test) {
                           switch (test.param) {
                             case Dismiss::kClickOk: return "ClickOk";
                             case Dismiss::kEnter: return "Enter";
                             case Dismiss::kEscape: return "Escape";
                           }
                           return "Unknown";
                         });

// Empty labels are left out. The order of findChildren is kept, and it counts when two lists are
// compared.
QStringList LabelTexts(QWidget* box) {
  QStringList texts;
  for (QLabel* label : box->findChildren<QLabel*>())
    if (!label->text().isEmpty()) texts << label->text();
  return texts;
}

TEST(AboutBoxAgain, ShowsAFreshBoxEachTime) {
  RunTavoluxWith([](RunningProgram& app) {
    // QPointer becomes null by itself when the widget is destroyed, where a raw pointer would
    // dangle.
    QPointer<QWidget> first;
    QStringList firstTexts;
    OnNextModal([&](QWidget* box) {
      first = box;
      firstTexts = LabelTexts(box);
      QTest::keyClick(box, Qt::Key_Escape);
    });
    app.ChooseMenuItem(66);
    // Must come before the isNull check, because a pointer that was never set is null too.
    ASSERT_FALSE(firstTexts.isEmpty()) << "the first box was not shown";
    // Dismissing the box destroyed it: nothing of it outlives the command.
    EXPECT_TRUE(first.isNull());
    EXPECT_EQ(FrameWindowsForTesting().size(), 1u);
    // A count rather than a flag, so that a callback run twice would fail as well.
    int shownAgain = 0;
    OnNextModal([&](QWidget* box) {
      ++shownAgain;
      EXPECT_EQ(LabelTexts(box), firstTexts) << "the same box, built again from dialog 2";
      EXPECT_NE(FindButton(box, "OK"), nullptr);
      QTest::keyClick(box, Qt::Key_Return);
    });
    app.ChooseMenuItem(66);
    EXPECT_EQ(shownAgain, 1);
    EXPECT_EQ(ActiveModalForTesting(), nullptr);
  });
}

}  // namespace
