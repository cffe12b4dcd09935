// SPDX-License-Identifier: MIT
// PNG page bitmaps through libpng. libpng reports errors by a long jump, so
// every call that may fail runs in a function of its own that holds no
// object with a destructor; what they share lives in one session record in
// the caller's frame.
#include "canvas/page_bitmap_png.h"

#include <png.h>

#include <algorithm>
#include <array>
#include <csetjmp>
#include <optional>

#include "canvas/canvas.h"
#include "canvas/over_white.h"
#include "canvas/page_bitmap_forms.h"

namespace {

// Deflate makes at most 1032 bytes of 1 (a match of 258 bytes in two bits),
// so a file shorter than its rows over this cannot hold them: it is refused
// before the rows are made room for.
constexpr std::uint64_t kDeflateRatio = 1032;

// No chunk the decoder needs (the palette, the transparency) is longer;
// libpng refuses to make room for a longer one.
constexpr png_alloc_size_t kLongestKeptChunk = png_alloc_size_t{64} * 1024;
// At most this many ancillary chunks are looked at.
constexpr png_uint_32 kMostAncillaryChunks = 64;

// Chunks of no use to a page: texts (zTXt and iTXt ones inflate to many times
// their length), colour profiles, suggested palettes, Exif data. Skipped
// unread, as every chunk libpng does not know is.
constexpr png_byte kSkippedChunks[] = {'t', 'E', 'X', 't', '\0', 'z', 'T', 'X', 't', '\0',
                                       'i', 'T', 'X', 't', '\0', 'i', 'C', 'C', 'P', '\0',
                                       's', 'P', 'L', 'T', '\0', 'e', 'X', 'I', 'f', '\0'};

// The page shows a bitmap's lower-left part, at most the canvas: only those
// rows and columns are kept. The rows come from the top down, one at a
// time, so nothing holds the rows above them.
constexpr png_uint_32 kKeptColumns = kCanvasWidth;
constexpr png_uint_32 kKeptRows = kCanvasHeight;

struct PngSession {
  PageBitmapBytes* bytes = nullptr;
  std::uint64_t at = 0;  // the next byte libpng reads
  std::uint64_t length = 0;
  std::optional<PageBitmapError> readFailure;
  png_structp png = nullptr;
  png_infop info = nullptr;

  // From the header.
  png_uint_32 width = 0;
  png_uint_32 height = 0;
  png_size_t fileRowBytes = 0;  // a row as the file stores it
  int colourType = 0;
  bool alpha = false;  // rows of four bytes to lay over white
  // A palette image's colours, already over white.
  std::array<std::uint32_t, 256> palette{};
  int paletteSize = 0;
  png_size_t rowBytes = 0;
  int passes = 1;

  ~PngSession() { png_destroy_read_struct(&png, &info, nullptr); }

  bool Fill(png_bytep out, png_size_t count) {
    if (at > length || count > length - at) {
      readFailure = PageBitmapError{"file truncated"};
      return false;
    }
    readFailure = bytes->Read(at, {out, count});
    if (readFailure) return false;
    at += count;
    return true;
  }
};

void ReadData(png_structp png, png_bytep out, png_size_t count) {
  if (!static_cast<PngSession*>(png_get_io_ptr(png))->Fill(out, count)) png_error(png, "read");
}

[[noreturn]] void OnError(png_structp png, png_const_charp) { png_longjmp(png, 1); }
void OnWarning(png_structp, png_const_charp) {}

bool ReadHeader(PngSession& s) {
  if (setjmp(png_jmpbuf(s.png))) return false;
  png_set_read_fn(s.png, &s, ReadData);
  // The layer's own bounds are checked once the header is in.
  png_set_user_limits(s.png, 0x7FFFFFFF, 0x7FFFFFFF);
  png_set_chunk_malloc_max(s.png, kLongestKeptChunk);
  png_set_chunk_cache_max(s.png, kMostAncillaryChunks);
  png_set_keep_unknown_chunks(s.png, PNG_HANDLE_CHUNK_NEVER, nullptr, 0);
  png_set_keep_unknown_chunks(s.png, PNG_HANDLE_CHUNK_NEVER, kSkippedChunks,
                              static_cast<int>(sizeof kSkippedChunks / 5));
  png_read_info(s.png, s.info);
  s.width = png_get_image_width(s.png, s.info);
  s.height = png_get_image_height(s.png, s.info);
  s.colourType = png_get_color_type(s.png, s.info);
  s.fileRowBytes = png_get_rowbytes(s.png, s.info);
  return true;
}

// Sets the transforms: palette indices one a byte; everything else 8-bit
// blue, green, red (and alpha where the file has any).
bool PrepareRows(PngSession& s) {
  if (setjmp(png_jmpbuf(s.png))) return false;
  const bool hasTransparency = png_get_valid(s.png, s.info, PNG_INFO_tRNS) != 0;
  if (s.colourType == PNG_COLOR_TYPE_PALETTE) {
    png_set_packing(s.png);
    png_colorp colours = nullptr;
    int count = 0;
    png_get_PLTE(s.png, s.info, &colours, &count);
    png_bytep opacity = nullptr;
    int opaque = 0;
    if (hasTransparency) png_get_tRNS(s.png, s.info, &opacity, &opaque, nullptr);
    s.paletteSize = count < 256 ? count : 256;
    for (int i = 0; i < s.paletteSize; ++i) {
      const unsigned a = i < opaque ? opacity[i] : 255;
      s.palette[static_cast<std::size_t>(i)] = std::uint32_t{OverWhite(colours[i].red, a)} << 16 |
                                               std::uint32_t{OverWhite(colours[i].green, a)} << 8 |
                                               OverWhite(colours[i].blue, a);
    }
  } else {
    png_set_expand(s.png);
    png_set_scale_16(s.png);
    png_set_gray_to_rgb(s.png);
    png_set_bgr(s.png);
    s.alpha = (s.colourType & PNG_COLOR_MASK_ALPHA) != 0 || hasTransparency;
  }
  s.passes = png_set_interlace_handling(s.png);
  png_read_update_info(s.png, s.info);
  s.rowBytes = png_get_rowbytes(s.png, s.info);
  return true;
}

// Reads the rows of every pass: those from firstKept on into kept, one
// after the other, the others into scratch. An interlaced file's later
// passes fill in the rows its earlier ones began, so kept rows stay.
bool ReadRows(PngSession& s, png_uint_32 firstKept, png_bytep kept, png_bytep scratch) {
  if (setjmp(png_jmpbuf(s.png))) return false;
  for (int pass = 0; pass < s.passes; ++pass)
    for (png_uint_32 y = 0; y < s.height; ++y)
      png_read_row(s.png, y >= firstKept ? kept + (y - firstKept) * s.rowBytes : scratch, nullptr);
  return true;
}

PageBitmapError Damaged(const PngSession& s) {
  if (s.readFailure && s.readFailure->systemError != 0) return *s.readFailure;
  return PageBitmapError{"damaged PNG file"};
}

}  // namespace

std::variant<BitmapImage, PageBitmapError> DecodePngPageBitmap(PageBitmapBytes& bytes,
                                                               std::uint64_t fileLength,
                                                               PageBitmapPelBudget* budget) {
  PngSession s;
  s.bytes = &bytes;
  s.length = fileLength;
  s.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, OnError, OnWarning);
  if (s.png != nullptr) s.info = png_create_info_struct(s.png);
  if (s.info == nullptr) return PageBitmapError{"out of memory"};
  if (!ReadHeader(s)) return Damaged(s);
  if (!BitmapShapeFits(s.width, s.height, 24)) return TooLarge(s.width, s.height);
  // Each row starts with its filter byte.
  if ((std::uint64_t{s.fileRowBytes} + 1) * s.height > fileLength * kDeflateRatio)
    return PageBitmapError{"PNG file too short for its rows"};
  if (auto over = SpendPels(budget, s.width, s.height)) return *over;
  if (!PrepareRows(s)) return Damaged(s);

  BitmapImage image;
  image.width = s.width < kKeptColumns ? s.width : kKeptColumns;
  image.height = s.height < kKeptRows ? s.height : kKeptRows;
  image.bitCount = s.colourType == PNG_COLOR_TYPE_PALETTE ? 8 : 24;
  const std::size_t pelBytes = image.bitCount == 8 ? 1 : s.alpha ? 4 : 3;
  if (s.rowBytes != std::size_t{s.width} * pelBytes) return Damaged(s);
  image.palette.assign(s.palette.begin(), s.palette.begin() + s.paletteSize);

  // The kept rows whole as libpng gives them, from the top down.
  std::vector<std::uint8_t> kept(s.rowBytes * image.height);
  std::vector<std::uint8_t> scratch(s.rowBytes);
  if (!ReadRows(s, s.height - image.height, kept.data(), scratch.data())) return Damaged(s);

  // Their left part from the bottom up, rows with alpha laid over white.
  const std::size_t stride = BitmapRowBytes(image.width, image.bitCount);
  image.rows.assign(stride * image.height, 0);
  for (png_uint_32 y = 0; y < image.height; ++y) {
    const std::uint8_t* in = kept.data() + y * s.rowBytes;
    std::uint8_t* out = image.rows.data() + (image.height - 1 - y) * stride;
    if (!s.alpha) {
      std::copy_n(in, std::size_t{image.width} * pelBytes, out);
      continue;
    }
    for (png_uint_32 x = 0; x < image.width; ++x, in += 4, out += 3) {
      out[0] = OverWhite(in[0], in[3]);
      out[1] = OverWhite(in[1], in[3]);
      out[2] = OverWhite(in[2], in[3]);
    }
  }
  return image;
}
