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

// Largest page bitmap accepted: per side and in pels; the bitmap creation of
// the graphics layer uses the same bound.
inline constexpr std::uint32_t kPageBitmapMaxSide = 32768;
inline constexpr std::uint64_t kPageBitmapMaxPels = std::uint64_t{64} << 20;
// A page bitmap within the bounds above, laid out without gaps, needs no
// more bytes than this: both headers, a full colour table of 4-byte entries
// and 24-bit rows padded to 4 bytes. The loader reads no more of a file.
inline constexpr std::uint64_t kPageBitmapMaxFileBytes =
    14 + 64 + 256 * 4 + 3 * kPageBitmapMaxPels + 3 * std::uint64_t{kPageBitmapMaxSide};

struct PageBitmapError {
  std::string reason;
};

// Checks every field against the bytes and the file's length before it is
// used; returns the two blocks, ready for GpiCreateBitmap, or a reason.
// bytes is the file from its first byte on, fileLength the file's length;
// bytes shorter than the file's cbSize count as a truncated file.
std::variant<PageBitmapBlocks, PageBitmapError> DecodePageBitmap(
    std::span<const std::uint8_t> bytes, std::uint64_t fileLength);
