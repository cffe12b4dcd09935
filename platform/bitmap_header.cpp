// SPDX-License-Identifier: MIT
// The one reader of bitmap info headers.
#include "platform/bitmap_header.h"

namespace {

// Offsets within the info header.
constexpr std::size_t kShortCxAt = 4;
constexpr std::size_t kShortCyAt = 6;
constexpr std::size_t kShortPlanesAt = 8;
constexpr std::size_t kShortBitCountAt = 10;
constexpr std::size_t kLongCxAt = 4;
constexpr std::size_t kLongCyAt = 8;
constexpr std::size_t kLongPlanesAt = 12;
constexpr std::size_t kLongBitCountAt = 14;
constexpr std::size_t kCompressionAt = 16;
constexpr std::size_t kColoursUsedAt = 32;
constexpr std::size_t kMasksAt = 40;

constexpr std::uint32_t kLongInfoMinimum = 16;
constexpr std::uint32_t kLongInfoMaximum = 64;
constexpr std::uint32_t kWindowsInfo = 40;
constexpr std::uint32_t kWindowsMasksInfo = 52;
constexpr std::uint32_t kWindowsAlphaMaskInfo = 56;
constexpr std::uint32_t kWindowsColourSpaceInfo = 108;

// A long form's fields past cbFix count as 0: the header is read from a copy
// padded with zeros to the longest form.
std::array<std::uint8_t, kLongestInfoHeader> Padded(std::span<const std::uint8_t> header,
                                                    std::uint32_t cbFix) {
  std::array<std::uint8_t, kLongestInfoHeader> padded{};
  for (std::uint32_t i = 0; i < cbFix; ++i) padded[i] = header[i];
  return padded;
}

MaskPlace MaskPlaceOf(std::uint32_t cbFix) {
  if (cbFix == kWindowsInfo) return MaskPlace::kAfterHeader;
  if (cbFix == kWindowsMasksInfo || cbFix == kWindowsAlphaMaskInfo ||
      cbFix >= kWindowsColourSpaceInfo)
    return MaskPlace::kInHeader;
  return MaskPlace::kNone;
}

}  // namespace

bool IsInfoHeaderLength(std::uint32_t cbFix) {
  return cbFix == kShortInfoHeader || (cbFix >= kLongInfoMinimum && cbFix <= kLongInfoMaximum) ||
         cbFix == kWindowsColourSpaceInfo || cbFix == kLongestInfoHeader;
}

std::optional<BitmapInfoHeader> ReadBitmapInfoHeader(std::span<const std::uint8_t> header) {
  if (header.size() < 4) return std::nullopt;
  BitmapInfoHeader info;
  info.cbFix = ReadBitmapField32(header, 0);
  if (!IsInfoHeaderLength(info.cbFix) || header.size() < info.cbFix) return std::nullopt;
  if (info.cbFix == kShortInfoHeader) {
    info.width = ReadBitmapField16(header, kShortCxAt);
    info.height = ReadBitmapField16(header, kShortCyAt);
    info.planes = ReadBitmapField16(header, kShortPlanesAt);
    info.bitCount = ReadBitmapField16(header, kShortBitCountAt);
    return info;
  }
  const auto padded = Padded(header, info.cbFix);
  info.width = ReadBitmapField32(padded, kLongCxAt);
  // The height is signed: rows from the top down when it is negative. Its
  // magnitude as an unsigned value, so that -2^31 stays 2^31.
  const std::uint32_t height = ReadBitmapField32(padded, kLongCyAt);
  info.topDown = (height & 0x80000000u) != 0;
  info.height = info.topDown ? 0u - height : height;
  info.planes = ReadBitmapField16(padded, kLongPlanesAt);
  info.bitCount = ReadBitmapField16(padded, kLongBitCountAt);
  // Every byte of the compression field counts: any non-zero one names a
  // form of its own.
  info.compression = ReadBitmapField32(padded, kCompressionAt);
  // cclrUsed counts only when cbFix covers all of it; otherwise the table is
  // full.
  if (info.cbFix >= kColoursUsedAt + 4)
    info.coloursUsed = ReadBitmapField32(padded, kColoursUsedAt);
  info.maskPlace = MaskPlaceOf(info.cbFix);
  if (info.maskPlace == MaskPlace::kInHeader) {
    info.masksHeld = info.cbFix == kWindowsMasksInfo ? 3 : 4;
    for (std::uint32_t i = 0; i < info.masksHeld; ++i)
      info.masks[i] = ReadBitmapField32(padded, kMasksAt + std::size_t{4} * i);
  }
  return info;
}
