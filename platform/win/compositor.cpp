// SPDX-License-Identifier: MIT
// What a Wayland compositor does with windows that no client can ask it
// about, told by the globals it offers every client.
#include <QGuiApplication>
#include <wayland-client.h>

#include <memory>
#include <string_view>

#include "platform/win/layer.h"

namespace pm::win {

namespace {

struct Offered {
  bool westonShell = false;
};

void OnGlobal(void* data, wl_registry*, std::uint32_t, const char* interface, std::uint32_t) {
  if (std::string_view(interface) == "weston_desktop_shell")
    static_cast<Offered*>(data)->westonShell = true;
}

void OnGlobalRemoved(void*, wl_registry*, std::uint32_t) {}

constexpr wl_registry_listener kListener{OnGlobal, OnGlobalRemoved};

// Weston's desktop shell keeps full-screen windows in a layer above every
// ordinary window, even one the full-screen window owns; it offers its own
// shell's global. Asked on a connection of its own, closed at once.
bool AskFullScreenStaysAbove() {
  if (!OnWayland()) return false;
  const std::unique_ptr<wl_display, void (*)(wl_display*)> display(wl_display_connect(nullptr),
                                                                   wl_display_disconnect);
  if (!display) return false;
  Offered offered;
  wl_registry* registry = wl_display_get_registry(display.get());
  wl_registry_add_listener(registry, &kListener, &offered);
  wl_display_roundtrip(display.get());
  wl_registry_destroy(registry);
  return offered.westonShell;
}

}  // namespace

bool OnWayland() { return QGuiApplication::platformName().startsWith(QLatin1String("wayland")); }

bool FullScreenStaysAbove() {
  static const bool above = AskFullScreenStaysAbove();
  return above;
}

}  // namespace pm::win
