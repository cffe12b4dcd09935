// SPDX-License-Identifier: MIT
// What every use of an X connection in the layer shares: replies freed as
// xcb hands them out (with malloc), atoms by name, and Qt's own connection.
#pragma once

#include <xcb/xcb.h>

#include <cstdlib>
#include <memory>
#include <string_view>

namespace pm::win {

struct XcbFree {
  void operator()(void* block) const { std::free(block); }
};
template <typename T>
using XcbReply = std::unique_ptr<T, XcbFree>;

// The atom of the name where the server has one, else XCB_ATOM_NONE (none
// is made: a name nobody made is held by nobody).
xcb_atom_t ExistingAtom(xcb_connection_t* connection, std::string_view name);

// Qt's connection to the X server; null on other window systems.
xcb_connection_t* QtXcbConnection();

}  // namespace pm::win
