// The file reads around the page bitmap decoder.
#include "canvas/page_bitmap_file.h"

#include <sys/types.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <limits>
#include <optional>
#include <vector>

#include "canvas/page_path.h"

namespace {

// Reads length bytes from offset at into out; a reason when the file ends
// before them or cannot be read.
std::optional<PageBitmapError> ReadAt(std::FILE* file, std::uint64_t at, std::uint64_t length,
                                      std::vector<std::uint8_t>& out) {
  if (at > static_cast<std::uint64_t>(std::numeric_limits<off_t>::max()) ||
      ::fseeko(file, static_cast<off_t>(at), SEEK_SET) != 0)
    return PageBitmapError{"read error", errno};
  out.resize(static_cast<std::size_t>(length));
  const std::size_t got = std::fread(out.data(), 1, out.size(), file);
  if (std::ferror(file)) return PageBitmapError{"read error", errno};
  // The file shrank since its length was taken.
  if (got != out.size()) return PageBitmapError{"file truncated"};
  return std::nullopt;
}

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
                                                              std::uint64_t fileLength) {
  std::vector<std::uint8_t> head;
  const std::uint64_t headLength = std::min<std::uint64_t>(fileLength, kPageBitmapHeadBytes);
  if (auto failure = ReadAt(file, 0, headLength, head)) return *failure;
  const auto found = ReadPageBitmapLayout(head, fileLength);
  if (const auto* failure = std::get_if<PageBitmapError>(&found)) return *failure;
  const PageBitmapLayout& layout = std::get<PageBitmapLayout>(found);

  std::vector<std::uint8_t> table;
  if (auto failure = ReadAt(file, layout.tableAt, layout.TableLength(), table)) return *failure;
  std::vector<std::uint8_t> rows;
  if (auto failure = ReadAt(file, layout.rowsAt, layout.rowsLength, rows)) return *failure;
  return AssemblePageBitmap(layout, table, std::move(rows));
}
