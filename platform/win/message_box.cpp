// SPDX-License-Identifier: MIT
// The message box: a Qt message box with the text, the caption as its
// title, the warning icon and one "Enter" button. Owned by the desktop, it
// leaves the main window usable, and its nested loop keeps dispatching the
// queue while it waits. A text too long for the screen is shortened in the
// middle, and then written whole to standard error.
#include <QApplication>
#include <QMessageBox>
#include <QLayout>
#include <QPushButton>
#include <QScreen>
#include <QWindow>

#include <algorithm>

#include <unistd.h>

#include "platform/win/layer.h"

namespace pm::win {

namespace {

// The most characters of one quoted text and of one line, and the most
// lines a box shows. Qt bounds the width of a box by the screen's and wraps
// its text anywhere to keep it so; these bound its height.
constexpr qsizetype kMostQuoted = 160;
constexpr qsizetype kMostInLine = 240;
constexpr qsizetype kMostLines = 8;
constexpr char16_t kEllipsis = u'\u2026';

// text cut to `most` characters by taking out its middle, which an
// ellipsis stands for; a pair of UTF-16 halves is never split.
QString MiddleShortened(QStringView text, qsizetype most) {
  if (text.size() <= most) return text.toString();
  qsizetype head = (most - 1) / 2;
  qsizetype tail = most - 1 - head;
  if (head > 0 && text[head - 1].isHighSurrogate()) --head;
  if (tail > 0 && text[text.size() - tail].isLowSurrogate()) --tail;
  return text.first(head).toString() + QChar(kEllipsis) + text.last(tail).toString();
}

// Every text between a pair of single quotes on the line, shortened.
QString QuotesShortened(QStringView line) {
  QString shown;
  qsizetype at = 0;
  while (at < line.size()) {
    const qsizetype open = line.indexOf(u'\'', at);
    const qsizetype close = open < 0 ? -1 : line.indexOf(u'\'', open + 1);
    if (close < 0) break;
    shown += line.sliced(at, open + 1 - at);
    shown += MiddleShortened(line.sliced(open + 1, close - open - 1), kMostQuoted);
    shown += u'\'';
    at = close + 1;
  }
  shown += line.sliced(at);
  return shown;
}

// Qt makes a box with a long unbroken text as wide as a small screen, so
// that its frame would stand out: the box is narrowed to fit, its text
// wrapping anywhere, and moved onto the screen.
void KeepOnScreen(QMessageBox& box) {
  const QScreen* screen = box.screen();
  if (screen == nullptr) return;
  const QRect available = screen->availableGeometry();
  const QRect frame = box.frameGeometry();
  const int frameWidth = frame.width() - box.width();
  const int frameHeight = frame.height() - box.height();
  if (frame.width() > available.width()) {
    const int width = available.width() - frameWidth;
    QLayout* layout = box.layout();
    const int height = layout != nullptr && layout->hasHeightForWidth()
                           ? layout->totalHeightForWidth(width)
                           : box.height();
    box.setFixedSize(width, std::min(height, available.height() - frameHeight));
  }
  const QRect now = box.frameGeometry();
  const int x = std::clamp(now.x(), available.left(), available.right() + 1 - now.width());
  const int y = std::clamp(now.y(), available.top(),
                           std::max(available.top(), available.bottom() + 1 - now.height()));
  box.move(x, y);
}

}  // namespace

QString ShownMessageText(const QString& text) {
  const QStringList lines = text.split(u'\n');
  QStringList shown;
  for (qsizetype i = 0; i < lines.size() && i < kMostLines; ++i)
    shown.push_back(MiddleShortened(QuotesShortened(lines[i]), kMostInLine));
  if (lines.size() > kMostLines) shown.back() = QString(QChar(kEllipsis));
  return shown.join(u'\n');
}

}  // namespace pm::win

using namespace pm::win;

ULONG WinMessageBox(HWND, HWND owner, PCSZ text, PCSZ caption, ULONG, ULONG) {
  // Without the window services there is no box to show.
  if (!TheLayer().initialised) return MBID_ERROR;
  QMessageBox box;
  box.setWindowModality(Qt::NonModal);
  box.setTextFormat(Qt::PlainText);
  box.setIcon(QMessageBox::Warning);
  box.setWindowTitle(FromQueueText(caption));
  const QString whole = FromQueueText(text);
  const QString shown = ShownMessageText(whole);
  box.setText(shown);
  if (shown != whole) {
    const QByteArray line = whole.toUtf8() + '\n';
    for (qsizetype at = 0; at < line.size();) {
      const ssize_t written =
          write(STDERR_FILENO, line.data() + at, static_cast<std::size_t>(line.size() - at));
      if (written <= 0) break;
      at += written;
    }
  }
  QPushButton* enter = box.addButton(QStringLiteral("Enter"), QMessageBox::AcceptRole);
  box.setDefaultButton(enter);
  box.setEscapeButton(enter);
  // Above a frame that presents on a whole screen, where it would be hidden:
  // owned by the program's window in front (or that frame), so the window
  // manager keeps it above every window of the program, and with the focus.
  QWidget* inFront = nullptr;
  if (const WindowRecord* presenting = LookUpWindow(TheLayer().presentingFrame)) {
    box.setWindowFlag(Qt::WindowStaysOnTopHint);
    inFront = QApplication::activeWindow();
    if (inFront == nullptr && presenting->widget) inFront = presenting->widget->window();
  }
  if (inFront != nullptr) {
    inFront->winId();
    box.winId();
    box.windowHandle()->setTransientParent(inFront->windowHandle());
  }
  // An owner other than the desktop is disabled while the box is up.
  const QPointer<QWidget> ownerWindow = owner != HWND_DESKTOP ? TopLevelOf(owner) : nullptr;
  if (ownerWindow) ownerWindow->setEnabled(false);
  bool finished = false;
  QObject::connect(&box, &QMessageBox::finished, [&finished] { finished = true; });
  ShowActive(box);
  KeepOnScreen(box);
  RunModalLoop(&box, [&finished] { return finished; });
  if (ownerWindow) ownerWindow->setEnabled(true);
  return MBID_ENTER;
}
