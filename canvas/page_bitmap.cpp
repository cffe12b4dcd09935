// SPDX-License-Identifier: MIT
// The page bitmap decoder: tells a PNG from a BMP file and names the files
// it cannot use; for a BMP file finds the parts from its headers, refuses
// every file whose fields do not fit together, the layer's bounds or the
// bytes, and only then takes out the masks, the colour table and the rows.
#include "canvas/page_bitmap.h"

#include <algorithm>

#include "canvas/page_bitmap_forms.h"
#include "canvas/page_bitmap_png.h"

namespace {

// Offsets of the fields in the file.
constexpr std::size_t kFileHeaderLength = 14;
constexpr std::size_t kMinimumFileLength = 26;
constexpr std::size_t kCbSizeAt = 2;
constexpr std::size_t kOffBitsAt = 10;
constexpr std::size_t kCbFixAt = 14;

// The masks of 16 and 32-bit pels when the header gives none: 5 bits each
// of red, green and blue, or a byte each. The high byte of 32-bit pels is
// alpha for the tools that write it there, and unused (all 0) for the rest.
constexpr std::array<std::uint32_t, 4> kDefault16Masks{0x7C00, 0x03E0, 0x001F, 0};
constexpr std::array<std::uint32_t, 4> kDefault32Masks{0xFF0000, 0x00FF00, 0x0000FF, 0xFF000000};

PageBitmapError Fail(const char* reason) { return PageBitmapError{reason}; }

// Entries of a full colour table at this depth; 0 past 8 bits.
std::uint32_t FullTable(std::uint16_t bitCount) {
  return bitCount <= 8 ? std::uint32_t{1} << bitCount : 0;
}

bool KnownDepth(std::uint16_t bitCount) {
  return bitCount == 1 || bitCount == 4 || bitCount == 8 || bitCount == 16 || bitCount == 24 ||
         bitCount == 32;
}

// Whether the pels are plain rows the decoder reads: uncompressed, or 16 and
// 32-bit pels with masks where the header's form keeps them.
bool Readable(const BitmapInfoHeader& info) {
  if (info.compression == kBitmapUncompressed) return true;
  const bool masked = info.bitCount == 16 || info.bitCount == 32;
  if (!masked || info.maskPlace == MaskPlace::kNone) return false;
  if (info.compression == kBitmapBitFields) return true;
  // Four masks: after the 40-byte form, or in the forms that hold an alpha mask.
  return info.compression == kBitmapAlphaBitFields &&
         (info.maskPlace == MaskPlace::kAfterHeader || info.masksHeld == 4);
}

// Whether a mask is one run of set bits (or none).
bool IsRun(std::uint32_t mask) {
  if (mask == 0) return true;
  const std::uint32_t low = mask & (0u - mask);
  return ((mask + low) & mask) == 0;
}

// The masks of a readable 16 or 32-bit file, or where to read them; the
// alpha mask counts only in the forms that say it is there.
void PlaceMasks(const BitmapInfoHeader& info, std::uint64_t tableStart, PageBitmapLayout& layout) {
  if (info.compression == kBitmapUncompressed) {
    layout.masks = info.bitCount == 16 ? kDefault16Masks : kDefault32Masks;
    return;
  }
  const bool alpha = info.compression == kBitmapAlphaBitFields || info.masksHeld == 4;
  if (info.maskPlace == MaskPlace::kAfterHeader) {
    layout.masksAt = tableStart;
    layout.maskCount = info.compression == kBitmapAlphaBitFields ? 4 : 3;
    return;
  }
  layout.masks = info.masks;
  if (!alpha) layout.masks[3] = 0;
}

class MemoryBytes final : public PageBitmapBytes {
 public:
  explicit MemoryBytes(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}
  std::optional<PageBitmapError> Read(std::uint64_t at, std::span<std::uint8_t> into) override {
    if (at > bytes_.size() || into.size() > bytes_.size() - at) return Fail("file truncated");
    std::copy_n(bytes_.begin() + static_cast<std::ptrdiff_t>(at), into.size(), into.begin());
    return std::nullopt;
  }

 private:
  std::span<const std::uint8_t> bytes_;
};

std::optional<PageBitmapError> ReadInto(PageBitmapBytes& bytes, std::uint64_t at,
                                        std::uint64_t length, std::vector<std::uint8_t>& out) {
  out.resize(static_cast<std::size_t>(length));
  return bytes.Read(at, out);
}

// The rest of a BMP file once its headers are checked.
std::variant<BitmapImage, PageBitmapError> DecodeBmp(PageBitmapBytes& bytes,
                                                     PageBitmapLayout layout,
                                                     PageBitmapPelBudget* budget) {
  if (auto over = SpendPels(budget, layout.width, layout.height)) return *over;
  std::vector<std::uint8_t> masks;
  if (layout.masksAt != 0) {
    if (auto failure = ReadInto(bytes, layout.masksAt, std::uint64_t{4} * layout.maskCount, masks))
      return *failure;
    for (std::uint32_t i = 0; i < layout.maskCount; ++i)
      layout.masks[i] = ReadBitmapField32(masks, std::size_t{4} * i);
  }
  for (const std::uint32_t mask : layout.masks)
    if (!IsRun(mask)) return Fail("colour masks that are not runs of bits");
  std::vector<std::uint8_t> table;
  if (auto failure = ReadInto(bytes, layout.tableAt, layout.TableLength(), table)) return *failure;
  std::vector<std::uint8_t> rows;
  if (auto failure = ReadInto(bytes, layout.rowsAt, layout.rowsLength, rows)) return *failure;
  return AssemblePageBitmap(layout, table, std::move(rows));
}

}  // namespace

std::variant<PageBitmapLayout, PageBitmapError> ReadPageBitmapLayout(
    std::span<const std::uint8_t> head, std::uint64_t fileLength) {
  if (fileLength < kMinimumFileLength || head.size() < kMinimumFileLength)
    return Fail("file shorter than its headers");

  const std::uint32_t cbSize = ReadBitmapField32(head, kCbSizeAt);
  const std::uint32_t offBits = ReadBitmapField32(head, kOffBitsAt);
  const std::uint32_t cbFix = ReadBitmapField32(head, kCbFixAt);

  if (!IsInfoHeaderLength(cbFix)) return UnknownInfoHeader(cbFix);
  const std::uint64_t tableStart = kFileHeaderLength + std::uint64_t{cbFix};
  if (offBits < tableStart) return Fail("pel data starts inside the headers");
  if (cbSize <= offBits) return Fail("no pel data before the end given in the header");
  if (cbSize > fileLength) return Fail("file shorter than the length in its header");
  // The info header lies below offBits, so inside a file of this length;
  // head holds it unless the caller gave fewer bytes than the file has.
  if (tableStart > head.size()) return Fail("file truncated");

  const std::optional<BitmapInfoHeader> read = ReadBitmapInfoHeader(head.subspan(kCbFixAt));
  if (!read) return Fail("file truncated");
  const BitmapInfoHeader& info = *read;
  if (info.planes != 1) return Fail("planes other than 1");
  if (!KnownDepth(info.bitCount)) return UnsupportedDepth(info.bitCount);
  if (!Readable(info)) return CompressedBmp(info);
  if (info.width == 0 || info.height == 0) return Fail("empty bitmap");
  // Deeper pels are made 24-bit ones; the bound is the same.
  // The 32-bit width field is signed (a 16-bit one never reaches its top
  // bit): the message shows what the file says, -1 and not 4294967295.
  if (!BitmapShapeFits(info.width, info.height, 24))
    return TooLarge(static_cast<std::int32_t>(info.width), info.height);

  PageBitmapLayout layout;
  std::uint64_t tableAt = tableStart;
  if (info.bitCount == 16 || info.bitCount == 32) {
    PlaceMasks(info, tableStart, layout);
    tableAt += 4 * std::uint64_t{layout.maskCount};
    if (tableAt > offBits) return Fail("colour masks run into the pel data");
  }
  std::uint64_t colours = FullTable(info.bitCount);
  if (colours != 0 && info.coloursUsed != 0)
    colours = std::min<std::uint64_t>(colours, info.coloursUsed);
  if (tableAt + colours * info.EntryLength() > offBits)
    return Fail("colour table runs into the pel data");

  const std::uint64_t rowsLength = BitmapRowBytes(info.width, info.bitCount) * info.height;
  if (rowsLength > std::uint64_t{cbSize} - offBits) return Fail("pel data too short");

  layout.width = info.width;
  layout.height = info.height;
  layout.topDown = info.topDown;
  layout.bitCount = info.bitCount;
  layout.tableAt = tableAt;
  layout.colours = static_cast<std::uint32_t>(colours);
  layout.entryLength = info.EntryLength();
  layout.rowsAt = offBits;
  layout.rowsLength = rowsLength;
  layout.cbSize = cbSize;
  return layout;
}

std::optional<PageBitmapError> SpendPels(PageBitmapPelBudget* budget, std::uint64_t width,
                                         std::uint64_t height) {
  if (budget == nullptr) return std::nullopt;
  const std::uint64_t pels = width * height;
  if (pels > budget->left) return TooManyPelsInALoad(width, height);
  budget->left -= pels;
  return std::nullopt;
}

std::variant<BitmapImage, PageBitmapError> DecodePageBitmap(PageBitmapBytes& bytes,
                                                            std::uint64_t fileLength,
                                                            PageBitmapPelBudget* budget) {
  if (fileLength == 0) return EmptyFile();
  // The first bytes tell a PNG file; a BMP file's info header is then read
  // as far as its cbFix goes.
  std::vector<std::uint8_t> head;
  if (auto failure =
          ReadInto(bytes, 0, std::min<std::uint64_t>(fileLength, kMinimumFileLength), head))
    return *failure;
  if (IsPngSignature(head)) return DecodePngPageBitmap(bytes, fileLength, budget);
  if (head.size() == kMinimumFileLength) {
    const std::uint32_t cbFix = ReadBitmapField32(head, kCbFixAt);
    const std::uint64_t headers =
        std::min<std::uint64_t>(fileLength, kFileHeaderLength + std::uint64_t{cbFix});
    if (IsInfoHeaderLength(cbFix) && headers > head.size()) {
      std::vector<std::uint8_t> rest;
      if (auto failure = ReadInto(bytes, head.size(), headers - head.size(), rest)) return *failure;
      head.insert(head.end(), rest.begin(), rest.end());
    }
  }

  // Whatever reads as a BMP file is taken, marked "BM" or not, as it always
  // was; only a file that does not is named by its first bytes.
  auto found = ReadPageBitmapLayout(head, fileLength);
  std::variant<BitmapImage, PageBitmapError> decoded =
      std::holds_alternative<PageBitmapLayout>(found)
          ? DecodeBmp(bytes, std::get<PageBitmapLayout>(found), budget)
          : std::move(std::get<PageBitmapError>(found));
  const auto* failure = std::get_if<PageBitmapError>(&decoded);
  if (failure == nullptr || IsBmpSignature(head) || failure->systemError != 0) return decoded;
  if (auto other = OtherImageFormat(head)) return *other;
  return NeitherBmpNorPng();
}

std::variant<BitmapImage, PageBitmapError> DecodePageBitmap(std::span<const std::uint8_t> bytes,
                                                            std::uint64_t fileLength,
                                                            PageBitmapPelBudget* budget) {
  MemoryBytes memory(bytes);
  return DecodePageBitmap(memory, fileLength, budget);
}
