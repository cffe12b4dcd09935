// SPDX-License-Identifier: MIT
#include "platform/gpi/indexed_blit.h"

#include <algorithm>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace pm {
namespace {

using RowFunction = void (*)(const std::uint8_t* in, std::uint32_t* out, std::int64_t count,
                             const ColourTable16& colours);
// Stores each of `count` pels `scale` times in a row from `out` on.
using ReplicateFunction = void (*)(const std::uint32_t* in, std::int64_t count, std::uint32_t* out,
                                   std::int32_t scale);

void LookUpRow(const std::uint8_t* in, std::uint32_t* out, std::int64_t count,
               const ColourTable16& colours) {
  for (std::int64_t i = 0; i < count; ++i) out[i] = colours[in[i] & 0x0F];
}

// Stores the pel `scale` times from `out` on; the usual scales unrolled.
inline void ReplicatePel(std::uint32_t* out, std::uint32_t pel, std::int32_t scale) {
  switch (scale) {
    case 2: out[0] = out[1] = pel; return;
    case 3: out[0] = out[1] = out[2] = pel; return;
    case 4: out[0] = out[1] = out[2] = out[3] = pel; return;
    default: std::fill_n(out, scale, pel);
  }
}

void ReplicateRun(const std::uint32_t* in, std::int64_t count, std::uint32_t* out,
                  std::int32_t scale) {
  for (std::int64_t i = 0; i < count; ++i) ReplicatePel(out + i * scale, in[i], scale);
}

#if defined(__x86_64__)
// The colour table as four tables of sixteen bytes, one for each byte of a
// pel, for looking up sixteen indices at once with a byte shuffle.
using BytePlanes = std::uint8_t[4][16];

void SplitIntoBytePlanes(const ColourTable16& colours, BytePlanes& planes) {
  for (std::size_t i = 0; i < colours.size(); ++i)
    for (std::size_t b = 0; b < 4; ++b)
      planes[b][i] = static_cast<std::uint8_t>(colours[i] >> (8 * b));
}

// Sixteen pels at a time: the table split into its four bytes, each looked
// up for sixteen indices by one byte shuffle, then interleaved into pels.
__attribute__((target("ssse3"))) void ShuffleRow(const std::uint8_t* in, std::uint32_t* out,
                                                 std::int64_t count, const ColourTable16& colours) {
  alignas(16) BytePlanes planes;
  SplitIntoBytePlanes(colours, planes);
  const __m128i plane0 = _mm_load_si128(reinterpret_cast<const __m128i*>(planes[0]));
  const __m128i plane1 = _mm_load_si128(reinterpret_cast<const __m128i*>(planes[1]));
  const __m128i plane2 = _mm_load_si128(reinterpret_cast<const __m128i*>(planes[2]));
  const __m128i plane3 = _mm_load_si128(reinterpret_cast<const __m128i*>(planes[3]));
  const __m128i lowNibbles = _mm_set1_epi8(0x0F);
  std::int64_t i = 0;
  for (; i + 16 <= count; i += 16) {
    const __m128i index =
        _mm_and_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(in + i)), lowNibbles);
    const __m128i b0 = _mm_shuffle_epi8(plane0, index);
    const __m128i b1 = _mm_shuffle_epi8(plane1, index);
    const __m128i b2 = _mm_shuffle_epi8(plane2, index);
    const __m128i b3 = _mm_shuffle_epi8(plane3, index);
    const __m128i low01 = _mm_unpacklo_epi8(b0, b1);
    const __m128i high01 = _mm_unpackhi_epi8(b0, b1);
    const __m128i low23 = _mm_unpacklo_epi8(b2, b3);
    const __m128i high23 = _mm_unpackhi_epi8(b2, b3);
    auto* to = reinterpret_cast<__m128i*>(out + i);
    _mm_storeu_si128(to, _mm_unpacklo_epi16(low01, low23));
    _mm_storeu_si128(to + 1, _mm_unpackhi_epi16(low01, low23));
    _mm_storeu_si128(to + 2, _mm_unpacklo_epi16(high01, high23));
    _mm_storeu_si128(to + 3, _mm_unpackhi_epi16(high01, high23));
  }
  LookUpRow(in + i, out + i, count - i, colours);
}

// Thirty-two pels at a time: as ShuffleRow in each 128-bit half, then the
// halves' quarters put back in pel order.
__attribute__((target("avx2"))) void WideShuffleRow(const std::uint8_t* in, std::uint32_t* out,
                                                    std::int64_t count,
                                                    const ColourTable16& colours) {
  alignas(16) BytePlanes planes;
  SplitIntoBytePlanes(colours, planes);
  __m256i plane[4];
  for (std::size_t b = 0; b < 4; ++b)
    plane[b] =
        _mm256_broadcastsi128_si256(_mm_load_si128(reinterpret_cast<const __m128i*>(planes[b])));
  const __m256i plane0 = plane[0], plane1 = plane[1], plane2 = plane[2], plane3 = plane[3];
  const __m256i lowNibbles = _mm256_set1_epi8(0x0F);
  std::int64_t i = 0;
  for (; i + 32 <= count; i += 32) {
    const __m256i index =
        _mm256_and_si256(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(in + i)), lowNibbles);
    const __m256i b0 = _mm256_shuffle_epi8(plane0, index);
    const __m256i b1 = _mm256_shuffle_epi8(plane1, index);
    const __m256i b2 = _mm256_shuffle_epi8(plane2, index);
    const __m256i b3 = _mm256_shuffle_epi8(plane3, index);
    const __m256i low01 = _mm256_unpacklo_epi8(b0, b1);
    const __m256i high01 = _mm256_unpackhi_epi8(b0, b1);
    const __m256i low23 = _mm256_unpacklo_epi8(b2, b3);
    const __m256i high23 = _mm256_unpackhi_epi8(b2, b3);
    // Each half holds pels 0-3, 4-7, 8-11, 12-15 of its own 16.
    const __m256i q0 = _mm256_unpacklo_epi16(low01, low23);
    const __m256i q1 = _mm256_unpackhi_epi16(low01, low23);
    const __m256i q2 = _mm256_unpacklo_epi16(high01, high23);
    const __m256i q3 = _mm256_unpackhi_epi16(high01, high23);
    auto* to = reinterpret_cast<__m256i*>(out + i);
    _mm256_storeu_si256(to, _mm256_permute2x128_si256(q0, q1, 0x20));
    _mm256_storeu_si256(to + 1, _mm256_permute2x128_si256(q2, q3, 0x20));
    _mm256_storeu_si256(to + 2, _mm256_permute2x128_si256(q0, q1, 0x31));
    _mm256_storeu_si256(to + 3, _mm256_permute2x128_si256(q2, q3, 0x31));
  }
  LookUpRow(in + i, out + i, count - i, colours);
}

// Eight of the pels put in the order's places at `to`.
__attribute__((target("avx2"))) inline void StoreInOrder(std::uint32_t* to, __m256i pels,
                                                         __m256i order) {
  _mm256_storeu_si256(reinterpret_cast<__m256i*>(to), _mm256_permutevar8x32_epi32(pels, order));
}

// Eight pels at a time for scales 2, 3 and 4: each input vector of eight
// gives `scale` output vectors, each gathering its pels by one permutation:
// output pel m of the group is input pel m / scale.
__attribute__((target("avx2"))) void WideReplicateRun(const std::uint32_t* in, std::int64_t count,
                                                      std::uint32_t* out, std::int32_t scale) {
  std::int64_t i = 0;
  if (scale >= 2 && scale <= 4) {
    __m256i orders[4];
    for (std::int32_t k = 0; k < scale; ++k) {
      alignas(32) std::int32_t order[8];
      for (std::int32_t m = 0; m < 8; ++m) order[m] = (8 * k + m) / scale;
      orders[k] = _mm256_load_si256(reinterpret_cast<const __m256i*>(order));
    }
    for (; i + 8 <= count; i += 8) {
      const __m256i pels = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(in + i));
      for (std::int32_t k = 0; k < scale; ++k)
        StoreInOrder(out + scale * i + std::ptrdiff_t{8} * k, pels, orders[k]);
    }
  }
  ReplicateRun(in + i, count - i, out + i * scale, scale);
}
#endif

RowFunction RowFunctionOf(RowKernel kernel) {
#if defined(__x86_64__)
  if (kernel == RowKernel::kShuffle32) return WideShuffleRow;
  if (kernel == RowKernel::kShuffle16) return ShuffleRow;
#endif
  (void)kernel;
  return LookUpRow;
}

ReplicateFunction ReplicateFunctionOf(RowKernel kernel) {
#if defined(__x86_64__)
  if (kernel == RowKernel::kShuffle32) return WideReplicateRun;
#endif
  (void)kernel;
  return ReplicateRun;
}

// A target row: pels [x0, x1) come from source row `row`, source pel
// (x - atX) / scale each.
void BlitRow(const std::uint8_t* row, const ColourTable16& colours, std::int32_t scale,
             RowFunction rowFunction, ReplicateFunction replicate, std::uint32_t* out,
             std::int64_t atX, std::int64_t x0, std::int64_t x1) {
  if (scale == 1) {
    rowFunction(row + (x0 - atX), out + x0, x1 - x0, colours);
    return;
  }
  // The source pels under [x0, x1) are looked up at scale 1, a bounded
  // piece at a time, and each is then stored `scale` times.
  constexpr std::int64_t kPiece = 256;
  std::uint32_t looked[kPiece];
  std::int64_t x = x0;
  while (x < x1) {
    const std::int64_t first = (x - atX) / scale;
    const std::int64_t last = (x1 - 1 - atX) / scale;
    const std::int64_t count = std::min(kPiece, last - first + 1);
    rowFunction(row + first, looked, count, colours);
    // The first and last blocks may be cut; the ones between are whole.
    const std::int64_t firstEnd = std::min(x1, atX + (first + 1) * scale);
    for (; x < firstEnd; ++x) out[x] = looked[0];
    const std::int64_t whole = std::max<std::int64_t>(0, std::min(count - 1, (x1 - x) / scale));
    replicate(looked + 1, whole, out + x, scale);
    x += whole * scale;
    const std::int64_t i = 1 + whole;
    if (i < count)
      for (; x < x1; ++x) out[x] = looked[i];
  }
}

}  // namespace

bool RowKernelAvailable(RowKernel kernel) {
  switch (kernel) {
    case RowKernel::kPlain: return true;
#if defined(__x86_64__)
    case RowKernel::kShuffle16: return __builtin_cpu_supports("ssse3");
    case RowKernel::kShuffle32: return __builtin_cpu_supports("avx2");
#endif
    default: return false;
  }
}

RowKernel FastestRowKernel() {
  static const RowKernel fastest = RowKernelAvailable(RowKernel::kShuffle32) ? RowKernel::kShuffle32
                                   : RowKernelAvailable(RowKernel::kShuffle16)
                                       ? RowKernel::kShuffle16
                                       : RowKernel::kPlain;
  return fastest;
}

void BlitIndexed(const IndexedRows& source, const ColourTable16& colours, std::int32_t scale,
                 const ImageRows& target, std::int32_t atX, std::int32_t atY, const ImageRect& clip,
                 RowKernel kernel) {
  if (!RowKernelAvailable(kernel)) kernel = RowKernel::kPlain;
  const RowFunction rowFunction = RowFunctionOf(kernel);
  const ReplicateFunction replicate = ReplicateFunctionOf(kernel);
  if (!source.pels || !target.pels || scale < 1 || source.width <= 0 || source.height <= 0) return;
  // Everything in 64 bits: the scaled source may reach beyond any int.
  const std::int64_t left = std::max<std::int64_t>({0, clip.x, atX});
  const std::int64_t top = std::max<std::int64_t>({0, clip.y, atY});
  const std::int64_t right =
      std::min<std::int64_t>({target.width, std::int64_t{clip.x} + clip.width,
                              std::int64_t{atX} + std::int64_t{source.width} * scale});
  const std::int64_t bottom =
      std::min<std::int64_t>({target.height, std::int64_t{clip.y} + clip.height,
                              std::int64_t{atY} + std::int64_t{source.height} * scale});
  if (left >= right || top >= bottom) return;
  for (std::int64_t y = top; y < bottom; ++y) {
    // Within a block of scale rows, the rows after the first are copies.
    if (y > top && (y - atY) % scale != 0) {
      std::copy(target.pels + (y - 1) * target.stride + left,
                target.pels + (y - 1) * target.stride + right,
                target.pels + y * target.stride + left);
      continue;
    }
    const std::int64_t fromTop = (y - atY) / scale;
    const std::int64_t sourceRow = source.height - 1 - fromTop;
    const std::uint8_t* row =
        source.pels + static_cast<std::size_t>(sourceRow) * static_cast<std::size_t>(source.width);
    BlitRow(row, colours, scale, rowFunction, replicate, target.pels + y * target.stride, atX, left,
            right);
  }
}

}  // namespace pm
