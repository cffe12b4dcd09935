// SPDX-License-Identifier: MIT
// Fuzzes the page bitmap decoder on raw bytes: DecodePageBitmap, the same
// composition the loader runs on a file (format, headers, masks, colour
// table, rows; BMP and PNG), here over the bytes in memory. Every file it
// accepts must also make a bitmap of the same size in a memory presentation
// space, since the loader hands the decoded image on to the layer.
#include <cstdint>
#include <cstdlib>
#include <span>
#include <variant>

#include "platform/pm_gpi.h"
#include "canvas/page_bitmap.h"

namespace {

// Each run's bitmap is deleted again, and the next takes its place in the
// layer's table, so memory stays the same from run to run. A bitmap is made
// of an image of at most kMaxPelsPerInput pels, so that a run stays short;
// decoding is fuzzed for every size.
constexpr std::uint64_t kMaxPelsPerInput = std::uint64_t{1} << 16;

HPS MemoryPresentationSpace() {
  const HDC dc = DevOpenDC(0, OD_MEMORY, "*", 0, nullptr, 0);
  const SIZEL size{0, 0};
  return GpiCreatePS(0, dc, &size, PU_PELS | GPIT_MICRO | GPIA_ASSOC);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const HPS ps = MemoryPresentationSpace();

  const std::span<const std::uint8_t> bytes(data, size);
  const auto decoded = DecodePageBitmap(bytes, size);
  const auto* image = std::get_if<BitmapImage>(&decoded);
  if (image == nullptr) return 0;

  const std::uint64_t pels = std::uint64_t{image->width} * image->height;
  if (pels > kMaxPelsPerInput) return 0;

  const HBITMAP bitmap = GpiCreateBitmapFromImage(ps, *image);
  if (bitmap == 0) std::abort();  // the decoder took a file the layer refuses
  GpiSetBitmap(ps, bitmap);
  SIZEL made{};
  if (!GpiQueryBitmapSize(ps, &made) || made.cx != LONG(image->width) ||
      made.cy != LONG(image->height))
    std::abort();
  GpiSetBitmap(ps, 0);
  if (!GpiDeleteBitmap(bitmap)) std::abort();
  return 0;
}
