// Decoding of page bitmap files (OS/2 1.x bitmap files, and the longer info
// headers): pure functions of the file's bytes.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <variant>
#include <vector>

#include "platform/bitmap_image.h"

struct PageBitmapError {
  std::string reason;
  int systemError = 0;  // the errno of a file that cannot be opened or read
};

// The file header and the longest info header: all a file's headers.
inline constexpr std::size_t kPageBitmapHeadBytes = 14 + 64;

// Where the parts of a page bitmap file lie, found from its headers alone.
struct PageBitmapLayout {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  std::uint16_t bitCount = 0;
  std::uint64_t tableAt = 0;      // the colour table
  std::uint32_t colours = 0;      // entries of the table that are used
  std::uint32_t entryLength = 0;  // 3 in the 12-byte form, else 4
  std::uint64_t rowsAt = 0;       // offBits
  std::uint64_t rowsLength = 0;   // the rows the bitmap needs, within cbSize
  std::uint32_t cbSize = 0;

  std::uint64_t TableLength() const { return std::uint64_t{colours} * entryLength; }
};

// Checks every header field against the others, the layer's bounds and the
// file's length: head is the file's first kPageBitmapHeadBytes bytes (all of
// them when the file is shorter), fileLength the file's length. Nothing past
// the headers is needed to refuse a file whose sizes the layer cannot hold.
std::variant<PageBitmapLayout, PageBitmapError> ReadPageBitmapLayout(
    std::span<const std::uint8_t> head, std::uint64_t fileLength);

// The image from the colour table and the rows that the layout places: table
// holds TableLength() bytes, rows rowsLength bytes.
BitmapImage AssemblePageBitmap(const PageBitmapLayout& layout, std::span<const std::uint8_t> table,
                               std::vector<std::uint8_t> rows);

// The whole decode: bytes is the file from its first byte on, fileLength the
// file's length; bytes shorter than the file's cbSize count as a truncated
// file. Returns the image, ready for GpiCreateBitmapFromImage, or a reason.
std::variant<BitmapImage, PageBitmapError> DecodePageBitmap(std::span<const std::uint8_t> bytes,
                                                            std::uint64_t fileLength);
