// SPDX-License-Identifier: MIT
#include "platform/devfonts/font_file_data.h"

#include <zlib.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string_view>

#include "platform/helpers/ascii.h"

namespace pm {
namespace {

// The inflated size a gzip file's trailer gives (modulo 4 GiB), or 0 when
// it cannot be read: a hint for reserving, never trusted as the size.
std::size_t TrailerSize(const std::string& file) {
  const auto close = [](std::FILE* f) { std::fclose(f); };
  std::unique_ptr<std::FILE, decltype(close)> in(std::fopen(file.c_str(), "rb"), close);
  unsigned char tail[4] = {};
  if (!in || std::fseek(in.get(), -4, SEEK_END) != 0 ||
      std::fread(tail, 1, sizeof tail, in.get()) != sizeof tail)
    return 0;
  return std::size_t{tail[0]} | std::size_t{tail[1]} << 8 | std::size_t{tail[2]} << 16 |
         std::size_t{tail[3]} << 24;
}

}  // namespace

bool IsGzipFontFile(const std::string& file) {
  if (file.size() < 3) return false;
  return EqualIgnoringAsciiCase(std::string_view(file).substr(file.size() - 3), ".gz");
}

std::optional<std::vector<unsigned char>> InflatedFontFile(const std::string& file,
                                                           std::size_t limit) {
  const auto close = [](gzFile f) { gzclose(f); };
  std::unique_ptr<gzFile_s, decltype(close)> in(gzopen(file.c_str(), "rb"), close);
  if (!in || gzdirect(in.get())) return std::nullopt;  // not compressed: FreeType reads it
  std::vector<unsigned char> bytes;
  // Reserving the whole size (and one byte to see the end) keeps the
  // vector from growing by doubling, which would leave up to half its
  // capacity unused for as long as the face is open.
  if (const std::size_t hint = TrailerSize(file); hint > 0 && hint < limit) bytes.reserve(hint + 1);
  constexpr unsigned kChunk = 64 * 1024;
  for (;;) {
    const std::size_t used = bytes.size();
    if (used >= limit) return std::nullopt;
    std::size_t room = std::min<std::size_t>(kChunk, limit - used);
    if (bytes.capacity() > used) room = std::min(room, bytes.capacity() - used);  // no regrowth
    const auto want = static_cast<unsigned>(room);
    bytes.resize(used + want);
    const int got = gzread(in.get(), bytes.data() + used, want);
    if (got < 0) return std::nullopt;
    bytes.resize(used + static_cast<std::size_t>(got));
    if (got == 0) break;
  }
  // A read may end early on a damaged file; only a clean end counts.
  int error = Z_OK;
  gzerror(in.get(), &error);
  if (error != Z_OK && error != Z_STREAM_END) return std::nullopt;
  if (bytes.empty()) return std::nullopt;
  if (bytes.capacity() > bytes.size() + bytes.size() / 16) bytes.shrink_to_fit();
  return bytes;
}

}  // namespace pm
