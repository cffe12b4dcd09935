// SPDX-License-Identifier: MIT
#include "platform/win/session_bus.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>

#include "platform/win/xcb_calls.h"

namespace pm::win {
namespace {

std::string Environment(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}

// The machine's id as libdbus reads it.
std::string MachineId() {
  for (const char* file : {"/var/lib/dbus/machine-id", "/etc/machine-id"}) {
    std::ifstream in(file);
    std::string id;
    if (in >> id && !id.empty()) return id;
  }
  return "";
}

// The user's name as dbus-launch names the selection of a bus it started.
std::string UserName() {
  const passwd* entry = ::getpwuid(::getuid());
  return entry && entry->pw_name ? entry->pw_name : "";
}

// The window that owns the X selection of the name, or none; an atom never
// made had no owner.
xcb_window_t SelectionOwner(xcb_connection_t* connection, const std::string& name) {
  const xcb_atom_t atom = ExistingAtom(connection, name);
  if (atom == XCB_ATOM_NONE) return XCB_WINDOW_NONE;
  const XcbReply<xcb_get_selection_owner_reply_t> owner(xcb_get_selection_owner_reply(
      connection, xcb_get_selection_owner(connection, atom), nullptr));
  return owner ? owner->owner : xcb_window_t{XCB_WINDOW_NONE};
}

// The string property of the window, or nothing (at most 4 KiB).
std::string StringProperty(xcb_connection_t* connection, xcb_window_t window, const char* name) {
  const xcb_atom_t atom = ExistingAtom(connection, name);
  if (atom == XCB_ATOM_NONE) return "";
  const XcbReply<xcb_get_property_reply_t> property(xcb_get_property_reply(
      connection, xcb_get_property(connection, 0, window, atom, XCB_ATOM_STRING, 0, 1024),
      nullptr));
  if (!property || property->format != 8) return "";
  const auto* text = static_cast<const char*>(xcb_get_property_value(property.get()));
  return std::string(text, static_cast<std::size_t>(xcb_get_property_value_length(property.get())));
}

// The address of the bus dbus-launch started for the display, which it
// puts on the window owning its selection; empty when there is none.
std::string DisplayBusAddress(xcb_connection_t* connection) {
  const std::string machine = MachineId();
  const std::string user = UserName();
  if (machine.empty() || user.empty()) return "";
  const xcb_window_t owner =
      SelectionOwner(connection, "_DBUS_SESSION_BUS_SELECTION_" + user + "_" + machine);
  if (owner == XCB_WINDOW_NONE) return "";
  return StringProperty(connection, owner, "_DBUS_SESSION_BUS_ADDRESS");
}

bool UserBusSocket() {
  const std::string runtime = Environment("XDG_RUNTIME_DIR");
  struct stat status {};
  return !runtime.empty() && ::stat((runtime + "/bus").c_str(), &status) == 0 &&
         S_ISSOCK(status.st_mode);
}

}  // namespace

void FindSessionBus(xcb_connection_t* connection) {
  if (connection == nullptr || !Environment("DBUS_SESSION_BUS_ADDRESS").empty() || UserBusSocket())
    return;  // libdbus finds that bus itself
  std::string address = DisplayBusAddress(connection);
  // Else an address of no known kind: libdbus fails to parse it and
  // starts nothing.
  if (address.empty()) address = "disabled:";
  ::setenv("DBUS_SESSION_BUS_ADDRESS", address.c_str(), 1);
}

}  // namespace pm::win
