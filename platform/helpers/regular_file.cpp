// SPDX-License-Identifier: MIT
// Opening regular files without blocking, and closing written ones.
#include "platform/helpers/regular_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

OpenedFile OpenRegularFile(const char* path) {
  OpenedFile opened;
  if (path == nullptr) {
    opened.error = ENOENT;
    return opened;
  }
  const int fd = ::open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    opened.error = errno != 0 ? errno : ENOENT;
    return opened;
  }
  struct stat status {};
  if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode) || status.st_size < 0) {
    ::close(fd);
    opened.notRegular = true;
    return opened;
  }
  opened.file.reset(::fdopen(fd, "rb"));
  if (!opened.file) {
    opened.error = errno != 0 ? errno : EIO;
    ::close(fd);
    return opened;
  }
  opened.size = static_cast<std::uint64_t>(status.st_size);
  opened.modifiedNanoseconds =
      std::int64_t{status.st_mtim.tv_sec} * 1'000'000'000 + status.st_mtim.tv_nsec;
  return opened;
}

namespace {

// The folder part of path ("." for a bare name), for its temporary file and
// its fsync after the rename.
std::string FolderOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

// The name after the last slash.
std::string BaseOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

// The rename reaches the disk with the folder's own flush.
void FlushFolderToDisk(const std::string& path) {
  const int fd = ::open(FolderOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

WrittenFile::WrittenFile(WrittenFile&& other) noexcept
    : file_(std::move(other.file_)),
      temporary_(std::move(other.temporary_)),
      path_(std::move(other.path_)),
      settled_(std::exchange(other.settled_, false)),
      settledOk_(other.settledOk_) {}

WrittenFile& WrittenFile::operator=(WrittenFile&& other) noexcept {
  if (this != &other) {
    Discard();
    file_ = std::move(other.file_);
    temporary_ = std::move(other.temporary_);
    path_ = std::move(other.path_);
    settled_ = std::exchange(other.settled_, false);
    settledOk_ = other.settledOk_;
  }
  return *this;
}

void WrittenFile::Discard() {
  if (!file_ && !settled_) return;
  file_.reset();
  settled_ = false;
  ::unlink(temporary_.c_str());
}

bool WrittenFile::Settle() {
  if (!file_) return settled_ && settledOk_;
  std::FILE* file = file_.release();
  bool ok = std::fflush(file) == 0 && std::ferror(file) == 0;
  ok = ::fsync(::fileno(file)) == 0 && ok;
  ok = std::fclose(file) == 0 && ok;
  settled_ = true;
  settledOk_ = ok;
  return ok;
}

bool WrittenFile::Commit(FolderFlush folder) {
  if (!file_ && !settled_) return false;
  const bool ok = Settle();
  settled_ = false;  // renamed or removed now
  if (ok && std::rename(temporary_.c_str(), path_.c_str()) == 0) {
    if (folder == FolderFlush::kNow) FlushFolderToDisk(path_);
    return true;
  }
  ::unlink(temporary_.c_str());
  return false;
}

WrittenFile CreateFileForWriting(const char* path) {
  if (path == nullptr || *path == '\0') return {};
  const std::string target(path);
  const std::string stem =
      FolderOf(target) + "/." + BaseOf(target) + ".tmp-" + std::to_string(::getpid()) + "-";
  // A name nobody has, made with the mode a new file gets (the umask
  // applies); a few tries in case one is taken.
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::string temporary = stem + std::to_string(attempt);
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0) {
      if (errno == EEXIST) continue;
      return {};
    }
    FileHandle file(::fdopen(fd, "wb"));
    if (!file) {
      ::close(fd);
      ::unlink(temporary.c_str());
      return {};
    }
    return WrittenFile(std::move(file), std::move(temporary), target);
  }
  return {};
}

bool CloseWrittenFile(WrittenFile file) { return file.Commit(); }
