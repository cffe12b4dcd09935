// SPDX-License-Identifier: MIT
#include "tests/support/child_process.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <string_view>
#include <fstream>
#include <thread>

// Starts a program for a test, polls for its end, and reads what programs leave behind. The
// constructor, Wait and the destructor share pid_, which is above 0 only while a started child has
// not been reaped. The two free functions stand apart: one drains a shell command's pipe, the
// other parses a picture file.
extern char** environ;

ChildProcess::ChildProcess(const std::vector<std::string>& argv,
                           const std::vector<std::string>& extraEnv, const ChildOptions& options) {
  // A variable given in extraEnv replaces the one of this process: a child
  // would read the first of two.
  const auto given = [&extraEnv](std::string_view entry) {
    // For the entry DISPLAY=:0 the name is DISPLAY. An extra DISPLAY=:9 matches because = follows
    // the name; DISPLAYS=1 does not.
    const std::string_view name = entry.substr(0, entry.find('='));
    return std::any_of(extraEnv.begin(), extraEnv.end(), [name](const std::string& extra) {
      return extra.size() > name.size() && extra.compare(0, name.size(), name) == 0 &&
             extra[name.size()] == '=';
    });
  };
  std::vector<std::string> env;
  for (char** e = environ; *e; ++e)
    if (!given(*e)) env.emplace_back(*e);
  env.insert(env.end(), extraEnv.begin(), extraEnv.end());
  std::vector<char*> args, envp;
  for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  // envp points into the strings of env, so env must not change between here and the spawn.
  for (const auto& e : env) envp.push_back(const_cast<char*>(e.c_str()));
  envp.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  if (!options.errors.empty())
    posix_spawn_file_actions_addopen(&actions, 2, options.errors.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (options.displayFd >= 0) posix_spawn_file_actions_adddup2(&actions, options.displayFd, 3);
  const std::filesystem::path old = std::filesystem::current_path();
  // The child inherits the folder current at the spawn, so this process moves there and back. A
  // relative program or errors path is resolved against it.
  if (!options.dir.empty()) std::filesystem::current_path(options.dir);
  if (posix_spawn(&pid_, args[0], &actions, nullptr, args.data(), envp.data()) != 0) pid_ = -1;
  if (!options.dir.empty()) std::filesystem::current_path(old);
  posix_spawn_file_actions_destroy(&actions);
}

ChildProcess::~ChildProcess() {
  if (pid_ <= 0) return;
  kill(pid_, SIGTERM);
  if (!Wait(std::chrono::seconds(3))) {
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
  }
}

std::optional<int> ChildProcess::Wait(std::chrono::milliseconds limit) {
  const auto end = std::chrono::steady_clock::now() + limit;
  while (std::chrono::steady_clock::now() < end) {
    int status = 0;
    if (waitpid(pid_, &status, WNOHANG) == pid_) {
      // Once reaped, the process id may be given to another process, so it is dropped before the
      // destructor could signal it.
      pid_ = -1;
      // An end by signal is moved above 128: SIGTERM, 15, gives 143.
      return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return std::nullopt;
}

std::string CommandOutput(const std::string& command) {
  std::string out;
  if (FILE* pipe = popen(command.c_str(), "r")) {
    char buffer[512];
    while (std::size_t n = fread(buffer, 1, sizeof buffer, pipe)) out.append(buffer, n);
    pclose(pipe);
  }
  while (!out.empty() && (out.back() == '\n' || out.back() == '\r')) out.pop_back();
  return out;
}

std::optional<PpmImage> ReadPpm(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::string magic;
  int maxval = 0;
  PpmImage image;
  in >> magic >> image.width >> image.height >> maxval;
  if (magic != "P6" || maxval != 255 || image.width <= 0 || image.height <= 0) return std::nullopt;
  // One whitespace byte parts maxval from the pels. The extraction leaves it unread, and without
  // this skip every channel would be off by one byte.
  in.get();
  image.rgb.resize(static_cast<std::size_t>(image.width) * image.height * 3);
  in.read(reinterpret_cast<char*>(image.rgb.data()),
          static_cast<std::streamsize>(image.rgb.size()));
  if (!in) return std::nullopt;
  return image;
}
