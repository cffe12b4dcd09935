// The message box: text, title, icon and its one "Enter" button, the ways
// it is confirmed, and the main window staying usable while it waits.
#include <QAbstractButton>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "window_fixture.h"

namespace {

using MessageBoxTest = WindowTest;

constexpr ULONG kStyle = MB_ENTER | MB_ICONEXCLAMATION;

ULONG ShowBox(const char* text) {
  return WinMessageBox(HWND_DESKTOP, HWND_DESKTOP, text, "Tavolux!", 0, kStyle);
}

TEST_F(MessageBoxTest, ShowsTextTitleWarningIconAndOneDefaultEnterButton) {
  bool ran = false;
  WhenModalLoopStartsForTesting([&ran](QWidget* widget) {
    ran = true;
    auto* box = qobject_cast<QMessageBox*>(widget);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(ActiveModalForTesting(), widget);
    EXPECT_TRUE(box->isVisible());
    // 0x81 is u umlaut in code page 850; '%s' stays as it is.
    EXPECT_EQ(box->text(), QString::fromUtf8("File 'b\u00fcro %s' not found"));
    EXPECT_EQ(box->windowTitle(), "Tavolux!");
    EXPECT_EQ(box->icon(), QMessageBox::Warning);
    EXPECT_EQ(box->parentWidget(), nullptr);
    const QList<QAbstractButton*> buttons = box->buttons();
    ASSERT_EQ(buttons.size(), 1);
    EXPECT_EQ(buttons[0]->text(), "Enter");
    EXPECT_EQ(box->defaultButton(), buttons[0]);
    buttons[0]->click();
  });
  EXPECT_EQ(ShowBox("File 'b\x81ro %s' not found"), MBID_ENTER);
  EXPECT_TRUE(ran);
  EXPECT_EQ(ActiveModalForTesting(), nullptr);
}

TEST_F(MessageBoxTest, EnterButtonAndClosingAllConfirm) {
  using Confirm = std::function<void(QMessageBox&)>;
  const Confirm ways[] = {
      [](QMessageBox& box) { QTest::keyClick(&box, Qt::Key_Return); },
      [](QMessageBox& box) { box.buttons().front()->click(); },
      [](QMessageBox& box) { box.close(); },
      [](QMessageBox& box) { QTest::keyClick(&box, Qt::Key_Escape); },
  };
  for (std::size_t i = 0; i < std::size(ways); ++i) {
    SCOPED_TRACE(i);
    bool ran = false;
    WhenModalLoopStartsForTesting([&](QWidget* widget) {
      ran = true;
      ways[i](*qobject_cast<QMessageBox*>(widget));
    });
    EXPECT_EQ(ShowBox("text"), MBID_ENTER);
    EXPECT_TRUE(ran);
  }
}

TEST_F(MessageBoxTest, MainWindowStaysUsableWhileTheBoxWaits) {
  CreateWindow();
  QWidget* client = ClientWidgetForTesting(client_);
  SeenMessages().clear();
  WhenModalLoopStartsForTesting([this, client](QWidget* widget) {
    EXPECT_TRUE(FrameWidgetForTesting(frame_)->isEnabled());
    QTest::mouseClick(client, Qt::LeftButton, {}, QPoint(30, 40));
    // Confirmed once the loop has had time to dispatch the click.
    QTimer::singleShot(0, widget, [widget] {
      qobject_cast<QMessageBox*>(widget)->buttons().front()->click();
    });
  });
  EXPECT_EQ(ShowBox("waiting"), MBID_ENTER);
  EXPECT_EQ(SeenOf(WM_BUTTON1DOWN).size(), 1u);
  ASSERT_EQ(SeenOf(WM_BUTTON1UP).size(), 1u);
  EXPECT_EQ(SeenOf(WM_BUTTON1UP)[0].hwnd, client_);
}

TEST_F(MessageBoxTest, QuitMetWhileWaitingEndsTheBoxAndStaysQueued) {
  CreateWindow();
  ClearQueueForTesting();
  WhenModalLoopStartsForTesting([this](QWidget*) { WinPostMsg(client_, WM_QUIT, 0, 0); });
  EXPECT_EQ(ShowBox("quit"), MBID_ENTER);
  const auto queued = QueuedMessagesForTesting();
  ASSERT_EQ(queued.size(), 1u);
  EXPECT_EQ(queued[0].msg, WM_QUIT);
  QMSG qmsg{};
  EXPECT_FALSE(WinGetMsg(hab_, &qmsg, 0, 0, 0));
}

}  // namespace
