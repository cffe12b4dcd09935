// Files as the program and the tool open them: for reading, only a regular
// file counts, and the open never blocks (a pipe without a writer would
// otherwise hang the reader); one owner closes every stream.
#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

struct FileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};
using FileHandle = std::unique_ptr<std::FILE, FileCloser>;

struct OpenedFile {
  FileHandle file;          // null when the file cannot be read
  int error = 0;            // the errno of a failed open; 0 otherwise
  bool notRegular = false;  // opened, but a directory, device or pipe
  std::uint64_t size = 0;           // the length when opened
  std::int64_t modifiedNanoseconds = 0;  // the modification time when opened
};

OpenedFile OpenRegularFile(const char* path);
inline OpenedFile OpenRegularFile(const std::string& path) { return OpenRegularFile(path.c_str()); }

// Creates (or empties) a file for writing; null when that fails.
FileHandle CreateFileForWriting(const char* path);
// Closes a file that was written to; true when every byte written reached
// the file.
bool CloseWrittenFile(FileHandle file);
