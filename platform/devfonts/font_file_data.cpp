// SPDX-License-Identifier: MIT
#include "platform/devfonts/font_file_data.h"

#include <libdeflate.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string_view>

#include "platform/helpers/ascii.h"
#include "platform/helpers/regular_file.h"

namespace pm {
namespace {

struct DecompressorDeleter {
  void operator()(libdeflate_decompressor* d) const { libdeflate_free_decompressor(d); }
};

// The whole file, or nothing when it cannot be read or holds `limit`
// bytes or more.
std::optional<std::vector<unsigned char>> FileBytes(const std::string& file, std::size_t limit) {
  const OpenedFile opened = OpenRegularFile(file);
  if (!opened.file || opened.size == 0 || opened.size >= limit) return std::nullopt;
  std::vector<unsigned char> bytes(static_cast<std::size_t>(opened.size));
  if (std::fread(bytes.data(), 1, bytes.size(), opened.file.get()) != bytes.size())
    return std::nullopt;  // the file shrank or cannot be read
  return bytes;
}

// The size a gzip member's trailer gives (modulo 4 GiB): a first guess at
// the inflated size, never trusted as it.
std::size_t TrailerSize(const std::vector<unsigned char>& file) {
  const unsigned char* tail = file.data() + file.size() - 4;
  return std::size_t{tail[0]} | std::size_t{tail[1]} << 8 | std::size_t{tail[2]} << 16 |
         std::size_t{tail[3]} << 24;
}

}  // namespace

bool IsGzipFontFile(const std::string& file) {
  if (file.size() < 3) return false;
  return EqualIgnoringAsciiCase(std::string_view(file).substr(file.size() - 3), ".gz");
}

// The file is read at once and inflated member by member by libdeflate,
// which inflates a buffer in one call several times faster than zlib's
// stream; the output is sized by the last member's trailer (all of a
// single-member file, as font files are) and grows only for more members.
std::optional<std::vector<unsigned char>> InflatedFontFile(const std::string& file,
                                                           std::size_t limit) {
  if (limit == 0) return std::nullopt;
  const std::optional<std::vector<unsigned char>> compressed = FileBytes(file, limit);
  if (!compressed || compressed->size() < 18 || (*compressed)[0] != 0x1f ||
      (*compressed)[1] != 0x8b)
    return std::nullopt;  // not compressed: FreeType reads it
  const std::unique_ptr<libdeflate_decompressor, DecompressorDeleter> decompressor(
      libdeflate_alloc_decompressor());
  if (!decompressor) return std::nullopt;
  const std::size_t most = limit - 1;  // inflating to `limit` bytes or more fails
  std::vector<unsigned char> bytes;
  bytes.resize(std::min(std::max<std::size_t>(TrailerSize(*compressed), 1), most));
  std::size_t used = 0;
  std::size_t in = 0;
  while (in < compressed->size()) {
    std::size_t read = 0;
    std::size_t written = 0;
    const libdeflate_result result = libdeflate_gzip_decompress_ex(
        decompressor.get(), compressed->data() + in, compressed->size() - in, bytes.data() + used,
        bytes.size() - used, &read, &written);
    if (result == LIBDEFLATE_INSUFFICIENT_SPACE) {
      if (bytes.size() >= most) return std::nullopt;
      bytes.resize(std::min(bytes.size() * 2, most));  // the member is inflated again
      continue;
    }
    if (result != LIBDEFLATE_SUCCESS || read == 0) return std::nullopt;
    in += read;
    used += written;
  }
  if (used == 0) return std::nullopt;
  bytes.resize(used);
  if (bytes.capacity() > used + used / 16) bytes.shrink_to_fit();
  return bytes;
}

}  // namespace pm
