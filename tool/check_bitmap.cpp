// Reasons for page bitmaps that cannot be loaded.
#include "tool/check_bitmap.h"

#include <cstring>
#include <filesystem>
#include <system_error>
#include <variant>

#include "platform/regular_file.h"
#include "render/canvas/page_bitmap_file.h"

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
  // Read as the page loader reads it.
  const auto read = ReadPageBitmapFile(opened.file.get(), opened.size);
  if (const auto* failure = std::get_if<PageBitmapError>(&read)) return failure->reason;
  return {};
}
