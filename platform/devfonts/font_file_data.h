// SPDX-License-Identifier: MIT
// The bytes of a gzip-compressed font file, inflated once into memory:
// FreeType reads a compressed file through a stream that inflates again
// from the start whenever the driver seeks back, and bitmap font drivers
// seek back for every table.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace pm {

// Inflated font files larger than this are left to FreeType's own stream.
inline constexpr std::size_t kMaxInflatedFontBytes = std::size_t{32} * 1024 * 1024;

// Whether the file's name ends in ".gz" (in any letter case).
bool IsGzipFontFile(const std::string& file);

// The inflated bytes of a gzip file; nothing when it cannot be read, is no
// gzip file, or inflates to more than `limit` bytes.
std::optional<std::vector<unsigned char>> InflatedFontFile(const std::string& file,
                                                           std::size_t limit);

}  // namespace pm
