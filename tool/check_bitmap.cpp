// Reasons for page bitmaps that cannot be loaded.
#include "tool/check_bitmap.h"

#include <cstring>
#include <variant>

#include "canvas/page_bitmap_file.h"

std::string DescribeBitmapProblem(const std::string& path, const std::string& presentationPath) {
  // Looked for where the page loader looks, and opened as it opens it, so a
  // pipe or device cannot block. When no place holds a regular file, the
  // reason is that of the path as written.
  const OpenedFile opened = OpenPageBitmapFile(path, presentationPath).opened;
  if (opened.notRegular) return "not a regular file";
  if (!opened.file) return std::strerror(opened.error);
  // Read as the page loader reads it.
  const auto read = ReadPageBitmapFile(opened.file.get(), opened.size);
  const auto* failure = std::get_if<PageBitmapError>(&read);
  if (failure == nullptr) return {};
  // A whole file of a form that cannot be used: what it is and what would work.
  if (!failure->form.empty()) return failure->form + "; " + failure->remedy;
  return failure->reason;
}
