// The start-up's work on a second thread: see PrepareFontsAside and
// PrepareApplicationAside in layer.h.
#include <QDBusConnection>
#include <QFontDatabase>
#include <QGuiApplication>

#include <system_error>
#include <thread>

#include "platform/devfonts/registry.h"
#include "platform/win/layer.h"

namespace pm::win {

std::jthread PrepareFontsAside() {
  try {
    return std::jthread(pm::PrepareFonts);
  } catch (const std::system_error&) {
    pm::PrepareFonts();
    return {};
  }
}

std::jthread PrepareApplicationAside() {
  const bool accessibleOverTheBus = QGuiApplication::platformName() == QLatin1String("xcb");
  try {
    return std::jthread([accessibleOverTheBus] {
      QFontDatabase::families();
      if (accessibleOverTheBus) QDBusConnection::sessionBus();
    });
  } catch (const std::system_error&) {
    return {};
  }
}

}  // namespace pm::win
