// SPDX-License-Identifier: MIT
// Decoding of page bitmap files: BMP files of every common header form
// (OS/2 1.x and 2.x, Windows 40 to 124 bytes) and PNG files, into the
// checked image record the layer makes bitmaps from.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <variant>
#include <vector>

#include "platform/bitmap_header.h"
#include "platform/bitmap_image.h"

struct PageBitmapError {
  PageBitmapError() = default;
  explicit PageBitmapError(std::string why, int error = 0)
      : reason(std::move(why)), systemError(error) {}
  PageBitmapError(std::string why, std::string whatItIs, std::string whatWorks)
      : reason(std::move(why)), form(std::move(whatItIs)), remedy(std::move(whatWorks)) {}

  std::string reason;   // what is wrong, in a few words: "file truncated", "a JPEG file"
  int systemError = 0;  // the errno of a file that cannot be opened or read
  // A file of a form the program cannot use: what it is ("a JPEG file") and
  // what would work ("use a BMP or PNG file"). Empty for a damaged file.
  std::string form;
  std::string remedy;
};

// Where the decoder takes a file's bytes from: the file itself, or bytes in
// memory. Nothing is asked for twice, and nothing past what the headers place.
class PageBitmapBytes {
 public:
  virtual ~PageBitmapBytes() = default;
  // Fills into with the file's bytes from offset at on; a reason when they
  // cannot all be had.
  virtual std::optional<PageBitmapError> Read(std::uint64_t at, std::span<std::uint8_t> into) = 0;
};

// The file header and the longest info header: all a BMP file's headers.
inline constexpr std::size_t kPageBitmapHeadBytes = 14 + kLongestInfoHeader;

// Where the parts of a BMP file lie, found from its headers alone.
struct PageBitmapLayout {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  bool topDown = false;
  std::uint16_t bitCount = 0;     // the file's: 1, 4, 8, 16, 24 or 32
  std::uint64_t tableAt = 0;      // the colour table
  std::uint32_t colours = 0;      // entries of the table that are used (none past 8 bits)
  std::uint32_t entryLength = 0;  // 3 in the 12-byte form, else 4
  // 16 and 32 bits: red, green, blue and alpha masks (alpha 0: none). When
  // masksAt is not 0, maskCount masks are still to be read from there.
  std::array<std::uint32_t, 4> masks{};
  std::uint64_t masksAt = 0;
  std::uint32_t maskCount = 0;
  std::uint64_t rowsAt = 0;      // offBits
  std::uint64_t rowsLength = 0;  // the rows the bitmap needs, within cbSize
  std::uint32_t cbSize = 0;

  std::uint64_t TableLength() const { return std::uint64_t{colours} * entryLength; }
};

// Checks every header field against the others, the layer's bounds and the
// file's length: head is the file's first bytes, at least its file header
// and its info header as far as cbFix goes (all of the file when it is
// shorter), fileLength the file's length. Nothing past
// the headers is needed to refuse a file whose sizes the layer cannot hold.
std::variant<PageBitmapLayout, PageBitmapError> ReadPageBitmapLayout(
    std::span<const std::uint8_t> head, std::uint64_t fileLength);

// The image from the colour table and the rows that the layout places:
// table holds TableLength() bytes, rows rowsLength bytes, and the masks are
// the layout's own (read in already). Rows come out from the bottom up;
// 16 and 32-bit pels as 24-bit ones.
BitmapImage AssemblePageBitmap(const PageBitmapLayout& layout, std::span<const std::uint8_t> table,
                               std::vector<std::uint8_t> rows);

// The pels one load's page bitmaps may have together, each counted whole
// from its header: reading them is what takes the time (libpng inflates
// every row, also those the page never shows). Two bitmaps of the largest
// size a bitmap may have.
inline constexpr std::uint64_t kPageBitmapPelsPerLoad = 2 * std::uint64_t{kMaxBitmapPels};

// What is left of a load's pels; each bitmap's come off once its headers
// are checked, and a bitmap of more than is left is refused unread.
struct PageBitmapPelBudget {
  std::uint64_t left = kPageBitmapPelsPerLoad;
};

// The whole decode, as the program runs it: the headers, then (once they
// are checked) the colour table and the rows, from bytes, a file of
// fileLength bytes. Returns the image, ready for GpiCreateBitmapFromImage,
// or a reason. With a budget, the bitmap's pels come off it.
std::variant<BitmapImage, PageBitmapError> DecodePageBitmap(PageBitmapBytes& bytes,
                                                            std::uint64_t fileLength,
                                                            PageBitmapPelBudget* budget = nullptr);
// Takes a bitmap's pels off the budget (when there is one), or says why not.
std::optional<PageBitmapError> SpendPels(PageBitmapPelBudget* budget, std::uint64_t width,
                                         std::uint64_t height);
// The same on bytes in memory: bytes is the file from its first byte on;
// asking for bytes past its end counts as a truncated file.
std::variant<BitmapImage, PageBitmapError> DecodePageBitmap(std::span<const std::uint8_t> bytes,
                                                            std::uint64_t fileLength,
                                                            PageBitmapPelBudget* budget = nullptr);
