// Reasons for page bitmaps that cannot be loaded.
#include "tool/check_bitmap.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <variant>
#include <vector>

#include "render/canvas/page_bitmap.h"
#include "render/canvas/page_path.h"
#include "tool/regular_file.h"

std::string DescribeBitmapProblem(const std::string& path, const std::string& presentationPath) {
  // Looked for where the page loader looks, and opened as it opens it, so a
  // pipe or device cannot block. When no place holds a regular file, the
  // reason is that of the path as written.
  OpenedFile opened;
  std::string found;
  for (const std::string& candidate : PageBitmapCandidates(path, presentationPath)) {
    opened = OpenRegularFile(candidate);
    found = candidate;
    if (opened.file) break;
  }
  if (opened.notRegular) return "not a regular file";
  if (!opened.file) return std::strerror(opened.error);
  std::FILE* file = opened.file.get();
  std::error_code sizeError;
  const auto length = std::filesystem::file_size(found, sizeError);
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
