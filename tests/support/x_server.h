// SPDX-License-Identifier: MIT
// A real X server for a test: Xvfb on a display number it picks itself,
// with openbox managing its windows unless the test asks for none. Both end
// with the object.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "tests/support/child_process.h"

class XServerForTesting {
 public:
  enum class WindowManager { kOpenbox, kNone };

  // Starts Xvfb with one screen of the given geometry ("1024x768x24") and,
  // unless told otherwise, openbox on it, writing their standard error into
  // logs; tried again on another display when either does not come up
  // (other runs' servers share the machine). Display() is empty when none
  // came up.
  XServerForTesting(const std::string& screen, const std::filesystem::path& logs,
                    WindowManager manager = WindowManager::kOpenbox);
  XServerForTesting(const XServerForTesting&) = delete;
  XServerForTesting& operator=(const XServerForTesting&) = delete;

  // ":N", or empty.
  const std::string& Display() const { return display_; }

 private:
  bool TryServer(const std::string& screen, const std::filesystem::path& logs,
                 WindowManager manager);

  std::optional<ChildProcess> server_;
  std::optional<ChildProcess> windowManager_;
  std::string display_;
};
