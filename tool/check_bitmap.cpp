// Reasons for page bitmaps that cannot be loaded.
#include "tool/check_bitmap.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <variant>
#include <vector>

#include "render/canvas/page_bitmap.h"
#include "tool/regular_file.h"

namespace {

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
  // Opened as the page loader opens it, so a pipe or device cannot block.
  const OpenedFile opened = OpenRegularFile(path);
  if (opened.notRegular) return "not a regular file";
  if (!opened.file)
    return std::string(std::strerror(opened.error)) + RelativePathHint(path, presentationPath);
  std::FILE* file = opened.file.get();
  std::error_code sizeError;
  const auto length = std::filesystem::file_size(path, sizeError);
  if (sizeError) return "not a regular file";

  const std::uint64_t wanted = std::min<std::uint64_t>(length, kPageBitmapMaxFileBytes);
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(wanted));
  const std::size_t got = std::fread(bytes.data(), 1, bytes.size(), file);
  if (std::ferror(file)) return "read error";
  bytes.resize(got);

  const auto decoded = DecodePageBitmap(bytes, length);
  if (const auto* failure = std::get_if<PageBitmapError>(&decoded)) return failure->reason;
  return {};
}
