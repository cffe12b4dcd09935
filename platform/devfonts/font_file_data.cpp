#include "platform/devfonts/font_file_data.h"

#include <zlib.h>

#include <memory>

namespace pm {

bool IsGzipFontFile(const std::string& file) {
  if (file.size() < 3) return false;
  const std::string tail = file.substr(file.size() - 3);
  return tail[0] == '.' && (tail[1] | 0x20) == 'g' && (tail[2] | 0x20) == 'z';
}

std::optional<std::vector<unsigned char>> InflatedFontFile(const std::string& file,
                                                           std::size_t limit) {
  const auto close = [](gzFile f) { gzclose(f); };
  std::unique_ptr<gzFile_s, decltype(close)> in(gzopen(file.c_str(), "rb"), close);
  if (!in || gzdirect(in.get())) return std::nullopt;  // not compressed: FreeType reads it
  std::vector<unsigned char> bytes;
  constexpr unsigned kChunk = 64 * 1024;
  for (;;) {
    const std::size_t used = bytes.size();
    if (used >= limit) return std::nullopt;
    const auto want = static_cast<unsigned>(std::min<std::size_t>(kChunk, limit - used));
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
  return bytes;
}

}  // namespace pm
