// SPDX-License-Identifier: MIT
// The file reads around the page bitmap decoder.
#include "canvas/page_bitmap_file.h"

#include <sys/types.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <limits>
#include <optional>
#include <span>

#include "canvas/page_path.h"

namespace {

// The bytes of an open file, read where the decoder asks; a read that
// starts where the last one ended does not seek.
class FileBytes final : public PageBitmapBytes {
 public:
  explicit FileBytes(std::FILE* file) : file_(file) {}

  std::optional<PageBitmapError> Read(std::uint64_t at, std::span<std::uint8_t> into) override {
    if (at != position_) {
      if (at > static_cast<std::uint64_t>(std::numeric_limits<off_t>::max()) ||
          ::fseeko(file_, static_cast<off_t>(at), SEEK_SET) != 0) {
        position_ = kUnknown;
        return PageBitmapError{"read error", errno};
      }
      position_ = at;
    }
    const std::size_t got = std::fread(into.data(), 1, into.size(), file_);
    position_ += got;
    if (std::ferror(file_)) {
      position_ = kUnknown;
      return PageBitmapError{"read error", errno};
    }
    // The file shrank since its length was taken.
    if (got != into.size()) return PageBitmapError{"file truncated"};
    return std::nullopt;
  }

 private:
  static constexpr std::uint64_t kUnknown = ~std::uint64_t{0};
  std::FILE* file_;
  std::uint64_t position_ = kUnknown;
};

}  // namespace

FoundPageBitmap OpenPageBitmapFile(std::string_view path, std::string_view presentationPath) {
  FoundPageBitmap found;
  for (std::string& candidate : PageBitmapCandidates(path, presentationPath)) {
    found.opened = OpenRegularFile(candidate);
    found.path = std::move(candidate);
    if (found.opened.file) break;
  }
  return found;
}

std::variant<BitmapImage, PageBitmapError> ReadPageBitmapFile(std::FILE* file,
                                                              std::uint64_t fileLength,
                                                              PageBitmapPelBudget* budget) {
  FileBytes bytes(file);
  return DecodePageBitmap(bytes, fileLength, budget);
}
