// SPDX-License-Identifier: MIT
#include "platform/win/xcb_calls.h"

#include <QGuiApplication>
#include <QtGui/qguiapplication_platform.h>

#include <cstdint>

namespace pm::win {

// Each call asks the server anew and waits for its answer; a failed request leaves the reply null
// and ends as XCB_ATOM_NONE, like an unknown name.
xcb_atom_t ExistingAtom(xcb_connection_t* connection, std::string_view name) {
  const XcbReply<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(
      connection,
      xcb_intern_atom(connection, 1, static_cast<std::uint16_t>(name.size()), name.data()),
      nullptr));
  return reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
}

xcb_connection_t* QtXcbConnection() {
  // qApp is null until the application object is made, so callers get null then too; the
  // connection stays Qt's to close.
  const auto* x11 =
      qApp != nullptr ? qApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
  return x11 != nullptr ? x11->connection() : nullptr;
}

}  // namespace pm::win
