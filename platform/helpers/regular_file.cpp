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

FileHandle CreateFileForWriting(const char* path) {
  if (path == nullptr) return nullptr;
  return FileHandle(std::fopen(path, "wb"));
}

bool CloseWrittenFile(FileHandle file) {
  if (!file) return false;
  const bool flushed = std::ferror(file.get()) == 0;
  return std::fclose(file.release()) == 0 && flushed;
}
