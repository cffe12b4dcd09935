// SPDX-License-Identifier: MIT
// The info header of a bitmap, in every form the layer knows: the one reader
// of its fields, for the layer's bitmap creation and the page bitmap decoder.
//
// cbFix, the header's first field, tells the forms apart: 12 bytes (16-bit
// width and height, 3-byte colour entries), 16 to 64 bytes (32-bit fields,
// 4-byte colour entries; fields past cbFix count as 0; 40 is also the
// Windows form, 52 and 56 the Windows forms with colour masks), and the
// Windows forms of 108 and 124 bytes (masks and colour spaces).
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>

inline constexpr std::uint32_t kShortInfoHeader = 12;
inline constexpr std::uint32_t kLongestInfoHeader = 124;

// Values of the compression field.
inline constexpr std::uint32_t kBitmapUncompressed = 0;
inline constexpr std::uint32_t kBitmapBitFields = 3;       // colour masks, 16 or 32 bits
inline constexpr std::uint32_t kBitmapAlphaBitFields = 6;  // the same with an alpha mask

// The little-endian fields of bitmap files; bytes holds at + 2 or at + 4 bytes.
inline std::uint16_t ReadBitmapField16(std::span<const std::uint8_t> bytes, std::size_t at) {
  return static_cast<std::uint16_t>(bytes[at] | bytes[at + 1] << 8);
}
inline std::uint32_t ReadBitmapField32(std::span<const std::uint8_t> bytes, std::size_t at) {
  return static_cast<std::uint32_t>(bytes[at]) | static_cast<std::uint32_t>(bytes[at + 1]) << 8 |
         static_cast<std::uint32_t>(bytes[at + 2]) << 16 |
         static_cast<std::uint32_t>(bytes[at + 3]) << 24;
}

// Whether cbFix is the length of a form the reader knows.
bool IsInfoHeaderLength(std::uint32_t cbFix);

// Where an uncompressed bitmap with colour masks keeps them.
enum class MaskPlace {
  kNone,         // a form without masks
  kAfterHeader,  // the 40-byte form: the masks follow the header
  kInHeader,     // the 52-, 56-, 108- and 124-byte forms
};

struct BitmapInfoHeader {
  std::uint32_t cbFix = 0;
  std::uint32_t width = 0;
  std::uint32_t height = 0;  // rows, whichever way they run
  bool topDown = false;      // a negative height: the first row is the top one
  std::uint16_t planes = 0;
  std::uint16_t bitCount = 0;
  std::uint32_t compression = 0;  // the bytes cbFix covers; the rest as 0
  std::uint32_t coloursUsed = 0;  // 0 when not given or cbFix does not cover it
  MaskPlace maskPlace = MaskPlace::kNone;
  // Red, green, blue and alpha masks, as far as the header holds them
  // (kInHeader): three in the 52-byte form, four in the longer ones.
  std::array<std::uint32_t, 4> masks{};
  std::uint32_t masksHeld = 0;

  // Bytes of one colour table entry: blue, green, red (and one unused).
  std::uint32_t EntryLength() const { return cbFix == kShortInfoHeader ? 3 : 4; }
};

// Reads the info header that starts at header[0]. nullopt when cbFix is no
// known length or header holds fewer than cbFix bytes; nothing past cbFix
// bytes is read.
std::optional<BitmapInfoHeader> ReadBitmapInfoHeader(std::span<const std::uint8_t> header);
