// Opening regular files without blocking.
#include "tool/regular_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

OpenedFile OpenRegularFile(const std::string& path) {
  OpenedFile opened;
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    opened.error = errno != 0 ? errno : ENOENT;
    return opened;
  }
  struct stat status {};
  // Asking the descriptor, not the path, checks the very file that was opened. A failed fstat also
  // counts as notRegular, with error left 0.
  if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
    ::close(fd);
    opened.notRegular = true;
    return opened;
  }
  opened.file.reset(::fdopen(fd, "rb"));
  if (!opened.file) {
    // Without a stream the descriptor is still ours; errno is read before close can change it.
    opened.error = errno != 0 ? errno : EIO;
    ::close(fd);
  }
  return opened;
}
