// SPDX-License-Identifier: MIT
#include "tests/support/x_server.h"

#include <unistd.h>

#include <chrono>
#include <thread>
#include <vector>

// Brings up an X server and, unless told otherwise, a window manager on it, in at most three
// attempts. Each attempt first drops the window manager, then the server it talks to, then the
// name, so nothing of a failed attempt is left when the next begins. TryServer sets display_ only
// on its way to returning true, so callers can take an empty name as failure.
XServerForTesting::XServerForTesting(const std::string& screen, const std::filesystem::path& logs,
                                     WindowManager manager) {
  std::filesystem::create_directories(logs);
  for (int attempt = 0; attempt < 3; ++attempt) {
    windowManager_.reset();
    server_.reset();
    display_.clear();
    if (TryServer(screen, logs, manager)) return;
  }
  windowManager_.reset();
  server_.reset();
  display_.clear();
}

bool XServerForTesting::TryServer(const std::string& screen, const std::filesystem::path& logs,
                                  WindowManager manager) {
  int fds[2];
  if (pipe(fds) != 0) return false;
  // The server writes its display number on descriptor 3 once it takes
  // connections.
  server_.emplace(std::vector<std::string>{CommandOutput("command -v Xvfb"), "-displayfd", "3",
                                           "-noreset", "-screen", "0", screen, "-nolisten", "tcp"},
                  std::vector<std::string>{}, ErrorsTo(logs / "xvfb.log", fds[1]));
  ::close(fds[1]);
  // With this process's write end closed, a server that dies before writing can end the loop by
  // end of file, leaving number empty.
  std::string number;
  char c = 0;
  while (::read(fds[0], &c, 1) == 1 && c != '\n') number += c;
  ::close(fds[0]);
  if (!server_->Started() || number.empty()) return false;
  const std::string display = ":" + number;
  if (manager == WindowManager::kNone) {
    display_ = display;
    return true;
  }
  windowManager_.emplace(std::vector<std::string>{CommandOutput("command -v openbox")},
                         std::vector<std::string>{"DISPLAY=" + display},
                         ErrorsTo(logs / "openbox.log"));
  // The window manager is up once it names its check window on the root.
  const std::string check =
      "DISPLAY=" + display + " xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null";
  // Up to 200 polls 100 ms apart: about 20 seconds, plus the time of the xprop runs.
  for (int i = 0; i < 200; ++i) {
    if (CommandOutput(check).find("window id") != std::string::npos) {
      display_ = display;
      return true;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  return false;
}
