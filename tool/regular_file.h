// Opening a file that the tool reads as a whole, the way the program's
// reader does: only a regular file counts, and the open never blocks (a
// pipe with no writer would otherwise hang the tool).
#pragma once

#include <cstdio>
#include <memory>
#include <string>

struct ReadFileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};
using ReadFileHandle = std::unique_ptr<std::FILE, ReadFileCloser>;

struct OpenedFile {
  ReadFileHandle file;      // null when the file cannot be read
  int error = 0;            // the errno of a failed open; 0 otherwise
  bool notRegular = false;  // opened, but a directory, device or pipe
};

OpenedFile OpenRegularFile(const std::string& path);
