// SPDX-License-Identifier: MIT
// The start-up's work on a second thread: see PrepareFontsAside and
// PrepareApplicationAside in layer.h.
#include <QDBusConnection>
#include <QFontDatabase>
#include <QGuiApplication>

#include <cstdlib>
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

namespace {

// A process may end by exit() soon after the start (Qt ends one whose
// display went away so): the thread is done before Qt's own records go.
void JoinApplicationAside() {
  std::jthread& aside = TheLayer().applicationAside;
  if (aside.joinable()) aside.join();
}

}  // namespace

std::jthread PrepareApplicationAside() {
  const bool accessibleOverTheBus = QGuiApplication::platformName() == QLatin1String("xcb");
  static const bool joinedAtExit = std::atexit(JoinApplicationAside) == 0;
  if (!joinedAtExit) return {};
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
