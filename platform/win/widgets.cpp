// SPDX-License-Identifier: MIT
// Qt events of the standard window turned into messages: paint, size, mouse
// move and close are sent at once, button presses and releases are posted.
#include "platform/win/widgets.h"

#include <QCloseEvent>
#include <QMouseEvent>
#include <QResizeEvent>
#include <QWheelEvent>

#include <array>

#include "platform/win/layer.h"

namespace pm::win {

namespace {

// Messages of the two mouse buttons: down, up, double click.
struct ButtonMessages {
  Qt::MouseButton button;
  std::array<ULONG, 3> messages;
};
constexpr std::array<ButtonMessages, 2> kButtonMessages{{
    {Qt::LeftButton, {WM_BUTTON1DOWN, WM_BUTTON1UP, WM_BUTTON1DBLCLK}},
    {Qt::RightButton, {WM_BUTTON2DOWN, WM_BUTTON2UP, WM_BUTTON2DBLCLK}},
}};

MPARAM PointParam(const QWidget& widget, const QPointF& position) {
  const QPoint p = position.toPoint();
  return MPFROM2SHORT(static_cast<USHORT>(p.x()), static_cast<USHORT>(FlipY(widget, p.y())));
}

MPARAM SizeParam(const QSize& size) {
  return MPFROM2SHORT(static_cast<USHORT>(std::max(0, size.width())),
                      static_cast<USHORT>(std::max(0, size.height())));
}

}  // namespace

HandlerScope::HandlerScope() { ++TheLayer().handlerDepth; }
HandlerScope::~HandlerScope() { --TheLayer().handlerDepth; }

bool FrameWidget::event(QEvent* event) {
  HandlerScope scope;
  return QMainWindow::event(event);
}

bool FrameWidget::focusNextPrevChild(bool next) {
  if (dynamic_cast<ClientWidget*>(focusWidget()) != nullptr) return false;
  return QMainWindow::focusNextPrevChild(next);
}

// Close from the window manager or the system menu: the client decides.
void FrameWidget::closeEvent(QCloseEvent* event) {
  event->ignore();
  const WindowRecord* frame = LookUpWindow(frame_);
  if (!frame) return;
  // Without a client the default procedure answers for the frame.
  if (LookUpWindow(frame->client))
    Send(frame->client, WM_CLOSE, 0, 0);
  else
    WinDefWindowProc(frame_, WM_CLOSE, 0, 0);
}

ClientWidget::ClientWidget(HWND client) : client_(client) {
  setMouseTracking(true);
  setAttribute(Qt::WA_OpaquePaintEvent);
  setFocusPolicy(Qt::StrongFocus);
}

bool ClientWidget::event(QEvent* event) {
  HandlerScope scope;
  return QWidget::event(event);
}

void ClientWidget::paintEvent(QPaintEvent* event) { PaintClient(*this, event->region()); }

void ClientWidget::resizeEvent(QResizeEvent* event) {
  FollowClient();
  Send(client_, WM_SIZE, SizeParam(event->oldSize()), SizeParam(event->size()));
}

void ClientWidget::moveEvent(QMoveEvent*) { FollowClient(); }

// The client's own window goes with the client where Qt moves or sizes it
// without a paint, and goes when the program hides the client. A frame
// the window system minimises keeps it: it shows its pels on the way back.
void ClientWidget::hideEvent(QHideEvent* event) {
  if (event->spontaneous()) return;
  if (WindowRecord* record = LookUpWindow(client_)) record->ownWindow.reset();
}

void ClientWidget::FollowClient() {
  WindowRecord* record = LookUpWindow(client_);
  if (record && record->ownWindow)
    ReadyOwnWindow(TheLayer().ownConnection, *this, record->ownWindow);
}

void ClientWidget::mouseMoveEvent(QMouseEvent* event) {
  Layer& layer = TheLayer();
  layer.pointerTarget = client_;
  layer.pointerPosition = event->globalPosition().toPoint();
  const MRESULT handled = Send(client_, WM_MOUSEMOVE, PointParam(*this, event->position()), 0);
  // Unhandled: the pointer of the system over the window.
  WindowRecord* record = LookUpWindow(client_);
  if (handled || !record) return;
  if (testAttribute(Qt::WA_SetCursor)) unsetCursor();
  record->shownPointer = 0;
}

void ClientWidget::leaveEvent(QEvent*) { Send(client_, WM_MOUSELEAVE, 0, 0); }

void ClientWidget::mousePressEvent(QMouseEvent* event) { PostButton(*event, 0); }
void ClientWidget::mouseReleaseEvent(QMouseEvent* event) { PostButton(*event, 1); }
void ClientWidget::mouseDoubleClickEvent(QMouseEvent* event) { PostButton(*event, 2); }

void ClientWidget::wheelEvent(QWheelEvent* event) {
  constexpr int kNotch = 120;  // Qt's eighths of a degree in one notch
  wheelRest_ += event->angleDelta().y();
  for (; wheelRest_ >= kNotch; wheelRest_ -= kNotch)
    Send(client_, WM_VSCROLL, PointParam(*this, event->position()), MPFROM2SHORT(0, SB_LINEUP));
  for (; wheelRest_ <= -kNotch; wheelRest_ += kNotch)
    Send(client_, WM_VSCROLL, PointParam(*this, event->position()), MPFROM2SHORT(0, SB_LINEDOWN));
  event->accept();
}

void ClientWidget::PostButton(const QMouseEvent& event, int kind) {
  TheLayer().pointerPosition = event.globalPosition().toPoint();
  for (const ButtonMessages& entry : kButtonMessages) {
    if (entry.button != event.button()) continue;
    WinPostMsg(client_, entry.messages[static_cast<std::size_t>(kind)],
               PointParam(*this, event.position()), 0);
    return;
  }
}

}  // namespace pm::win
