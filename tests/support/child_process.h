// SPDX-License-Identifier: MIT
// What the suites that run the real program in an X server share: a child
// process that ends with the test, the output of a command, and the PPM
// screenshots ImageMagick writes.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

struct ChildOptions {
  std::filesystem::path dir;     // the working folder; empty: the test's own
  std::filesystem::path errors;  // a file for standard error; empty: the test's own
  int displayFd = -1;            // handed to the child as descriptor 3
};

inline ChildOptions RunIn(const std::filesystem::path& dir) {
  ChildOptions options;
  options.dir = dir;
  return options;
}
inline ChildOptions ErrorsTo(const std::filesystem::path& errors, int displayFd = -1) {
  ChildOptions options;
  options.errors = errors;
  options.displayFd = displayFd;
  return options;
}

// A child process, asked to end (then killed) when the test ends early, so
// that an X server takes its lock and socket away. It gets this process's
// environment with the variables of extraEnv ("NAME=value") put in.
class ChildProcess {
 public:
  ChildProcess(const std::vector<std::string>& argv, const std::vector<std::string>& extraEnv,
               const ChildOptions& options = {});
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;
  ~ChildProcess();
  bool Started() const { return pid_ > 0; }
  pid_t Pid() const { return pid_; }
  // The exit code once the process ended within the time, or none.
  std::optional<int> Wait(std::chrono::milliseconds limit);

 private:
  pid_t pid_ = -1;
};

// Runs a command and gives its standard output (trailing newlines removed).
std::string CommandOutput(const std::string& command);

struct PpmImage {
  int width = 0;
  int height = 0;
  std::vector<unsigned char> rgb;
  std::uint32_t At(int x, int y) const {
    const std::size_t i = (static_cast<std::size_t>(y) * width + x) * 3;
    return rgb[i] << 16 | rgb[i + 1] << 8 | rgb[i + 2];
  }
};

// Reads a binary PPM (P6, maxval 255) as ImageMagick writes it.
std::optional<PpmImage> ReadPpm(const std::filesystem::path& path);
