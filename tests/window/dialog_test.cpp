// SPDX-License-Identifier: MIT
// Dialog boxes from a template: frameless, laid out in dialog units from
// lower-left corners, modal to the owner with the queue still dispatched,
// ended by WinDismissDlg from the default dialog procedure.
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "window_fixture.h"

namespace {

// Opens dialog template 2 with WinDlgBox and checks its layout, its results and the messages its
// procedure gets. WinDlgBox returns when the box has ended, so each test registers a callback for
// the start of the modal loop beforehand; the callback inspects the live box and must also set off
// its end. The dialog procedures append to dialogMessages, and the tests read it after the box has
// closed.
std::vector<SeenMessage> dialogMessages;

MRESULT TestDialogProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  // Recorded before the default procedure runs, so a message that ends the box is in the list too.
  dialogMessages.push_back({hwnd, msg, mp1, mp2});
  return WinDefDlgProc(hwnd, msg, mp1, mp2);
}

class DialogTest : public WindowTest {
 protected:
  void SetUp() override {
    // The base fixture comes first, and the window must exist before a test runs because client_
    // is the owner of the box.
    WindowTest::SetUp();
    dialogMessages.clear();
    CreateWindow();
  }
  ULONG RunDialog(void* params = nullptr) {
    return WinDlgBox(HWND_DESKTOP, client_, TestDialogProc, module_, 2, params);
  }
  // Pels of a dialog unit count, horizontally and vertically.
  static int UnitsX(int units) { return units * DialogCharWidthForTesting() / 4; }
  // Multiplied before dividing, and the remainder is dropped. With a character height of 15, 60
  // units give 112 and 10 give 18, together 130, while 70 units at once give 131; the tests
  // therefore convert each measure by itself.
  static int UnitsY(int units) { return units * DialogCharHeightForTesting() / 8; }
};

QPushButton* ButtonNamed(QWidget* dialog, const QString& text) {
  // The text must match exactly, mnemonic mark included: "&Other", not "Other". No match gives
  // null.
  for (QPushButton* button : dialog->findChildren<QPushButton*>())
    if (button->text() == text) return button;
  return nullptr;
}

TEST_F(DialogTest, FramelessBoxSitsInDialogUnitsFromTheOwnersLowerLeft) {
  QWidget* client = ClientWidgetForTesting(client_);
  // Shows that the callback ran; otherwise its checks could be passed over in silence.
  bool ran = false;
  WhenModalLoopStartsForTesting([&](QWidget* dialog) {
    ran = true;
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_TRUE(dialog->windowFlags() & Qt::FramelessWindowHint);
    EXPECT_FALSE(dialog->windowFlags() & Qt::WindowTitleHint);
    EXPECT_EQ(dialog->size(), QSize(UnitsX(240), UnitsY(80)));
    const QPoint clientLowerLeft = client->mapToGlobal(QPoint(0, client->height()));
    // QRect's bottom is the last row inside the rectangle, one less than top plus height, so 1 is
    // added to get the edge.
    const QPoint dialogLowerLeft = dialog->geometry().bottomLeft() + QPoint(0, 1);
    EXPECT_EQ(dialogLowerLeft, clientLowerLeft + QPoint(UnitsX(10), -UnitsY(60)));
    // The owner's frame is disabled while the box runs.
    EXPECT_FALSE(FrameWidgetForTesting(frame_)->isEnabled());
    // Ends the modal loop; RunDialog below would not return without it.
    QTest::keyClick(dialog, Qt::Key_Escape);
  });
  RunDialog();
  EXPECT_TRUE(ran);
  EXPECT_TRUE(FrameWidgetForTesting(frame_)->isEnabled());
}

TEST_F(DialogTest, ControlsAreLaidOutFromTheDialogsLowerLeft) {
  WhenModalLoopStartsForTesting([&](QWidget* dialog) {
    const int height = dialog->height();
    const auto labels = dialog->findChildren<QLabel*>();
    ASSERT_EQ(labels.size(), 1);
    const QLabel* heading = labels[0];
    EXPECT_EQ(heading->text(), "Heading");
    EXPECT_EQ(heading->alignment(), Qt::AlignHCenter | Qt::AlignTop);
    // The template gives the lower edge, so the top in Qt's coordinates is the dialog's height
    // less that offset and less the control's own height.
    EXPECT_EQ(heading->geometry(),
              QRect(UnitsX(40), height - UnitsY(60) - UnitsY(10), UnitsX(160), UnitsY(10)));
    QPushButton* ok = ButtonNamed(dialog, "OK");
    ASSERT_NE(ok, nullptr);
    EXPECT_TRUE(ok->isDefault());
    EXPECT_EQ(ok->geometry(),
              QRect(UnitsX(84), height - UnitsY(8) - UnitsY(14), UnitsX(32), UnitsY(14)));
    QPushButton* other = ButtonNamed(dialog, "&Other");
    ASSERT_NE(other, nullptr);
    EXPECT_FALSE(other->isDefault());
    // The icon is drawn at its own 32 by 32 pels, at the lower-left corner
    // of its rectangle.
    QWidget* icon = nullptr;
    // The icon has no text to find it by, so it is the direct child that is none of the other
    // three.
    for (QWidget* child : dialog->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
      if (child != heading && child != ok && child != other) icon = child;
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(icon->geometry(), QRect(UnitsX(10), height - UnitsY(50) - 32, 32, 32));
    // The whole box as shown; the icon's top row is black, white,
    // transparent, inverting.
    const QImage shown = dialog->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QPoint at = icon->pos();
    EXPECT_EQ(shown.pixel(at), qRgb(0, 0, 0));
    EXPECT_EQ(shown.pixel(at + QPoint(1, 0)), qRgb(255, 255, 255));
    // The transparent pel must equal the background, sampled one pel to the left of the icon.
    const QRgb below = shown.pixel(at + QPoint(2, 0));
    EXPECT_EQ(below, shown.pixel(at + QPoint(-1, 0)));
    // The inverting pel is the complement of that background in each channel: 204 would become 51.
    EXPECT_EQ(shown.pixel(at + QPoint(3, 0)),
              qRgb(255 - qRed(below), 255 - qGreen(below), 255 - qBlue(below)));
    ok->click();
  });
  EXPECT_EQ(RunDialog(), DID_OK);
}

TEST_F(DialogTest, ButtonsEnterAndEscapeDismissWithTheirIds) {
  struct Case {
    const char* name;
    std::function<void(QWidget*)> act;
    ULONG result;
  };
  const Case cases[] = {
      {"OK clicked", [](QWidget* d) { ButtonNamed(d, "OK")->click(); }, DID_OK},
      {"Enter", [](QWidget* d) { QTest::keyClick(d, Qt::Key_Return); }, DID_OK},
      {"Escape", [](QWidget* d) { QTest::keyClick(d, Qt::Key_Escape); }, DID_CANCEL},
      {"other button", [](QWidget* d) { ButtonNamed(d, "&Other")->click(); }, 7},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Emptied for each case, so that the commands counted below come from this box alone.
    dialogMessages.clear();
    WhenModalLoopStartsForTesting(c.act);
    EXPECT_EQ(RunDialog(), c.result);
    std::vector<ULONG> commands;
    for (const SeenMessage& m : dialogMessages)
      if (m.msg == WM_COMMAND) commands.push_back(SHORT1FROMMP(m.mp1));
    // One WM_COMMAND per box, whose id is also what WinDlgBox returns.
    EXPECT_EQ(commands, std::vector<ULONG>{c.result});
    EXPECT_EQ(ActiveModalForTesting(), nullptr);
  }
}

TEST_F(DialogTest, InitDialogComesFirstAndDestroyLast) {
  int params = 0;
  WhenModalLoopStartsForTesting([](QWidget* d) { ButtonNamed(d, "OK")->click(); });
  RunDialog(&params);
  ASSERT_GE(dialogMessages.size(), 3u);
  EXPECT_EQ(dialogMessages.front().msg, WM_INITDLG);
  // The pointer given to WinDlgBox reaches the procedure as it is, in mp2; its address is all that
  // is compared.
  EXPECT_EQ(dialogMessages.front().mp2, reinterpret_cast<MPARAM>(&params));
  EXPECT_EQ(dialogMessages.back().msg, WM_DESTROY);
  // Destroyed: nothing of the box is left.
  EXPECT_EQ(WidgetForTesting(dialogMessages.front().hwnd), nullptr);
}

TEST_F(DialogTest, MainWindowKeepsPaintingAndGettingMessages) {
  SeenMessages().clear();
  const int paintsBefore = PaintCountForTesting(client_);
  WhenModalLoopStartsForTesting([this](QWidget* dialog) {
    WinPostMsg(client_, WM_USER, 0, 0);
    WinInvalidateRect(client_, nullptr, FALSE);
    // Dismissed once the loop has dispatched and painted.
    auto* poll = new QTimer(dialog);
    // With the dialog as parent of the timer and context of the connection, neither outlives the
    // box.
    QObject::connect(poll, &QTimer::timeout, dialog, [this, dialog] {
      if (PaintCountForTesting(client_) > 0 && !SeenOf(WM_USER).empty())
        ButtonNamed(dialog, "OK")->click();
    });
    poll->start(1);
  });
  EXPECT_EQ(RunDialog(), DID_OK);
  // The message posted during the box is delivered once, not again after it closes.
  EXPECT_EQ(SeenOf(WM_USER).size(), 1u);
  EXPECT_GT(PaintCountForTesting(client_), paintsBefore);
}

TEST_F(DialogTest, QuitEndsTheBoxWithCancelAndStaysQueued) {
  // Messages left from creating the window would spoil the count of one below.
  ClearQueueForTesting();
  WhenModalLoopStartsForTesting([this](QWidget*) { WinPostMsg(client_, WM_QUIT, 0, 0); });
  EXPECT_EQ(RunDialog(), DID_CANCEL);
  // The box ends on WM_QUIT but leaves it in the queue, so that the loop outside can end as well.
  ASSERT_EQ(QueuedMessagesForTesting().size(), 1u);
  EXPECT_EQ(QueuedMessagesForTesting()[0].msg, WM_QUIT);
  EXPECT_TRUE(FrameWidgetForTesting(frame_)->isEnabled());
}

TEST_F(DialogTest, MissingTemplateReturnsAtOnce) {
  // There is no template 99, so the procedure is never called.
  EXPECT_EQ(WinDlgBox(HWND_DESKTOP, client_, TestDialogProc, module_, 99, nullptr), DID_ERROR);
  EXPECT_TRUE(dialogMessages.empty());
}

// A dialog procedure may destroy its box where it would dismiss it; the box
// then ends with DID_ERROR, and the push button being clicked outlives its
// own handler.
MRESULT DestroyingDialogProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  dialogMessages.push_back({hwnd, msg, mp1, mp2});
  if (msg == WM_COMMAND) {
    // Returns without the default procedure, so WinDismissDlg plays no part in ending this box.
    WinDestroyWindow(hwnd);
    return 0;
  }
  return WinDefDlgProc(hwnd, msg, mp1, mp2);
}

TEST_F(DialogTest, BoxDestroyedByItsProcedureFromAClickEnds) {
  // QPointer turns null when its widget is deleted, so it can be asked after the box has gone.
  QPointer<QWidget> box;
  WhenModalLoopStartsForTesting([&box](QWidget* dialog) {
    box = dialog;
    QPushButton* ok = ButtonNamed(dialog, "OK");
    ASSERT_NE(ok, nullptr);
    QTest::mouseClick(ok, Qt::LeftButton);
  });
  EXPECT_EQ(WinDlgBox(HWND_DESKTOP, client_, DestroyingDialogProc, module_, 2, nullptr), DID_ERROR);
  ASSERT_FALSE(dialogMessages.empty());
  // The handle is already dead here, even if the widget itself still waits for its deletion.
  EXPECT_EQ(WidgetForTesting(dialogMessages.front().hwnd), nullptr);
  EXPECT_EQ(ActiveModalForTesting(), nullptr);
  EXPECT_TRUE(FrameWidgetForTesting(frame_)->isEnabled());
  // The box is gone once the loop has run again.
  ProcessQueueForTesting();
  // Deferred deletions are asked for by name, because Qt can hold them back when events are
  // processed outside the loop they were posted in.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(box.isNull());
}

}  // namespace
