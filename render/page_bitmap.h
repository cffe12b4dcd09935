// Decoding of page bitmap files (OS/2 1.x bitmap files, and the longer info
// headers): a pure function of the file's bytes.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <variant>
#include <vector>

struct PageBitmapBlocks {
  // The file from offset 14 up to offBits: info header and colour table.
  std::vector<std::uint8_t> header;
  // The file from offBits up to cbSize: the pel rows.
  std::vector<std::uint8_t> pels;
  std::uint16_t cx = 0;
  std::uint16_t cy = 0;
};

struct PageBitmapError {
  std::string reason;
};

// Checks every field against the bytes and the file's length before it is
// used; returns the two blocks, ready for GpiCreateBitmap, or a reason.
std::variant<PageBitmapBlocks, PageBitmapError> DecodePageBitmap(
    std::span<const std::uint8_t> bytes, std::uint64_t fileLength);
