// SPDX-License-Identifier: MIT
// Page bitmaps are named relative to the presentation that names them, so a
// presentation opened from anywhere finds its page; the current directory
// stays as the second place for files written against it.
#include "canvas/page_path.h"

#include <filesystem>

std::vector<std::string> PageBitmapCandidates(std::string_view pagePath,
                                              std::string_view presentationPath) {
  const std::filesystem::path page(pagePath);
  const std::string asWritten(pagePath);
  if (pagePath.empty() || page.is_absolute()) return {asWritten};
  const std::filesystem::path folder = std::filesystem::path(presentationPath).parent_path();
  if (folder.empty()) return {asWritten};
  const std::string beside = (folder / page).string();
  if (beside == asWritten) return {asWritten};
  return {beside, asWritten};
}
