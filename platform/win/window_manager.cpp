// SPDX-License-Identifier: MIT
// What the X window manager says it does (the states it lists as supported
// on the root window, _NET_SUPPORTED), and a window taken from it.
#include <QWidget>
#include <xcb/xcb.h>

#include <chrono>
#include <cstdint>
#include <ctime>

#include "platform/win/layer.h"
#include "platform/win/xcb_calls.h"

namespace pm::win {

namespace {

// Whether the window's WM_STATE still says it is managed (normal or
// iconic); a manager sets it to withdrawn, or deletes it, once it let the
// window go.
bool StillManaged(xcb_connection_t* c, xcb_window_t window, xcb_atom_t wmState) {
  const XcbReply<xcb_get_property_reply_t> reply(
      xcb_get_property_reply(c, xcb_get_property(c, 0, window, wmState, wmState, 0, 1), nullptr));
  if (!reply || reply->format != 32 || xcb_get_property_value_length(reply.get()) < 4) return false;
  return *static_cast<const std::uint32_t*>(xcb_get_property_value(reply.get())) != 0;
}

// Waits, a bounded while, until the window's WM_STATE is managed or not.
void AwaitManaged(xcb_connection_t* c, xcb_window_t window, xcb_atom_t wmState, bool managed) {
  const auto limit = std::chrono::steady_clock::now() + std::chrono::milliseconds(500);
  while (StillManaged(c, window, wmState) != managed && std::chrono::steady_clock::now() < limit) {
    const timespec pause{0, 2'000'000};
    nanosleep(&pause, nullptr);
  }
}

}  // namespace

void Withdraw(QWidget& window) {
  xcb_connection_t* c = QtXcbConnection();
  if (!window.isVisible() || c == nullptr || !window.testAttribute(Qt::WA_WState_Created) ||
      !WindowManagerRunning()) {
    window.hide();
    return;
  }
  const auto id = static_cast<xcb_window_t>(window.winId());
  const xcb_atom_t wmState = ExistingAtom(c, "WM_STATE");
  // A window shown a moment ago may not be managed yet: hidden now, the
  // manager would take it up after it was shown again, and drop it then.
  xcb_flush(c);
  AwaitManaged(c, id, wmState, true);
  window.hide();
  xcb_flush(c);
  AwaitManaged(c, id, wmState, false);
}

bool ManagerPlacesAtMapOnly() {
  return WindowManagerRunning() && !WindowManagerSupports("_NET_WM_STATE_ABOVE");
}

void SetTopLevelFlags(QWidget& window, Qt::WindowFlags flags) {
  if (window.windowFlags() == flags) return;
  if (ManagerPlacesAtMapOnly()) Withdraw(window);
  window.setWindowFlags(flags);
}

bool WindowManagerRunning() {
  xcb_connection_t* c = QtXcbConnection();
  if (c == nullptr) return false;
  const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
  const xcb_atom_t check = ExistingAtom(c, "_NET_SUPPORTING_WM_CHECK");
  if (screen == nullptr || check == XCB_ATOM_NONE) return false;
  const XcbReply<xcb_get_property_reply_t> reply(xcb_get_property_reply(
      c, xcb_get_property(c, 0, screen->root, check, XCB_ATOM_WINDOW, 0, 1), nullptr));
  return reply && reply->format == 32 && xcb_get_property_value_length(reply.get()) >= 4;
}

bool WindowManagerSupports(const char* atomName) {
  xcb_connection_t* c = QtXcbConnection();
  if (c == nullptr) return false;
  const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
  const xcb_atom_t supported = ExistingAtom(c, "_NET_SUPPORTED");
  const xcb_atom_t wanted = ExistingAtom(c, atomName);
  if (screen == nullptr || supported == XCB_ATOM_NONE || wanted == XCB_ATOM_NONE) return false;
  // The list is read in pieces; a manager lists a few hundred atoms at most.
  constexpr std::uint32_t kPiece = 1024;
  for (std::uint32_t offset = 0;; offset += kPiece) {
    const XcbReply<xcb_get_property_reply_t> reply(xcb_get_property_reply(
        c, xcb_get_property(c, 0, screen->root, supported, XCB_ATOM_ATOM, offset, kPiece),
        nullptr));
    if (!reply || reply->format != 32) return false;
    const auto* atoms = static_cast<const xcb_atom_t*>(xcb_get_property_value(reply.get()));
    const int count = xcb_get_property_value_length(reply.get()) / 4;
    for (int i = 0; i < count; ++i)
      if (atoms[i] == wanted) return true;
    if (reply->bytes_after == 0 || count == 0) return false;
  }
}

}  // namespace pm::win
