// SPDX-License-Identifier: MIT
// Files as the program and the tool open them: for reading, only a regular
// file counts, and the open never blocks (a pipe without a writer would
// otherwise hang the reader); one owner closes every stream.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <utility>

struct FileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};
using FileHandle = std::unique_ptr<std::FILE, FileCloser>;

struct OpenedFile {
  FileHandle file;                       // null when the file cannot be read
  int error = 0;                         // the errno of a failed open; 0 otherwise
  bool notRegular = false;               // opened, but a directory, device or pipe
  std::uint64_t size = 0;                // the length when opened
  std::int64_t modifiedNanoseconds = 0;  // the modification time when opened
};

OpenedFile OpenRegularFile(const char* path);
inline OpenedFile OpenRegularFile(const std::string& path) { return OpenRegularFile(path.c_str()); }

// A file being written under a name of its own in the folder of the name it
// is for: CloseWrittenFile flushes it to the disk and renames it over that
// name, so the name means the old file or the whole new one, never a part
// (a full disk leaves the old file as it was), and a symbolic link at the
// name is replaced, never written through. One that is not closed so is
// removed.
class WrittenFile {
 public:
  // Whether Commit flushes the folder, so that the rename reaches the disk,
  // or leaves that to the caller (FlushFolderToDisk), who puts many files
  // in one folder with one flush.
  enum class FolderFlush { kNow, kByCaller };

  WrittenFile() = default;
  WrittenFile(FileHandle file, std::string temporary, std::string path)
      : file_(std::move(file)), temporary_(std::move(temporary)), path_(std::move(path)) {}
  WrittenFile(WrittenFile&& other) noexcept;
  WrittenFile& operator=(WrittenFile&& other) noexcept;
  ~WrittenFile() { Discard(); }

  std::FILE* get() const { return file_.get(); }
  explicit operator bool() const { return file_ != nullptr; }
  bool operator==(std::nullptr_t) const { return file_ == nullptr; }
  // Flushes the bytes written to the disk and closes the file, still under
  // its own name: the slow half of Commit, which may run on another thread
  // ahead of it. True when every byte reached the file.
  bool Settle();
  // Settles the file if it is not yet and renames it over the name; true
  // when all of it worked. The temporary file is gone either way.
  bool Commit(FolderFlush folder = FolderFlush::kNow);

 private:
  void Discard();
  FileHandle file_;
  std::string temporary_;
  std::string path_;
  bool settled_ = false;    // closed by Settle, not yet renamed or removed
  bool settledOk_ = false;  // and every byte reached the file
};

// Flushes the folder of path to the disk, so that the renames into it so
// far stay after a crash.
void FlushFolderToDisk(const std::string& path);

// Starts writing a file for path; null when no file can be made in its
// folder.
WrittenFile CreateFileForWriting(const char* path);
// Closes a file that was written to and puts it at its name; true when
// every byte written reached the file and the name is the new file's.
bool CloseWrittenFile(WrittenFile file);
