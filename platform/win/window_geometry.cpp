// SPDX-License-Identifier: MIT
// Position and size of windows in the program's coordinates (lower-left
// origin, y up) and the system values measured on the real decoration.
#include <QGuiApplication>
#include <QMainWindow>
#include <QMenuBar>
#include <QScreen>
#include <QWindow>

#include <algorithm>
#include <cstdint>

#include "platform/gpi/internal.h"
#include "platform/win/layer.h"
#include "platform/win/widgets.h"

namespace pm::win {

namespace {

// The frame widget of the first frame window, for the system values that
// are measured on a real window.
const FrameWidget* AnyFrame() {
  for (const auto& [hwnd, record] : TheLayer().windows)
    if (record.kind == WindowKind::Frame && record.widget)
      return static_cast<const FrameWidget*>(record.widget.data());
  return nullptr;
}

// Positions beyond any screen are held to a range in which the sums of
// positions and sizes stay far from the limits of an int.
constexpr std::int64_t kMaxPosition = std::int64_t{1} << 24;
int ClampedPosition(std::int64_t value) {
  return static_cast<int>(std::clamp(value, -kMaxPosition, kMaxPosition));
}

// The inside width or height for an outer one of the program's, within
// least..most.
int InnerSide(LONG outer, int decoration, int least, int most) {
  return static_cast<int>(
      std::clamp<std::int64_t>(std::int64_t{outer} - decoration, least, std::max(least, most)));
}

LONG ScreenHeight() {
  const QScreen* screen = QGuiApplication::primaryScreen();
  return screen ? screen->geometry().height() : 0;
}

// The top of the area of the screen that windows may take, in Qt's y.
int ScreenTop() {
  const QScreen* screen = QGuiApplication::primaryScreen();
  return screen ? screen->availableGeometry().top() : 0;
}

static_assert(std::int64_t{kMaxFrameSide} * kMaxFrameSide <= pm::kMaxBitmapPels);

}  // namespace

QSize MinimumInnerSize(const QMainWindow& frame) {
  const QWidget* bar = frame.menuWidget();
  const QSize menu = bar ? bar->sizeHint() : QSize(0, 0);
  return {std::max(kMinClientSide, menu.width()), menu.height() + kMinClientSide};
}

}  // namespace pm::win

using namespace pm::win;

BOOL WinSetWindowPos(HWND hwnd, HWND, LONG x, LONG y, LONG cx, LONG cy, ULONG flags) {
  WindowRecord* record = LookUpWindow(hwnd);
  if (!record || !record->widget) return FALSE;
  QWidget& widget = *record->widget;
  if (!widget.isWindow()) return FALSE;
  if (flags & SWP_HIDE) widget.hide();
  // The frame's outer rectangle, title bar and borders included; the
  // program's y runs up from the bottom of the screen.
  const QRect outer = widget.frameGeometry();
  const QRect inner = widget.geometry();
  const int decorationWidth = outer.width() - inner.width();
  const int decorationHeight = outer.height() - inner.height();
  int left = outer.x();
  int lowEdge = outer.y() + outer.height();  // exclusive, in Qt's y
  if (flags & SWP_MOVE) {
    left = ClampedPosition(x);
    lowEdge = ClampedPosition(std::int64_t{ScreenHeight()} - y);
  }
  if (flags & SWP_SIZE) {
    widget.resize(InnerSide(cx, decorationWidth, widget.minimumWidth(), widget.maximumWidth()),
                  InnerSide(cy, decorationHeight, widget.minimumHeight(), widget.maximumHeight()));
    // Keep the lower-left corner: the top edge moves by the change of
    // height, whatever height the widget's limits let it take. A frame too
    // tall for the room above its lower edge comes down until its top is on
    // the screen, so that its title bar and menu can still be reached.
    const int top = lowEdge - (widget.height() + decorationHeight);
    widget.move(left, std::max(top, ScreenTop()));
  } else if (flags & SWP_MOVE) {
    widget.move(left, lowEdge - outer.height());
  }
  // A window the manager iconified is unmapped: Qt maps it again as the
  // state changes, and only then can it be activated.
  if ((flags & SWP_RESTORE) && widget.isMinimized())
    widget.setWindowState(widget.windowState() & ~Qt::WindowMinimized);
  if (flags & SWP_SHOW) widget.show();
  if (flags & SWP_MAXIMIZE) widget.showMaximized();
  if (flags & SWP_ZORDER) widget.raise();
  if (flags & SWP_ACTIVATE) widget.activateWindow();
  return TRUE;
}

void pm::win::ShowActive(QWidget& window) {
  window.show();
  window.raise();
  window.activateWindow();
}

SIZEL WinQueryMinimumFrameSize(HWND hwnd) {
  const WindowRecord* record = LookUpWindow(hwnd);
  if (!record || record->kind != WindowKind::Frame || !record->widget) return {0, 0};
  const QWidget& widget = *record->widget;
  const QSize decoration = widget.frameGeometry().size() - widget.geometry().size();
  const QSize least = widget.minimumSize();
  return {least.width() + decoration.width(), least.height() + decoration.height()};
}

BOOL WinQueryWindowPos(HWND hwnd, SWP* swp) {
  const WindowRecord* record = LookUpWindow(hwnd);
  if (!record || !record->widget || !swp) return FALSE;
  const QWidget& widget = *record->widget;
  *swp = SWP{};
  swp->hwnd = hwnd;
  if (widget.isWindow()) {
    const QRect outer = widget.frameGeometry();
    swp->x = outer.x();
    swp->y = ScreenHeight() - (outer.y() + outer.height());
    swp->cx = outer.width();
    swp->cy = outer.height();
    // The frame's state as the window manager left it.
    swp->fl = (widget.isVisible() ? SWP_SHOW : SWP_HIDE) |
              (widget.isMinimized() ? SWP_MINIMIZE : 0) | (widget.isMaximized() ? SWP_MAXIMIZE : 0);
    return TRUE;
  }
  // A client: from the lower-left corner of its frame's outer rectangle.
  const QWidget* top = widget.window();
  const QRect outer = top->frameGeometry();
  const QPoint topLeft = widget.mapToGlobal(QPoint(0, 0)) - outer.topLeft();
  swp->x = topLeft.x();
  swp->y = outer.height() - (topLeft.y() + widget.height());
  swp->cx = widget.width();
  swp->cy = widget.height();
  return TRUE;
}

LONG WinQuerySysValue(HWND, LONG index) {
  const QScreen* screen = QGuiApplication::primaryScreen();
  const FrameWidget* frame = AnyFrame();
  switch (index) {
    case SV_CXSCREEN: return screen ? screen->geometry().width() : 0;
    case SV_CYSCREEN: return screen ? screen->geometry().height() : 0;
    case SV_CYTITLEBAR: {
      if (!frame) return 0;
      const QRect outer = frame->frameGeometry();
      const QRect inner = frame->geometry();
      const int border = (outer.width() - inner.width()) / 2;
      return std::max(0, inner.y() - outer.y() - border);
    }
    case SV_CYMENU: {
      if (!frame || !frame->menuWidget()) return 0;
      const QWidget* bar = frame->menuWidget();
      return bar->isVisible() ? bar->height() : bar->sizeHint().height();
    }
    case SV_FULLSCREENABOVE: return FullScreenStaysAbove() ? TRUE : FALSE;
    default: return 0;
  }
}

BOOL WinSetOwner(HWND hwnd, HWND owner) {
  WindowRecord* record = LookUpWindow(hwnd);
  if (!record || !record->widget || !record->widget->isWindow()) return FALSE;
  QWindow* ownerWindow = nullptr;
  if (owner != 0) {
    const WindowRecord* ownerRecord = LookUpWindow(owner);
    if (!ownerRecord || !ownerRecord->widget) return FALSE;
    QWidget* top = ownerRecord->widget->window();
    top->winId();
    ownerWindow = top->windowHandle();
  }
  QWidget& widget = *record->widget;
  const bool shown = widget.isVisible();
  const Qt::WindowFlags flags = widget.windowFlags() & ~Qt::WindowType_Mask;
  // The window system keeps only dialogs with their owner; the window
  // manager reads the owner as the window is mapped. Openbox iconifies a
  // window's owner with it when it is transient for the owner: where the
  // manager has a layer of windows kept above the others (Openbox, Xfwm4,
  // Mutter), the owned frame is a dialog of the program instead, kept above
  // as its owner is. A manager without one (i3, or none) shows over a
  // full-screen window only that window's own transients.
  const bool ownLayer = ownerWindow != nullptr && WindowManagerSupports("_NET_WM_STATE_ABOVE");
  Qt::WindowFlags type = ownerWindow != nullptr ? Qt::Dialog : Qt::Window;
  if (ownLayer && (ownerWindow->flags() & Qt::WindowStaysOnTopHint))
    type |= Qt::WindowStaysOnTopHint;
  SetTopLevelFlags(widget, (flags & ~Qt::WindowStaysOnTopHint) | type);
  widget.winId();
  widget.windowHandle()->setTransientParent(ownLayer ? nullptr : ownerWindow);
  if (shown) widget.show();
  return TRUE;
}
