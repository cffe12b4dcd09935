// SPDX-License-Identifier: MIT
// Names of the files the decoder refuses although they are whole.
#include "canvas/page_bitmap_forms.h"

#include <algorithm>
#include <string>
#include <string_view>

namespace {

using namespace std::string_view_literals;

constexpr std::string_view kPngSignature = "\x89PNG\r\n\x1a\n"sv;
constexpr char kUseBmpOrPng[] = "use a BMP or PNG file";

// A format told by its first bytes: mark at offset 0 and, where given,
// second at secondAt.
struct Signature {
  // Empty for the formats whose first four bytes vary from file to file; only second then tells
  // them.
  std::string_view mark;
  std::size_t secondAt;
  std::string_view second;
  // Serves as both the reason and the form of the error, so it must read well as "a ... file" on
  // its own.
  const char* form;
};

// The sv suffix is needed because several marks hold zero bytes: "II*\0"sv is four bytes long,
// while a plain literal turned into a string_view would stop at the first zero and match on "II*"
// alone. For WebP, the four bytes between RIFF and WEBP are a length that differs by file, so they
// are left unchecked.
constexpr Signature kSignatures[] = {
    {"\xFF\xD8\xFF"sv, 0, {}, "a JPEG file"},
    {"GIF87a"sv, 0, {}, "a GIF file"},
    {"GIF89a"sv, 0, {}, "a GIF file"},
    {"II*\0"sv, 0, {}, "a TIFF file"},
    {"MM\0*"sv, 0, {}, "a TIFF file"},
    {"RIFF"sv, 8, "WEBP"sv, "a WebP file"},
    {"\0\0\0\x0CjP  \r\n\x87\n"sv, 0, {}, "a JPEG 2000 file"},
    {"\xFF\x4F\xFF\x51"sv, 0, {}, "a JPEG 2000 file"},
    {"\xFF\x0A"sv, 0, {}, "a JPEG XL file"},
    {"\0\0\0\x0CJXL \r\n\x87\n"sv, 0, {}, "a JPEG XL file"},
    {{}, 4, "ftypavif"sv, "an AVIF file"},
    {{}, 4, "ftypheic"sv, "a HEIF file"},
    {{}, 4, "ftypmif1"sv, "a HEIF file"},
    {"qoif"sv, 0, {}, "a QOI file"},
    {"8BPS"sv, 0, {}, "a Photoshop file"},
    {"gimp xcf"sv, 0, {}, "a GIMP file"},
    {"%PDF-"sv, 0, {}, "a PDF file"},
    {"<svg"sv, 0, {}, "an SVG file"},
    {"\0\0\1\0"sv, 0, {}, "a Windows icon file"},
};

// The length is tested first, so a head too short for the mark gives false and is not read past
// its end: WEBP at 8 needs 12 bytes. An empty mark at 0 matches any head, even an empty one, which
// is how a table row without a mark or a second passes that half of the test. The cast matters
// where char is signed: there '\xFF' would be -1 and would not equal the byte 255.
bool HasAt(std::span<const std::uint8_t> head, std::size_t at, std::string_view mark) {
  return head.size() >= at + mark.size() &&
         std::equal(mark.begin(), mark.end(), head.begin() + static_cast<std::ptrdiff_t>(at),
                    [](char m, std::uint8_t b) { return static_cast<std::uint8_t>(m) == b; });
}

// Fills form and remedy as well as reason, which marks the file as whole but of no use here;
// systemError stays 0.
PageBitmapError Unusable(std::string reason, std::string form, std::string remedy) {
  return PageBitmapError(std::move(reason), std::move(form), std::move(remedy));
}

// The name of a compression value, as the header's family uses it: the
// OS/2 forms have Huffman and RLE24 where Windows has bit fields and JPEG.
std::string CompressionName(const BitmapInfoHeader& info) {
  // The family is told by where the header keeps its masks, not by its length. It changes the
  // names of 3 and 4 only; the other values read alike in both.
  const bool windows = info.maskPlace != MaskPlace::kNone;
  switch (info.compression) {
    case 1: return "RLE8 compression";
    case 2: return "RLE4 compression";
    // The depth is part of the name, since masks are refused for the depth they come with: 3 in a
    // 24-bit Windows file gives "colour masks at 24 bits per pel".
    case 3:
      return windows ? "colour masks at " + std::to_string(info.bitCount) + " bits per pel"
                     : "Huffman compression";
    case 4: return windows ? "a JPEG image inside" : "RLE24 compression";
    case 5: return "a PNG image inside";
    case 6: return "colour and alpha masks at " + std::to_string(info.bitCount) + " bits per pel";
    case 11:
    case 12:
    case 13: return "CMYK colours";
    // An unknown value is shown as its number, so 9 gives "compression 9".
    default: return "compression " + std::to_string(info.compression);
  }
}

}  // namespace

bool IsPngSignature(std::span<const std::uint8_t> head) { return HasAt(head, 0, kPngSignature); }

bool IsBmpSignature(std::span<const std::uint8_t> head) { return HasAt(head, 0, "BM"); }

std::optional<PageBitmapError> OtherImageFormat(std::span<const std::uint8_t> head) {
  // The first row whose two marks both match decides.
  for (const Signature& s : kSignatures)
    if (HasAt(head, 0, s.mark) && HasAt(head, s.secondAt, s.second))
      return Unusable(s.form, s.form, kUseBmpOrPng);
  return std::nullopt;
}

PageBitmapError EmptyFile() { return Unusable("empty file", "an empty file", kUseBmpOrPng); }

PageBitmapError NeitherBmpNorPng() {
  return Unusable("not a BMP or PNG file", "neither a BMP nor a PNG file", kUseBmpOrPng);
}

PageBitmapError UnknownInfoHeader(std::uint32_t cbFix) {
  return Unusable("unknown info header length",
                  "a BMP file with an info header of " + std::to_string(cbFix) + " bytes",
                  "use a BMP file with an info header of 12, 16 to 64, 108 or 124 bytes, or a "
                  "PNG file");
}

PageBitmapError UnsupportedDepth(std::uint16_t bitCount) {
  return Unusable("unsupported bits per pel",
                  "a BMP file of " + std::to_string(bitCount) + " bits per pel",
                  "use 1, 4, 8, 16, 24 or 32 bits per pel, or a PNG file");
}

// Takes the whole header because the name depends on the mask place and the depth as well as on
// the compression value.
PageBitmapError CompressedBmp(const BitmapInfoHeader& info) {
  return Unusable("compressed pel data", "a BMP file with " + CompressionName(info),
                  "use an uncompressed BMP or a PNG file");
}

// The message gives this bitmap's size and the whole allowance, not what was left of it, so the
// size named can be well below the limit named.
PageBitmapError TooManyPelsInALoad(std::uint64_t width, std::uint64_t height) {
  return Unusable("too many page bitmap pels in one file",
                  "a bitmap of " + std::to_string(width) + " by " + std::to_string(height) +
                      " pels past the " + std::to_string(kPageBitmapPelsPerLoad) +
                      " pels that the page bitmaps of one file may have in all",
                  "use smaller page bitmaps or fewer page entries");
}

PageBitmapError TooLarge(std::int64_t width, std::int64_t height) {
  return Unusable(
      "bitmap too large",
      "a bitmap of " + std::to_string(width) + " by " + std::to_string(height) + " pels",
      "use at most " + std::to_string(kMaxBitmapSide) + " pels a side and " +
          std::to_string(kMaxBitmapPels) + " pels in all");
}
