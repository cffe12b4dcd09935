// SPDX-License-Identifier: MIT
// A frame shown on the whole of a screen: no title bar, menu bar or border,
// above other windows, with its client taking the keys.
#include <QCoreApplication>
#include <QCursor>
#include <QDeadlineTimer>
#include <QGuiApplication>
#include <QMainWindow>
#include <QMenuBar>
#include <QScreen>
#include <QWindow>

#include "platform/win/layer.h"

namespace {

// The screen of a number as WinQueryScreens counts them; 0 is the one the
// pointer is on.
QScreen* ScreenNumbered(LONG number) {
  const QList<QScreen*> screens = QGuiApplication::screens();
  if (number == 0) {
    QScreen* under = QGuiApplication::screenAt(QCursor::pos());
    return under != nullptr ? under : QGuiApplication::primaryScreen();
  }
  if (number < 1 || number > screens.size()) return nullptr;
  return screens.at(static_cast<int>(number - 1));
}

// Where a full-screen frame stays above every other window (Weston), the
// one shown last is in front: a frame going full screen while another
// presents waits until that one is shown (at most 2 s), so that it comes
// over it.
void WaitForPresentingFrameShown(HWND frame) {
  const HWND presenting = pm::win::TheLayer().presentingFrame;
  if (presenting == 0 || presenting == frame || !pm::win::FullScreenStaysAbove()) return;
  const pm::win::WindowRecord* record = pm::win::LookUpWindow(presenting);
  QWindow* shown = record && record->widget ? record->widget->windowHandle() : nullptr;
  QDeadlineTimer limit(2000);
  while (shown != nullptr && !shown->isExposed() && !limit.hasExpired())
    QCoreApplication::processEvents(
        QEventLoop::ExcludeUserInputEvents | QEventLoop::WaitForMoreEvents, 50);
  // Its first picture painted and sent before the other frame's.
  QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

}  // namespace

using namespace pm::win;

BOOL WinSetPresenting(HWND frame, LONG screen) {
  WindowRecord* record = LookUpWindow(frame);
  if (!record || record->kind != WindowKind::Frame || !record->widget) return FALSE;
  QScreen* target = ScreenNumbered(screen);
  if (target == nullptr) return FALSE;
  auto* widget = static_cast<QMainWindow*>(record->widget.data());
  // A Wayland compositor puts a full-screen window on the output asked as
  // the window is mapped, and a window already full screen asks nothing
  // when it moves (sway kept it on its output, tiled once the console went
  // full screen there): it is mapped afresh on the screen asked.
  if (OnWayland() && widget->isVisible() && widget->screen() != target) widget->hide();
  WaitForPresentingFrameShown(frame);
  if (QWidget* menu = widget->menuWidget()) menu->hide();
  // A window manager that keeps each window on its workspace's output (i3)
  // takes the output of a full-screen window only as the window is mapped,
  // from the rectangle it has then: a shown window that changes screens is
  // taken off the screen first and shown again on the new one.
  if (widget->isVisible() && widget->geometry() != target->geometry() && ManagerPlacesAtMapOnly())
    Withdraw(*widget);
  SetTopLevelFlags(*widget, Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
  // The screen is the widget's before its window is made: a Wayland
  // compositor takes the output of a full-screen window as it is asked.
  widget->setScreen(target);
  widget->winId();
  if (QWindow* window = widget->windowHandle()) window->setScreen(target);
  widget->setGeometry(target->geometry());
  widget->showFullScreen();
  TheLayer().presentingFrame = frame;
  widget->raise();
  widget->activateWindow();
  if (const WindowRecord* client = LookUpWindow(record->client); client && client->widget)
    client->widget->setFocus(Qt::OtherFocusReason);
  return TRUE;
}

BOOL WinEndPresenting(HWND frame) {
  WindowRecord* record = LookUpWindow(frame);
  if (!record || record->kind != WindowKind::Frame || !record->widget) return FALSE;
  auto* widget = static_cast<QMainWindow*>(record->widget.data());
  if (!(widget->windowFlags() & Qt::FramelessWindowHint)) return TRUE;
  if (TheLayer().presentingFrame == frame) TheLayer().presentingFrame = 0;
  SetTopLevelFlags(*widget, Qt::Window);
  if (QWidget* menu = widget->menuWidget()) menu->show();
  widget->showNormal();
  return TRUE;
}
