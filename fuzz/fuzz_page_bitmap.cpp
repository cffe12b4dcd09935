// Fuzzes the page bitmap decoder on raw bytes: DecodePageBitmap, the same
// composition the loader runs on a file (format, headers, masks, colour
// table, rows; BMP and PNG), here over the bytes in memory. Every file it
// accepts must also make a bitmap of the same size in a memory presentation
// space, since the loader hands the decoded image on to the layer.
#include <cstdint>
#include <cstdlib>
#include <span>
#include <variant>

#include "platform/pm.h"
#include "canvas/page_bitmap.h"

namespace {

// Bitmaps of the layer live until the program ends, so the run keeps a
// budget: each bitmap at most kMaxPelsPerInput pels, and no more bitmaps
// once kPelBudget pels or kMaxBitmaps bitmaps have been made. Decoding is
// fuzzed throughout.
constexpr std::uint64_t kMaxPelsPerInput = std::uint64_t{1} << 16;
constexpr std::uint64_t kPelBudget = std::uint64_t{1} << 24;
constexpr std::uint64_t kMaxBitmaps = std::uint64_t{1} << 16;

HPS MemoryPresentationSpace() {
  const HDC dc = DevOpenDC(0, OD_MEMORY, "*", 0, nullptr, 0);
  const SIZEL size{0, 0};
  return GpiCreatePS(0, dc, &size, PU_PELS | GPIT_MICRO | GPIA_ASSOC);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const HPS ps = MemoryPresentationSpace();
  static std::uint64_t pelsMade = 0;
  static std::uint64_t bitmapsMade = 0;

  const std::span<const std::uint8_t> bytes(data, size);
  const auto decoded = DecodePageBitmap(bytes, size);
  const auto* image = std::get_if<BitmapImage>(&decoded);
  if (image == nullptr) return 0;

  const std::uint64_t pels = std::uint64_t{image->width} * image->height;
  if (pels > kMaxPelsPerInput || pelsMade + pels > kPelBudget || bitmapsMade == kMaxBitmaps)
    return 0;
  pelsMade += pels;
  ++bitmapsMade;

  const HBITMAP bitmap = GpiCreateBitmapFromImage(ps, *image);
  if (bitmap == 0) std::abort();  // the decoder took a file the layer refuses
  GpiSetBitmap(ps, bitmap);
  SIZEL made{};
  if (!GpiQueryBitmapSize(ps, &made) || made.cx != LONG(image->width) ||
      made.cy != LONG(image->height))
    std::abort();
  return 0;
}
