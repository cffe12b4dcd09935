// SPDX-License-Identifier: MIT
// A small writer of bitmap files for the page background tests: the OS/2 1.x
// form (12-byte info header, 3-byte colour entries) and the longer forms
// (cbFix 16 to 124, 4-byte colour entries), 1 to 32 bits per pel, with
// colour masks and rows from the top down, plus helpers to patch fields.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

namespace bmpfile {

// Offsets of the fields in a bitmap file.
inline constexpr std::size_t kCbSizeAt = 2;
inline constexpr std::size_t kOffBitsAt = 10;
inline constexpr std::size_t kCbFixAt = 14;
// 12-byte form.
inline constexpr std::size_t kShortCxAt = 18;
inline constexpr std::size_t kShortCyAt = 20;
inline constexpr std::size_t kShortPlanesAt = 22;
inline constexpr std::size_t kShortBitCountAt = 24;
// Longer forms.
inline constexpr std::size_t kLongCxAt = 18;
inline constexpr std::size_t kLongCyAt = 22;
inline constexpr std::size_t kLongPlanesAt = 26;
inline constexpr std::size_t kLongBitCountAt = 28;
inline constexpr std::size_t kLongCompressionAt = 30;
inline constexpr std::size_t kLongColoursUsedAt = 46;

// A picture to write. pels holds width * height values, row 0 at the bottom:
// palette indices at 1, 4 and 8 bits, 0xRRGGBB at 24 bits, the pel's own
// 16 or 32 bits at 16 and 32 bits.
struct Image {
  std::int32_t width = 0;
  std::int32_t height = 0;
  std::uint16_t bitCount = 4;
  std::vector<std::uint32_t> palette;  // 0xRRGGBB
  std::vector<std::uint32_t> pels;
};

struct Layout {
  std::uint32_t cbFix = 12;  // 12, or 16..124 for the longer forms
  // Longer forms: write cclrUsed = palette size (when cbFix covers it) and
  // only that many entries. Otherwise a full table is written, padded with
  // black.
  bool shortTable = false;
  std::uint32_t extraTableBytes = 0;  // gap between colour table and pels
  std::uint32_t trailingBytes = 0;    // bytes after cbSize
  std::uint32_t compression = 0;      // as far as cbFix covers it
  // Red, green, blue, alpha: written from offset 40 of the header as far as
  // cbFix covers them, and masksAfterHeader of them after the header.
  std::array<std::uint32_t, 4> masks{};
  std::uint32_t masksAfterHeader = 0;
  bool topDown = false;  // a negative height, the top row first
};

inline void Put16(std::vector<std::uint8_t>& bytes, std::size_t at, std::uint32_t value) {
  bytes.at(at) = static_cast<std::uint8_t>(value);
  bytes.at(at + 1) = static_cast<std::uint8_t>(value >> 8);
}

inline void Put32(std::vector<std::uint8_t>& bytes, std::size_t at, std::uint32_t value) {
  Put16(bytes, at, value & 0xFFFF);
  Put16(bytes, at + 2, value >> 16);
}

inline std::uint32_t Get32(std::span<const std::uint8_t> bytes, std::size_t at) {
  return static_cast<std::uint32_t>(bytes[at]) | static_cast<std::uint32_t>(bytes[at + 1]) << 8 |
         static_cast<std::uint32_t>(bytes[at + 2]) << 16 |
         static_cast<std::uint32_t>(bytes[at + 3]) << 24;
}

inline std::size_t RowLength(std::int32_t width, std::uint16_t bitCount) {
  return (static_cast<std::size_t>(width) * bitCount + 31) / 32 * 4;
}

inline std::vector<std::uint8_t> Encode(const Image& image, const Layout& layout = {}) {
  if (image.pels.size() != static_cast<std::size_t>(image.width) * image.height)
    throw std::invalid_argument("pels do not match the size");
  const bool longForm = layout.cbFix != 12;
  const std::size_t fullTable = image.bitCount > 8 ? 0 : std::size_t{1} << image.bitCount;
  const std::size_t entries =
      layout.shortTable ? image.palette.size() : std::max(fullTable, image.palette.size());
  const std::size_t entryLength = longForm ? 4 : 3;
  const std::size_t maskBytes = 4 * std::size_t{layout.masksAfterHeader};
  const std::size_t offBits =
      14 + layout.cbFix + maskBytes + entries * entryLength + layout.extraTableBytes;
  const std::size_t row = RowLength(image.width, image.bitCount);
  const std::size_t cbSize = offBits + row * image.height;

  std::vector<std::uint8_t> bytes(cbSize + layout.trailingBytes, 0);
  bytes[0] = 'B';
  bytes[1] = 'M';
  Put32(bytes, kCbSizeAt, static_cast<std::uint32_t>(cbSize));
  Put32(bytes, kOffBitsAt, static_cast<std::uint32_t>(offBits));

  // The info header, written in full and then cut to cbFix.
  std::vector<std::uint8_t> info(std::max<std::size_t>(124, layout.cbFix), 0);
  Put32(info, 0, layout.cbFix);
  if (longForm) {
    Put32(info, 4, static_cast<std::uint32_t>(image.width));
    Put32(info, 8, static_cast<std::uint32_t>(layout.topDown ? -image.height : image.height));
    Put16(info, 12, 1);
    Put16(info, 14, image.bitCount);
    Put32(info, 16, layout.compression);
    Put32(info, 20, static_cast<std::uint32_t>(row * image.height));  // cbImage
    for (std::size_t i = 0; i < 4; ++i) Put32(info, 40 + 4 * i, layout.masks[i]);
    if (layout.shortTable) Put32(info, 32, static_cast<std::uint32_t>(image.palette.size()));
  } else {
    Put16(info, 4, static_cast<std::uint32_t>(image.width));
    Put16(info, 6, static_cast<std::uint32_t>(image.height));
    Put16(info, 8, 1);
    Put16(info, 10, image.bitCount);
  }
  std::copy(info.begin(), info.begin() + layout.cbFix, bytes.begin() + 14);

  std::size_t at = 14 + layout.cbFix;
  for (std::size_t i = 0; i < layout.masksAfterHeader; ++i, at += 4)
    Put32(bytes, at, layout.masks[i]);
  for (std::size_t i = 0; i < entries; ++i, at += entryLength) {
    const std::uint32_t rgb = i < image.palette.size() ? image.palette[i] : 0;
    bytes[at] = static_cast<std::uint8_t>(rgb);            // blue
    bytes[at + 1] = static_cast<std::uint8_t>(rgb >> 8);   // green
    bytes[at + 2] = static_cast<std::uint8_t>(rgb >> 16);  // red
  }

  for (std::int32_t y = 0; y < image.height; ++y) {
    const std::int32_t stored = layout.topDown ? image.height - 1 - y : y;
    std::uint8_t* out = bytes.data() + offBits + row * stored;
    for (std::int32_t x = 0; x < image.width; ++x) {
      const std::uint32_t v = image.pels[static_cast<std::size_t>(y) * image.width + x];
      switch (image.bitCount) {
        case 1:
          if (v & 1) out[x / 8] |= static_cast<std::uint8_t>(0x80 >> (x % 8));
          break;
        case 4: out[x / 2] |= static_cast<std::uint8_t>((v & 0xF) << (x % 2 == 0 ? 4 : 0)); break;
        case 8: out[x] = static_cast<std::uint8_t>(v); break;
        case 16:
          out[2 * x] = static_cast<std::uint8_t>(v);
          out[2 * x + 1] = static_cast<std::uint8_t>(v >> 8);
          break;
        case 32:
          for (int b = 0; b < 4; ++b) out[4 * x + b] = static_cast<std::uint8_t>(v >> 8 * b);
          break;
        default:
          out[3 * x] = static_cast<std::uint8_t>(v);
          out[3 * x + 1] = static_cast<std::uint8_t>(v >> 8);
          out[3 * x + 2] = static_cast<std::uint8_t>(v >> 16);
          break;
      }
    }
  }
  return bytes;
}

inline void WriteFile(const std::filesystem::path& path, std::span<const std::uint8_t> bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
  if (!out) throw std::runtime_error("cannot write " + path.string());
}

// Files that each break one rule of a page bitmap; shared by the decoder's
// tests on bytes and the loader's tests on files. form is what the message
// names the file as when it is whole but of a form that cannot be used;
// empty for a damaged file.
struct Refusal {
  std::string form;    // "a JPEG file"
  std::string remedy;  // "use a BMP or PNG file"
};

struct BrokenFile {
  const char* name;
  std::vector<std::uint8_t> bytes;
  Refusal refusal;  // empty for a damaged file
};

// A 9 by 5 picture whose rows need padding, in the given depth.
inline Image SmallImage(std::uint16_t bitCount) {
  Image image;
  image.width = 9;
  image.height = 5;
  image.bitCount = bitCount;
  if (bitCount != 24)
    for (std::uint32_t i = 0; i < (1u << bitCount); ++i) image.palette.push_back(i * 0x010101u);
  for (std::int32_t i = 0; i < image.width * image.height; ++i)
    image.pels.push_back(bitCount == 24 ? 0x123456u
                                        : static_cast<std::uint32_t>(i) % (1u << bitCount));
  return image;
}

inline std::vector<BrokenFile> BrokenFiles() {
  std::vector<BrokenFile> files;
  using namespace std::string_literals;
  const auto add = [&files](const char* name, std::vector<std::uint8_t> bytes, auto&& change,
                            Refusal refusal = {}) {
    change(bytes);
    files.push_back({name, std::move(bytes), std::move(refusal)});
  };
  const std::string bmpOrPng = "use a BMP or PNG file";
  const std::string uncompressed = "use an uncompressed BMP or a PNG file";
  const auto other = [&bmpOrPng](std::string form) { return Refusal{std::move(form), bmpOrPng}; };
  const auto compressed = [&uncompressed](std::string form) {
    return Refusal{std::move(form), uncompressed};
  };
  const std::vector<std::uint8_t> short4 = Encode(SmallImage(4));
  const std::vector<std::uint8_t> long8 = Encode(SmallImage(8), {.cbFix = 40});
  const std::vector<std::uint8_t> long4 = Encode(SmallImage(4), {.cbFix = 40});
  // Room enough after the header that any cbFix up to 100 leaves the colour
  // table in place: only the cbFix test can refuse these.
  const std::vector<std::uint8_t> long4gap =
      Encode(SmallImage(4), {.cbFix = 40, .extraTableBytes = 60});
  const auto set32 = [](std::size_t at, std::uint32_t value) {
    return [at, value](std::vector<std::uint8_t>& b) { Put32(b, at, value); };
  };
  const auto set16 = [](std::size_t at, std::uint32_t value) {
    return [at, value](std::vector<std::uint8_t>& b) { Put16(b, at, value); };
  };
  const auto cut = [](std::size_t length) {
    return [length](std::vector<std::uint8_t>& b) { b.resize(length); };
  };
  // Shortens the pel data and the file alike, so that only the rows lack.
  const auto shortenBy = [](std::size_t count) {
    return [count](std::vector<std::uint8_t>& b) {
      Put32(b, kCbSizeAt, static_cast<std::uint32_t>(b.size() - count));
      b.resize(b.size() - count);
    };
  };
  const auto header = [](std::uint32_t cbFix) {
    return Refusal{"a BMP file with an info header of " + std::to_string(cbFix) + " bytes",
                   "use a BMP file with an info header of 12, 16 to 64, 108 or 124 bytes, or a "
                   "PNG file"};
  };
  const auto depth = [](int bits) {
    return Refusal{"a BMP file of " + std::to_string(bits) + " bits per pel",
                   "use 1, 4, 8, 16, 24 or 32 bits per pel, or a PNG file"};
  };
  const auto size = [](std::int64_t width, std::int64_t height) {
    return Refusal{
        "a bitmap of " + std::to_string(width) + " by " + std::to_string(height) + " pels",
        "use at most 32768 pels a side and 67108864 pels in all"};
  };
  const std::size_t row4 = RowLength(9, 4);

  add("empty file", short4, cut(0), other("an empty file"));
  add("25 bytes", short4, cut(25));
  add("cut inside the colour table", short4, cut(40));
  add("cut one byte short of cbSize", short4, cut(short4.size() - 1));
  add("cbSize beyond the end", short4,
      set32(kCbSizeAt, static_cast<std::uint32_t>(short4.size() + 1)));
  add("cbSize 4 GiB", short4, set32(kCbSizeAt, 0xFFFFFFFFu));
  add("cbSize equal to offBits", short4, set32(kCbSizeAt, Get32(short4, kOffBitsAt)));
  add("cbSize below offBits", short4, set32(kCbSizeAt, 20));
  add("cbSize 0", short4, set32(kCbSizeAt, 0));
  add("offBits 0", short4, set32(kOffBitsAt, 0));
  add("offBits 25", short4, set32(kOffBitsAt, 25));
  add("offBits inside the long header", long4, set32(kOffBitsAt, 14 + 40 - 1));
  add("offBits beyond the end", short4, set32(kOffBitsAt, 0x7FFFFFFFu));
  add("cbFix 0", short4, set32(kCbFixAt, 0), header(0));
  add("cbFix 11", short4, set32(kCbFixAt, 11), header(11));
  add("cbFix 13", short4, set32(kCbFixAt, 13), header(13));
  add("cbFix 15", short4, set32(kCbFixAt, 15), header(15));
  add("cbFix 65", long4, set32(kCbFixAt, 65), header(65));
  add("long file, cbFix 11", long4gap, set32(kCbFixAt, 11), header(11));
  add("long file, cbFix 13", long4gap, set32(kCbFixAt, 13), header(13));
  add("long file, cbFix 15", long4gap, set32(kCbFixAt, 15), header(15));
  add("long file, cbFix 65", long4gap, set32(kCbFixAt, 65), header(65));
  add("long file, cbFix 100", long4gap, set32(kCbFixAt, 100), header(100));
  add("long file, cbFix 107", long4gap, set32(kCbFixAt, 107), header(107));
  add("long file, cbFix 109", long4gap, set32(kCbFixAt, 109), header(109));
  add("long file, cbFix 123", long4gap, set32(kCbFixAt, 123), header(123));
  add("long file, cbFix 125", long4gap, set32(kCbFixAt, 125), header(125));
  // cbSize and offBits fit the 27 bytes, the 40-byte header does not.
  add("long header past the end", long4, [](std::vector<std::uint8_t>& b) {
    b.resize(27);
    Put32(b, kCbSizeAt, 27);
    Put32(b, kOffBitsAt, 26);
  });
  add("cbFix 4 GiB", long4, set32(kCbFixAt, 0xFFFFFFFFu), header(0xFFFFFFFFu));
  add("colour table one byte short", short4, set32(kOffBitsAt, 14 + 12 + 16 * 3 - 1));
  add("long colour table one byte short", long8, set32(kOffBitsAt, 14 + 40 + 256 * 4 - 1));
  add("pel data one byte short", short4, shortenBy(1));
  add("pel data one row short", short4, shortenBy(row4));
  add("long pel data one byte short", long8, shortenBy(1));
  add("0 bits per pel", short4, set16(kShortBitCountAt, 0), depth(0));
  add("2 bits per pel", short4, set16(kShortBitCountAt, 2), depth(2));
  add("64 bits per pel", long4, set16(kLongBitCountAt, 64), depth(64));
  // Deeper pels need longer rows than the file holds.
  add("16 bits per pel in 4-bit rows", short4, set16(kShortBitCountAt, 16));
  add("32 bits per pel in 4-bit rows", long4, set16(kLongBitCountAt, 32));
  add("0 planes", short4, set16(kShortPlanesAt, 0));
  add("2 planes", short4, set16(kShortPlanesAt, 2));
  add("long form 3 planes", long4, set16(kLongPlanesAt, 3));
  add("width 0", short4, set16(kShortCxAt, 0));
  add("height 0", short4, set16(kShortCyAt, 0));
  add("long width 0", long4, set32(kLongCxAt, 0));
  add("long height 0", long4, set32(kLongCyAt, 0));
  add("long height -2^31", long4, set32(kLongCyAt, 0x80000000u), size(9, 0x80000000u));
  add("long width above 65535", long4, set32(kLongCxAt, 0x10009), size(0x10009, 5));
  // The width field is signed: its value is named as the file holds it.
  add("long width -1", long4, set32(kLongCxAt, 0xFFFFFFFFu), size(-1, 5));
  add("long width -2^31", long4, set32(kLongCxAt, 0x80000000u), size(-2147483648, 5));
  add("width 32769", short4, set16(kShortCxAt, 32769), size(32769, 5));
  add("height 65535", short4, set16(kShortCyAt, 65535), size(9, 65535));
  add("top-down, 32769 rows", long4, set32(kLongCyAt, static_cast<std::uint32_t>(-32769)),
      size(9, 32769));
  add("compression 1", long8, set32(kLongCompressionAt, 1),
      compressed("a BMP file with RLE8 compression"));
  add("compression 2", long4, set32(kLongCompressionAt, 2),
      compressed("a BMP file with RLE4 compression"));
  add("compression 3 at 4 bits", long4, set32(kLongCompressionAt, 3),
      compressed("a BMP file with colour masks at 4 bits per pel"));
  add("compression 4", long8, set32(kLongCompressionAt, 4),
      compressed("a BMP file with a JPEG image inside"));
  add("compression 5", long8, set32(kLongCompressionAt, 5),
      compressed("a BMP file with a PNG image inside"));
  // Every byte of ulCompression counts, not only the low one.
  add("compression 0x100", long8, set32(kLongCompressionAt, 0x100),
      compressed("a BMP file with compression 256"));
  add("compression 0x10000", long8, set32(kLongCompressionAt, 0x10000),
      compressed("a BMP file with compression 65536"));
  add("compression 0x1000000", long8, set32(kLongCompressionAt, 0x1000000),
      compressed("a BMP file with compression 16777216"));
  // cbFix 19 covers three bytes of ulCompression; the ones that are there count.
  add("compression cut by cbFix", Encode(SmallImage(4), {.cbFix = 19}),
      set16(kLongCompressionAt, 1), compressed("a BMP file with RLE8 compression"));
  add("compression cut by cbFix, second byte", Encode(SmallImage(4), {.cbFix = 19}),
      set16(kLongCompressionAt, 0x100), compressed("a BMP file with compression 256"));
  // cbFix 35 does not cover all of cclrUsed: the table must be full, and the
  // file holds only the 3 entries that cclrUsed names.
  Image threeColours = SmallImage(8);
  threeColours.palette.resize(3);
  for (auto& pel : threeColours.pels) pel %= 3;
  add("cclrUsed cut by cbFix 35", Encode(threeColours, {.cbFix = 40, .shortTable = true}),
      [](std::vector<std::uint8_t>& b) {
        // The same file with a 35-byte header: five bytes fewer before the table.
        b.erase(b.begin() + 14 + 35, b.begin() + 14 + 40);
        Put32(b, kCbFixAt, 35);
        Put32(b, kOffBitsAt, Get32(b, kOffBitsAt) - 5);
        Put32(b, kCbSizeAt, static_cast<std::uint32_t>(b.size()));
      });
  add(
      "a text file", {},
      [](std::vector<std::uint8_t>& b) {
        const std::string text = "title Not a bitmap\nsheet 1\nline Hello\n";
        b.assign(text.begin(), text.end());
      },
      other("neither a BMP nor a PNG file"));
  const auto starting = [](std::string first) {
    return [first](std::vector<std::uint8_t>& b) {
      b.assign(64, 0);
      std::copy(first.begin(), first.end(), b.begin());
    };
  };
  add("JPEG", {}, starting("\xFF\xD8\xFF\xE0"s), other("a JPEG file"));
  add("GIF", {}, starting("GIF89a"s), other("a GIF file"));
  add("TIFF, little-endian", {}, starting("II*\0"s), other("a TIFF file"));
  add("TIFF, big-endian", {}, starting("MM\0*"s), other("a TIFF file"));
  add("WebP", {}, starting("RIFF\x10\0\0\0WEBPVP8 "s), other("a WebP file"));
  add("RIFF but not WebP", {}, starting("RIFF\x10\0\0\0WAVEfmt "s),
      other("neither a BMP nor a PNG file"));
  add("PNG signature alone", {}, starting("\x89PNG\r\n\x1a\n"s));
  return files;
}

}  // namespace bmpfile
