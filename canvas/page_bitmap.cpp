// The page bitmap decoder: finds the parts of a bitmap file from its
// headers, refuses every file whose fields do not fit together, the layer's
// bounds or the bytes, and takes out the colour table and the pel rows.
#include "canvas/page_bitmap.h"

#include <algorithm>
#include <array>

namespace {

// Offsets of the fields in the file.
constexpr std::size_t kFileHeaderLength = 14;
constexpr std::size_t kMinimumFileLength = 26;
constexpr std::size_t kCbSizeAt = 2;
constexpr std::size_t kOffBitsAt = 10;
constexpr std::size_t kCbFixAt = 14;

// The 12-byte info header of the 1.x form.
constexpr std::uint32_t kShortInfoLength = 12;
constexpr std::size_t kShortCxAt = 18;
constexpr std::size_t kShortCyAt = 20;
constexpr std::size_t kShortPlanesAt = 22;
constexpr std::size_t kShortBitCountAt = 24;

// The longer info header: cbFix 16 to 64; fields past cbFix count as 0.
constexpr std::uint32_t kLongInfoMinimum = 16;
constexpr std::uint32_t kLongInfoMaximum = 64;
static_assert(kFileHeaderLength + kLongInfoMaximum == kPageBitmapHeadBytes);
constexpr std::size_t kLongCxAt = 18;
constexpr std::size_t kLongCyAt = 22;
constexpr std::size_t kLongPlanesAt = 26;
constexpr std::size_t kLongBitCountAt = 28;
constexpr std::uint32_t kCompressionOffset = 16;  // within the info header
constexpr std::uint32_t kColoursUsedOffset = 32;

struct Depth {
  std::uint16_t bitCount;
  std::uint32_t colours;  // entries of a full colour table
};
constexpr std::array<Depth, 4> kDepths{{{1, 2}, {4, 16}, {8, 256}, {24, 0}}};

std::uint16_t Read16(std::span<const std::uint8_t> bytes, std::size_t at) {
  return static_cast<std::uint16_t>(bytes[at] | bytes[at + 1] << 8);
}

std::uint32_t Read32(std::span<const std::uint8_t> bytes, std::size_t at) {
  return static_cast<std::uint32_t>(bytes[at]) | static_cast<std::uint32_t>(bytes[at + 1]) << 8 |
         static_cast<std::uint32_t>(bytes[at + 2]) << 16 |
         static_cast<std::uint32_t>(bytes[at + 3]) << 24;
}

PageBitmapError Fail(const char* reason) { return PageBitmapError{reason}; }

// The size fields as the info header gives them, widened.
struct InfoFields {
  std::uint64_t cx = 0;
  std::uint64_t cy = 0;
  std::uint16_t planes = 0;
  std::uint16_t bitCount = 0;
  std::uint32_t compression = 0;
  std::uint32_t coloursUsed = 0;
};

// Reads the info header; the caller has made sure that cbFix bytes from
// offset 14 lie inside bytes.
InfoFields ReadInfo(std::span<const std::uint8_t> bytes, std::uint32_t cbFix) {
  InfoFields info;
  if (cbFix == kShortInfoLength) {
    info.cx = Read16(bytes, kShortCxAt);
    info.cy = Read16(bytes, kShortCyAt);
    info.planes = Read16(bytes, kShortPlanesAt);
    info.bitCount = Read16(bytes, kShortBitCountAt);
    return info;
  }
  info.cx = Read32(bytes, kLongCxAt);
  info.cy = Read32(bytes, kLongCyAt);
  info.planes = Read16(bytes, kLongPlanesAt);
  info.bitCount = Read16(bytes, kLongBitCountAt);
  // The bytes of ulCompression that cbFix covers, the rest as 0: any
  // non-zero byte means compressed pels.
  for (std::uint32_t at = kCompressionOffset; at < kCompressionOffset + 4 && at < cbFix; ++at)
    info.compression |= static_cast<std::uint32_t>(bytes[kCbFixAt + at])
                        << 8 * (at - kCompressionOffset);
  // cclrUsed counts only when cbFix covers all of it; otherwise the table
  // is full.
  if (cbFix >= kColoursUsedOffset + 4)
    info.coloursUsed = Read32(bytes, kCbFixAt + kColoursUsedOffset);
  return info;
}

const Depth* FindDepth(std::uint16_t bitCount) {
  const auto found = std::find_if(kDepths.begin(), kDepths.end(),
                                  [bitCount](const Depth& d) { return d.bitCount == bitCount; });
  return found == kDepths.end() ? nullptr : &*found;
}

}  // namespace

std::variant<PageBitmapLayout, PageBitmapError> ReadPageBitmapLayout(
    std::span<const std::uint8_t> head, std::uint64_t fileLength) {
  if (fileLength < kMinimumFileLength || head.size() < kMinimumFileLength)
    return Fail("file shorter than its headers");

  const std::uint32_t cbSize = Read32(head, kCbSizeAt);
  const std::uint32_t offBits = Read32(head, kOffBitsAt);
  const std::uint32_t cbFix = Read32(head, kCbFixAt);

  if (cbFix != kShortInfoLength && (cbFix < kLongInfoMinimum || cbFix > kLongInfoMaximum))
    return Fail("unknown info header length");
  const std::uint64_t tableStart = kFileHeaderLength + std::uint64_t{cbFix};
  if (offBits < tableStart) return Fail("pel data starts inside the headers");
  if (cbSize <= offBits) return Fail("no pel data before the end given in the header");
  if (cbSize > fileLength) return Fail("file shorter than the length in its header");
  // The info header lies below offBits, so inside a file of this length;
  // head holds it unless the caller gave fewer bytes than the file has.
  if (tableStart > head.size()) return Fail("file truncated");

  const InfoFields info = ReadInfo(head, cbFix);
  if (info.planes != 1) return Fail("planes other than 1");
  const Depth* depth = FindDepth(info.bitCount);
  if (depth == nullptr) return Fail("unsupported bits per pel");
  if (info.compression != 0) return Fail("compressed pel data");
  if (info.cx == 0 || info.cy == 0) return Fail("empty bitmap");
  // A negative height of the long form (rows from the top down) reads as
  // 2^31 or more here and fails the bound as well.
  if (!BitmapShapeFits(info.cx, info.cy, info.bitCount)) return Fail("bitmap too large");

  std::uint64_t colours = depth->colours;
  if (colours != 0 && info.coloursUsed != 0)
    colours = std::min<std::uint64_t>(colours, info.coloursUsed);
  const std::uint32_t entryLength = cbFix == kShortInfoLength ? 3 : 4;
  if (tableStart + colours * entryLength > offBits)
    return Fail("colour table runs into the pel data");

  const std::uint64_t rowsLength = BitmapRowBytes(info.cx, info.bitCount) * info.cy;
  if (rowsLength > std::uint64_t{cbSize} - offBits) return Fail("pel data too short");

  PageBitmapLayout layout;
  layout.width = static_cast<std::uint32_t>(info.cx);
  layout.height = static_cast<std::uint32_t>(info.cy);
  layout.bitCount = info.bitCount;
  layout.tableAt = tableStart;
  layout.colours = static_cast<std::uint32_t>(colours);
  layout.entryLength = entryLength;
  layout.rowsAt = offBits;
  layout.rowsLength = rowsLength;
  layout.cbSize = cbSize;
  return layout;
}

BitmapImage AssemblePageBitmap(const PageBitmapLayout& layout, std::span<const std::uint8_t> table,
                               std::vector<std::uint8_t> rows) {
  BitmapImage image;
  image.width = layout.width;
  image.height = layout.height;
  image.bitCount = layout.bitCount;
  const std::size_t entries = std::min<std::size_t>(layout.colours, table.size() / layout.entryLength);
  image.palette.resize(entries);
  for (std::size_t i = 0; i < entries; ++i) {
    const std::uint8_t* entry = table.data() + i * layout.entryLength;
    image.palette[i] = std::uint32_t{entry[2]} << 16 | std::uint32_t{entry[1]} << 8 | entry[0];
  }
  image.rows = std::move(rows);
  return image;
}

std::variant<BitmapImage, PageBitmapError> DecodePageBitmap(std::span<const std::uint8_t> bytes,
                                                            std::uint64_t fileLength) {
  const auto found =
      ReadPageBitmapLayout(bytes.first(std::min(bytes.size(), kPageBitmapHeadBytes)), fileLength);
  if (const auto* failure = std::get_if<PageBitmapError>(&found)) return *failure;
  const PageBitmapLayout& layout = std::get<PageBitmapLayout>(found);
  if (layout.cbSize > bytes.size()) return Fail("file truncated");
  // Every byte below cbSize lies inside bytes, and the table and the rows lie
  // below cbSize.
  const auto rows = bytes.subspan(layout.rowsAt, layout.rowsLength);
  return AssemblePageBitmap(layout, bytes.subspan(layout.tableAt, layout.TableLength()),
                            std::vector<std::uint8_t>(rows.begin(), rows.end()));
}
