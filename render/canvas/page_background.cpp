// The page background: the page entry's bitmap file, read once into a bitmap
// of PageBackground.ps, and copied into the erased canvas under every sheet.
#include "render/canvas/page_background.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "render/canvas/canvas.h"
#include "render/canvas/page_bitmap.h"
#include "render/canvas/page_path.h"

namespace {

// Owns an open file descriptor.
class FileDescriptor {
 public:
  explicit FileDescriptor(int fd) : fd_(fd) {}
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;
  ~FileDescriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  int get() const { return fd_; }

 private:
  int fd_;
};

struct FileBytes {
  std::vector<std::uint8_t> bytes;  // the file from its start, at most the bound
  std::uint64_t length = 0;         // the file's length
};

// Reads a regular file, as raw bytes, up to the largest length a page bitmap
// can need. Anything that is not a regular file (a directory, a FIFO, a
// device) counts as a file that cannot be opened; O_NONBLOCK keeps the open
// of a FIFO from waiting for a writer.
std::optional<FileBytes> ReadPageBitmapFile(const char* path) {
  FileDescriptor file(::open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC));
  if (file.get() < 0) return std::nullopt;
  struct stat status {};
  if (::fstat(file.get(), &status) != 0 || !S_ISREG(status.st_mode) || status.st_size < 0)
    return std::nullopt;

  FileBytes fileBytes;
  fileBytes.length = static_cast<std::uint64_t>(status.st_size);
  const std::uint64_t wanted = std::min(fileBytes.length, kPageBitmapMaxFileBytes);
  fileBytes.bytes.resize(static_cast<std::size_t>(wanted));
  std::size_t got = 0;
  while (got < fileBytes.bytes.size()) {
    const ssize_t n =
        ::read(file.get(), fileBytes.bytes.data() + got, fileBytes.bytes.size() - got);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return std::nullopt;
    if (n == 0) break;  // the file shrank since fstat: the decoder sees what is there
    got += static_cast<std::size_t>(n);
  }
  fileBytes.bytes.resize(got);
  return fileBytes;
}

void ReportCannotAccess(const char* path) {
  // Built by concatenation: the path is never a format string.
  const std::string text = std::string("Cannot access bitmap file '") + path + "'";
  WinMessageBox(HWND_DESKTOP, HWND_DESKTOP, text.c_str(), "Tavolux!", 0,
                MB_ENTER | MB_ICONEXCLAMATION);
}

}  // namespace

void LoadPageBackground(HPS ps, const char* path, std::string_view presentationPath) {
  if (path == nullptr) path = "";
  std::optional<FileBytes> file;
  for (const std::string& candidate : PageBitmapCandidates(path, presentationPath)) {
    file = ReadPageBitmapFile(candidate.c_str());
    if (file) break;
  }
  if (!file) {
    ReportCannotAccess(path);
    return;
  }
  auto decoded = DecodePageBitmap(file->bytes, file->length);
  file.reset();  // the blocks hold copies; release the file's bytes now
  auto* blocks = std::get_if<PageBitmapBlocks>(&decoded);
  if (blocks == nullptr) {
    ReportCannotAccess(path);
    return;
  }

  // The header block describes the new bitmap and, with its colour table,
  // the initial pels.
  const auto* header = reinterpret_cast<const BITMAPINFOHEADER2*>(blocks->header.data());
  const auto* info = reinterpret_cast<const BITMAPINFO2*>(blocks->header.data());
  const HBITMAP bitmap = GpiCreateBitmap(ps, header, CBM_INIT, blocks->pels.data(), info);
  // The bitmap of an earlier page entry is never used again: release its
  // pels, so a file of many page entries does not pile them up.
  if (const HBITMAP earlier = GpiSetBitmap(ps, bitmap)) GpiDeleteBitmap(earlier);
  PageBackground.maxX = std::int32_t{blocks->cx} - 1;
  PageBackground.maxY = std::int32_t{blocks->cy} - 1;
  PageBackground.loaded = 1;
}

void DrawPageBackground(HPS ps) {
  GpiErase(ps);
  if (!PageBackground.loaded) return;
  const POINTL points[3] = {{0, 0}, {PageBackground.maxX, PageBackground.maxY}, {0, 0}};
  GpiBitBlt(ps, PageBackground.ps, 3, points, ROP_SRCCOPY, BBO_OR);
}
