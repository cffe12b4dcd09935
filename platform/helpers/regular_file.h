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
  FileHandle file;          // null when the file cannot be read
  int error = 0;            // the errno of a failed open; 0 otherwise
  bool notRegular = false;  // opened, but a directory, device or pipe
  std::uint64_t size = 0;           // the length when opened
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
  WrittenFile() = default;
  WrittenFile(FileHandle file, std::string temporary, std::string path)
      : file_(std::move(file)), temporary_(std::move(temporary)), path_(std::move(path)) {}
  WrittenFile(WrittenFile&&) noexcept = default;
  WrittenFile& operator=(WrittenFile&& other) noexcept;
  ~WrittenFile() { Discard(); }

  std::FILE* get() const { return file_.get(); }
  explicit operator bool() const { return file_ != nullptr; }
  bool operator==(std::nullptr_t) const { return file_ == nullptr; }
  // Flushes, closes and renames over the name; true when all of it worked.
  // The temporary file is gone either way.
  bool Commit();

 private:
  void Discard();
  FileHandle file_;
  std::string temporary_;
  std::string path_;
};

// Starts writing a file for path; null when no file can be made in its
// folder.
WrittenFile CreateFileForWriting(const char* path);
// Closes a file that was written to and puts it at its name; true when
// every byte written reached the file and the name is the new file's.
bool CloseWrittenFile(WrittenFile file);
