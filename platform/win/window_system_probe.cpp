// SPDX-License-Identifier: MIT
// Whether the window system can be reached, asked before the application
// is made: Qt ends a process it cannot connect with an abort, so the layer
// tries the connection itself first (the X display, the Wayland socket) and
// asks Qt's plugin loader whether a plugin serves the named platform.
#include <QCoreApplication>
#include <QDir>
#include <QJsonArray>
#include <QJsonObject>
#include <QPluginLoader>
#include <QStringList>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/win/layer.h"
#include "platform/win/x_screen_depth.h"

namespace pm::win {

namespace {

// The interface every platform plugin of Qt 6 implements.
constexpr const char* kPlatformInterface =
    "org.qt-project.Qt.QPA.QPlatformIntegrationFactoryInterface.5.3";

std::string Environment(const char* variable) {
  const char* value = std::getenv(variable);
  return value != nullptr ? value : "";
}

// The value of one of the window system's options on the command line the
// application will get (-name value or --name value: Qt reads the platform,
// the display and the plugin path in that form only). The last one counts.
std::string ArgumentValue(std::string_view name) {
  const Layer& layer = TheLayer();
  if (layer.argc == nullptr) return "";
  std::string value;
  for (int i = 1; i + 1 < *layer.argc; ++i) {
    std::string_view argument(layer.argv[i]);
    if (argument.size() < 2 || argument[0] != '-') continue;
    argument.remove_prefix(argument[1] == '-' ? 2 : 1);
    if (argument == name) value = layer.argv[++i];
  }
  return value;
}

// The platforms the application will try, in order: the one named on the
// command line or in the environment (a list separated by ';'), each
// without its own arguments and in small letters; else the session's.
std::vector<std::string> Platforms() {
  std::string named = ArgumentValue("platform");
  if (named.empty()) named = Environment("QT_QPA_PLATFORM");
  if (named.empty())
    named = Environment("XDG_SESSION_TYPE") == "wayland" && !Environment("WAYLAND_DISPLAY").empty()
                ? "wayland;xcb"
                : "xcb";
  std::vector<std::string> platforms;
  std::size_t start = 0;
  while (start <= named.size()) {
    const std::size_t end = std::min(named.find(';', start), named.size());
    std::string entry = named.substr(start, end - start);
    entry = entry.substr(0, entry.find(':'));
    // Qt matches platform names in any letter case.
    for (char& c : entry) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (!entry.empty()) platforms.push_back(entry);
    start = end + 1;
  }
  return platforms;
}

// Whether a platform plugin of that name is installed where the application
// will look: each plugin's own metadata names the platforms it serves
// (libqwayland-generic.so serves "wayland"), read by Qt's plugin loader
// without loading the library.
bool PluginInstalled(const std::string& platform) {
  QStringList folders;
  for (const std::string& given :
       {ArgumentValue("platformpluginpath"), Environment("QT_QPA_PLATFORM_PLUGIN_PATH")})
    if (!given.empty())
      folders += QString::fromStdString(given).split(QLatin1Char(':'), Qt::SkipEmptyParts);
  for (const QString& path : QCoreApplication::libraryPaths())
    folders += path + QStringLiteral("/platforms");
  const QString name = QString::fromStdString(platform);
  for (const QString& folder : folders) {
    const QDir dir(folder);
    for (const QString& file : dir.entryList(QDir::Files)) {
      const QJsonObject meta = QPluginLoader(dir.filePath(file)).metaData();
      if (meta.value(QStringLiteral("IID")).toString() != QLatin1String(kPlatformInterface))
        continue;
      const QJsonArray keys =
          meta.value(QStringLiteral("MetaData")).toObject().value(QStringLiteral("Keys")).toArray();
      for (const QJsonValue key : keys)
        if (key.toString().compare(name, Qt::CaseInsensitive) == 0) return true;
    }
  }
  return false;
}

// An X display: the connection is made, and kept in hold when there is one
// (else closed again at once).
std::string XDisplayProblem(std::shared_ptr<void>* hold) {
  std::string display = ArgumentValue("display");
  if (display.empty()) display = Environment("DISPLAY");
  if (display.empty()) return "DISPLAY is not set";
  int screenNumber = 0;
  xcb_connection_t* connection = xcb_connect(display.c_str(), &screenNumber);
  if (xcb_connection_has_error(connection) != 0) {
    xcb_disconnect(connection);
    return "no X display at " + display;
  }
  if (std::string depth = XScreenDepthProblem(connection, screenNumber, display); !depth.empty()) {
    xcb_disconnect(connection);
    return depth;
  }
  if (hold != nullptr)
    *hold = std::shared_ptr<void>(
        connection, [](void* kept) { xcb_disconnect(static_cast<xcb_connection_t*>(kept)); });
  else
    xcb_disconnect(connection);
  return "";
}

// A Wayland compositor: its socket accepts a connection.
std::string WaylandProblem() {
  std::string name = Environment("WAYLAND_DISPLAY");
  if (name.empty()) name = "wayland-0";
  const std::string path = name.front() == '/' ? name : Environment("XDG_RUNTIME_DIR") + "/" + name;
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  if (path.size() >= sizeof address.sun_path) return "no Wayland display at " + name;
  std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
  const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  const bool connected =
      fd >= 0 && connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
  if (fd >= 0) close(fd);
  return connected ? "" : "no Wayland display at " + name;
}

// Empty when the platform can be started, else why not.
std::string PlatformProblem(const std::string& platform, std::shared_ptr<void>* hold) {
  if (!PluginInstalled(platform)) return "no window system '" + platform + "'";
  if (platform == "xcb") return XDisplayProblem(hold);
  if (platform.rfind("wayland", 0) == 0) return WaylandProblem();
  return "";
}

}  // namespace

std::string WindowSystemProblem(std::shared_ptr<void>* hold) {
  std::string first;
  for (const std::string& platform : Platforms()) {
    const std::string problem = PlatformProblem(platform, hold);
    if (problem.empty()) return "";
    if (first.empty()) first = problem;
  }
  return first.empty() ? "no window system named" : first;
}

}  // namespace pm::win
