// SPDX-License-Identifier: MIT
// The screens: listed with their names and places, and watched, so that
// every frame's client hears when one comes, goes or changes.
#include <QCursor>
#include <QGuiApplication>
#include <QObject>
#include <QScreen>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/win/layer.h"

namespace pm::win {

namespace {

// The lowest top edge of the screens, so rectangles can be given with the
// desktop's lower-left origin.
int DesktopBottom() {
  int bottom = 0;
  for (const QScreen* screen : QGuiApplication::screens())
    bottom = std::max(bottom, screen->geometry().bottom() + 1);
  return bottom;
}

RECTL DesktopRect(const QScreen& screen, int bottom) {
  const QRect g = screen.geometry();
  return RECTL{g.left(), bottom - (g.bottom() + 1), g.right() + 1, bottom - g.top()};
}

void TellFrames(ULONG change) {
  const Layer& layer = TheLayer();
  const auto count = static_cast<MPARAM>(QGuiApplication::screens().size());
  std::vector<HWND> clients;
  for (const auto& [handle, record] : layer.windows)
    if (record.kind == WindowKind::Frame && record.client != 0) clients.push_back(record.client);
  for (const HWND client : clients) WinPostMsg(client, WM_SCREENCHANGE, change, count);
}

void WatchGeometry(QScreen* screen, QObject* watch) {
  QObject::connect(screen, &QScreen::geometryChanged, watch, [] { TellFrames(SCREEN_CHANGED); });
}

}  // namespace

void WatchScreens() {
  Layer& layer = TheLayer();
  layer.screenWatch = std::make_unique<QObject>();
  QObject* watch = layer.screenWatch.get();
  for (QScreen* screen : QGuiApplication::screens()) WatchGeometry(screen, watch);
  QObject::connect(qApp, &QGuiApplication::screenAdded, watch, [watch](QScreen* screen) {
    WatchGeometry(screen, watch);
    TellFrames(SCREEN_ADDED);
  });
  // Qt tells of a screen going while it is still listed: the frames hear
  // of it once it is gone.
  QObject::connect(qApp, &QGuiApplication::screenRemoved, watch, [watch] {
    QMetaObject::invokeMethod(
        watch, [] { TellFrames(SCREEN_REMOVED); }, Qt::QueuedConnection);
  });
}

}  // namespace pm::win

using namespace pm::win;

LONG WinQueryScreens(RECTL* screens, LONG count) {
  if (!TheLayer().initialised) return 0;
  const QList<QScreen*> all = QGuiApplication::screens();
  const int bottom = DesktopBottom();
  for (LONG i = 0; screens != nullptr && i < count && i < all.size(); ++i)
    screens[i] = DesktopRect(*all.at(static_cast<int>(i)), bottom);
  return static_cast<LONG>(all.size());
}

LONG WinQueryScreenInfo(SCREENINFO* screens, LONG count) {
  if (!TheLayer().initialised) return 0;
  const QList<QScreen*> all = QGuiApplication::screens();
  const int bottom = DesktopBottom();
  for (LONG i = 0; screens != nullptr && i < count && i < all.size(); ++i) {
    const QScreen& screen = *all.at(static_cast<int>(i));
    SCREENINFO& info = screens[i];
    info = SCREENINFO{};
    const QByteArray name = screen.name().toUtf8().left(CCHMAXSCREENNAME - 1);
    std::memcpy(info.szName, name.constData(), static_cast<std::size_t>(name.size()));
    info.rcl = DesktopRect(screen, bottom);
    // Qt keeps a screen's top-left corner in the window system's own
    // pixels and scales only its size.
    const QRect g = screen.geometry();
    const qreal scale = screen.devicePixelRatio();
    info.ptlTopLeft = POINTL{g.left(), g.top()};
    info.sizlDevice = SIZEL{static_cast<LONG>(std::lround(g.width() * scale)),
                            static_cast<LONG>(std::lround(g.height() * scale))};
    info.lScale = static_cast<LONG>(std::lround(scale * 100));
  }
  return static_cast<LONG>(all.size());
}

LONG WinQueryPointerScreen() {
  if (!TheLayer().initialised) return 0;
  const QScreen* under = QGuiApplication::screenAt(QCursor::pos());
  const QList<QScreen*> all = QGuiApplication::screens();
  const auto at = all.indexOf(under);
  return under != nullptr && at >= 0 ? static_cast<LONG>(at + 1) : 0;
}
