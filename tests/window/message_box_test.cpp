// SPDX-License-Identifier: MIT
// The message box: text, title, icon and its one "Enter" button, the ways
// it is confirmed, and the main window staying usable while it waits.
#include <QAbstractButton>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>

#include "platform/helpers/codepage.h"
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
    QTimer::singleShot(
        0, widget, [widget] { qobject_cast<QMessageBox*>(widget)->buttons().front()->click(); });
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

// Texts too long for a screen: a quoted text beyond 160 characters keeps
// its first 79 and last 80 around an ellipsis, a line beyond 240 its first
// 119 and last 120, and the box shows 8 lines at most; the whole text goes
// to standard error when anything was cut, and the box fits the screen.
TEST_F(MessageBoxTest, LongTextsAreShortenedInTheMiddleToFitTheScreen) {
  const std::string path(131070, 'p');
  const std::string marked =
      "/" + std::string(78, 'a') + std::string(1000, 'm') + std::string(80, 'z');
  std::string lines;
  for (int i = 0; i < 30; ++i) lines += "line " + std::to_string(i) + "\n";
  std::string words;
  for (int i = 0; i < 100; ++i) words += "word ";
  const QString ellipsis(QChar(0x2026));
  const QString wordsShown = QString::fromStdString(words.substr(0, 119)) + ellipsis +
                             QString::fromStdString(words.substr(380));
  struct Case {
    const char* name;
    std::string text;
    QString shown;
    bool cut;
  };
  const Case cases[] = {
      {"short", "Presentation file 'a.tvx' not found",
       QStringLiteral("Presentation file 'a.tvx' not found"), false},
      {"quoted path", "Presentation file '" + path + "' not found",
       "Presentation file '" + QString(79, u'p') + ellipsis + QString(80, u'p') + "' not found",
       true},
      {"keeps both ends", "Cannot access bitmap file '" + marked + "'",
       "Cannot access bitmap file '/" + QString(78, u'a') + ellipsis + QString(80, u'z') + "'",
       true},
      {"160 quoted stay", "x '" + std::string(160, 'q') + "'", "x '" + QString(160, u'q') + "'",
       false},
      {"line without blanks", std::string(5000, 'w'),
       QString(119, u'w') + ellipsis + QString(120, u'w'), true},
      {"long line of words", words, wordsShown, true},
      {"many lines", lines,
       [&] {
         QString first;
         for (int i = 0; i < 7; ++i) first += "line " + QString::number(i) + "\n";
         return first + ellipsis;
       }(),
       true},
      // 0x81 is u umlaut in code page 850: characters count, not bytes.
      {"decoded first", "'" + std::string(200, '\x81') + "'",
       "'" + QString(79, QChar(0xFC)) + ellipsis + QString(80, QChar(0xFC)) + "'", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QString text;
    QRect box;
    QRect screen;
    WhenModalLoopStartsForTesting([&](QWidget* widget) {
      auto* shown = qobject_cast<QMessageBox*>(widget);
      ASSERT_NE(shown, nullptr);
      text = shown->text();
      box = shown->frameGeometry();
      screen = shown->screen()->availableGeometry();
      shown->buttons().front()->click();
    });
    testing::internal::CaptureStderr();
    ShowBox(c.text.c_str());
    const std::string errors = testing::internal::GetCapturedStderr();
    EXPECT_TRUE(text == c.shown) << text.left(300).toStdString();
    EXPECT_TRUE(screen.contains(box))
        << box.x() << "," << box.y() << " " << box.width() << "x" << box.height();
    // Standard error holds Qt's own notices too: the whole text once, or none of it.
    const std::string whole = pm::Cp850ToUtf8(c.text) + "\n";
    const std::size_t at = errors.find(whole);
    EXPECT_EQ(at != std::string::npos, c.cut) << errors.size() << " bytes on standard error";
    if (at != std::string::npos) {
      EXPECT_EQ(errors.find(whole, at + 1), std::string::npos);
    }
  }
}

}  // namespace
