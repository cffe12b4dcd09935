// SPDX-License-Identifier: MIT
// The session bus at the start. Qt's accessibility bridge asks for it as
// the first window shows; with no address in the environment libdbus runs
// dbus-launch to find the display's bus, which starts a dbus-daemon where
// there is none: processes and tens of milliseconds for a bus no screen
// reader listens on. The start looks for the bus itself first and tells
// libdbus where it is, or that there is none; where one runs, screen
// readers hear the program as before.
#pragma once

#include <xcb/xcb.h>

namespace pm::win {

// Tells libdbus the session bus to use where it would otherwise start one:
// with no address in the environment and no user's bus socket in
// XDG_RUNTIME_DIR, the address of the bus dbus-launch started for this
// display (on the window owning its selection), or where there is none an
// address that names no bus, so that asking for it fails at once. Called
// before any other thread runs, as it sets DBUS_SESSION_BUS_ADDRESS.
void FindSessionBus(xcb_connection_t* connection);

}  // namespace pm::win
