// Reasons for page bitmaps that cannot be loaded.
#include "tool/check_bitmap.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <system_error>
#include <variant>
#include <vector>

#include "render/page_bitmap.h"

namespace {

struct FileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};
using FileHandle = std::unique_ptr<std::FILE, FileCloser>;

std::string RelativePathHint(const std::string& path, const std::string& presentationPath) {
  const std::filesystem::path bitmap(path);
  if (path.empty() || bitmap.is_absolute()) return {};
  const std::filesystem::path beside = std::filesystem::path(presentationPath).parent_path() / bitmap;
  std::error_code error;
  if (beside == bitmap || !std::filesystem::is_regular_file(beside, error)) return {};
  return " (a relative path is taken from the current directory; the file is there beside the "
         "presentation, so run from '" +
         std::filesystem::path(presentationPath).parent_path().string() + "')";
}

}  // namespace

std::string DescribeBitmapProblem(const std::string& path, const std::string& presentationPath) {
  errno = 0;
  FileHandle file(std::fopen(path.c_str(), "rb"));
  if (!file) {
    const int error = errno != 0 ? errno : ENOENT;
    return std::string(std::strerror(error)) + RelativePathHint(path, presentationPath);
  }
  std::error_code sizeError;
  const auto length = std::filesystem::file_size(path, sizeError);
  if (sizeError) return "not a regular file";

  const std::uint64_t wanted = std::min<std::uint64_t>(length, kPageBitmapMaxFileBytes);
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(wanted));
  const std::size_t got = std::fread(bytes.data(), 1, bytes.size(), file.get());
  if (std::ferror(file.get())) return "read error";
  bytes.resize(got);

  const auto decoded = DecodePageBitmap(bytes, length);
  if (const auto* failure = std::get_if<PageBitmapError>(&decoded)) return failure->reason;
  return {};
}
