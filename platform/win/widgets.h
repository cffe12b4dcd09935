// SPDX-License-Identifier: MIT
// The Qt widgets behind a standard window: the frame, a top-level window
// with the menu bar, and the client, whose Qt events become messages to its
// window procedure.
#pragma once

#include <QMainWindow>
#include <QWidget>

#include "platform/pm_win.h"

namespace pm::win {

// Marks that Qt is delivering an event to a widget of the layer, so that a
// window destroyed from inside the handler is deleted once it has returned.
struct HandlerScope {
  HandlerScope();
  ~HandlerScope();
  HandlerScope(const HandlerScope&) = delete;
  HandlerScope& operator=(const HandlerScope&) = delete;
};

class FrameWidget : public QMainWindow {
 public:
  explicit FrameWidget(HWND frame) : frame_(frame) {}
  HWND Handle() const { return frame_; }

 protected:
  bool event(QEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  // Tab and Shift+Tab with the focus on the client are the client's keys
  // (WM_CHAR): the focus stays there, and Qt does not repaint the client
  // for a focus move that never happens.
  bool focusNextPrevChild(bool next) override;

 private:
  HWND frame_;
};

class ClientWidget : public QWidget {
 public:
  explicit ClientWidget(HWND client);
  HWND Handle() const { return client_; }

 protected:
  bool event(QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void moveEvent(QMoveEvent* event) override;
  void hideEvent(QHideEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  // WM_MOUSELEAVE, sent as the motions are, so it keeps their order.
  void leaveEvent(QEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  // The wheel: WM_VSCROLL, one a notch.
  void wheelEvent(QWheelEvent* event) override;
  // Keys are posted as WM_CHAR and left to Qt's own handling as well, so
  // that a window that ignores them behaves as if they never came.
  void keyPressEvent(QKeyEvent* event) override;
  void keyReleaseEvent(QKeyEvent* event) override;
  // Focus changes repaint nothing: the client's pels come from WM_PAINT only.
  void focusInEvent(QFocusEvent*) override {}
  void focusOutEvent(QFocusEvent*) override {}

 private:
  // Posts the button message of kind (0 down, 1 up, 2 double click).
  void PostButton(const QMouseEvent& event, int kind);
  void FollowClient();
  HWND client_;
  int wheelRest_ = 0;  // the wheel's turn short of a notch
};

// The smallest inside a frame keeps whatever size it is asked for: the whole
// menu bar, over a client of kMinClientSide pels. Qt withdraws a window that
// is 0 pels wide, and a narrower one would hide its menu.
QSize MinimumInnerSize(const QMainWindow& frame);

// Runs WM_ERASEBACKGROUND and WM_PAINT for a paint event of the client.
void PaintClient(ClientWidget& widget, const QRegion& region);

}  // namespace pm::win
