// SPDX-License-Identifier: MIT
// What the X window manager says it does: the states it lists as supported
// on the root window (_NET_SUPPORTED).
#include <QGuiApplication>
#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#include <memory>

#include "platform/win/layer.h"

namespace pm::win {

namespace {

struct FreeDeleter {
  void operator()(void* block) const { std::free(block); }
};
template <typename T>
using XcbReply = std::unique_ptr<T, FreeDeleter>;

xcb_atom_t Atom(xcb_connection_t* c, const char* name) {
  const XcbReply<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(
      c, xcb_intern_atom(c, 1, static_cast<std::uint16_t>(std::strlen(name)), name), nullptr));
  return reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
}

}  // namespace

bool WindowManagerSupports(const char* atomName) {
  const auto* x11 = qApp != nullptr ? qApp->nativeInterface<QNativeInterface::QX11Application>()
                                    : nullptr;
  xcb_connection_t* c = x11 != nullptr ? x11->connection() : nullptr;
  if (c == nullptr) return false;
  const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
  const xcb_atom_t supported = Atom(c, "_NET_SUPPORTED");
  const xcb_atom_t wanted = Atom(c, atomName);
  if (screen == nullptr || supported == XCB_ATOM_NONE || wanted == XCB_ATOM_NONE) return false;
  // The list is read in pieces; a manager lists a few hundred atoms at most.
  constexpr std::uint32_t kPiece = 1024;
  for (std::uint32_t offset = 0;; offset += kPiece) {
    const XcbReply<xcb_get_property_reply_t> reply(xcb_get_property_reply(
        c, xcb_get_property(c, 0, screen->root, supported, XCB_ATOM_ATOM, offset, kPiece), nullptr));
    if (!reply || reply->format != 32) return false;
    const auto* atoms = static_cast<const xcb_atom_t*>(xcb_get_property_value(reply.get()));
    const int count = xcb_get_property_value_length(reply.get()) / 4;
    for (int i = 0; i < count; ++i)
      if (atoms[i] == wanted) return true;
    if (reply->bytes_after == 0 || count == 0) return false;
  }
}

}  // namespace pm::win
