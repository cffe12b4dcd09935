// SPDX-License-Identifier: MIT
// Helpers of the tool tests that read an exported PDF as a viewer does,
// through Poppler's tools.
#pragma once

#include <cstdio>
#include <filesystem>
#include <string>

// The standard output (and error) of a command and its exit status.
struct CommandRun {
  int status = -1;
  std::string output;
};

inline CommandRun RunCommand(const std::string& command) {
  CommandRun run;
  std::FILE* pipe = popen((command + " 2>&1").c_str(), "r");
  if (pipe == nullptr) return run;
  for (int c; (c = std::fgetc(pipe)) != EOF;) run.output.push_back(static_cast<char>(c));
  run.status = pclose(pipe);
  return run;
}

inline std::string Quoted(const std::filesystem::path& path) { return "'" + path.string() + "'"; }

// The value of a "Name:   value" line of pdfinfo.
inline std::string InfoField(const std::string& info, const std::string& name) {
  const std::size_t at = info.find("\n" + name + ":");
  if (at == std::string::npos) return {};
  const std::size_t valueAt = info.find_first_not_of(' ', at + name.size() + 2);
  return info.substr(valueAt, info.find('\n', valueAt) - valueAt);
}
