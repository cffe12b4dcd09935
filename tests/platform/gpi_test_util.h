// SPDX-License-Identifier: MIT
// Helpers for the tests of the graphics half: memory presentation spaces,
// bitmaps in the forms a bitmap file brings, and reading pels back.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "platform/gpi/internal.h"
#include "platform/pm.h"

namespace gpitest {

// A memory presentation space as the program makes one.
inline HPS MakePS() {
  const HDC dc = DevOpenDC(0, OD_MEMORY, "*", 0, nullptr, 0);
  return GpiCreatePS(0, dc, nullptr, PU_PELS | GPIT_MICRO | GPIA_ASSOC);
}

// A blank bitmap of the 12-byte form, selected into a new presentation
// space.
inline HPS MakeBlankPS(USHORT width, USHORT height, USHORT bitCount) {
  const HPS ps = MakePS();
  BITMAPINFOHEADER header{sizeof(BITMAPINFOHEADER), width, height, 1, bitCount};
  const HBITMAP bitmap =
      GpiCreateBitmap(ps, reinterpret_cast<const BITMAPINFOHEADER2*>(&header), 0, nullptr, nullptr);
  GpiSetBitmap(ps, bitmap);
  return ps;
}

// The 4-bit canvas of the program, erased.
inline HPS MakeCanvas() {
  const HPS ps = MakeBlankPS(640, 480, 4);
  GpiErase(ps);
  return ps;
}

enum class Form { kShort, kLong };

// The header block of a bitmap file: the info header of the given form
// followed by the colour table (0x00RRGGBB entries). coloursUsed goes into
// cclrUsed of the long form, whose length is longCbFix (16 to 64).
inline std::vector<BYTE> HeaderBlock(Form form, std::uint32_t width, std::uint32_t height,
                                     USHORT bitCount, const std::vector<std::uint32_t>& colours,
                                     std::uint32_t coloursUsed = 0, USHORT planes = 1,
                                     std::uint32_t compression = 0, std::uint32_t longCbFix = 40) {
  std::vector<BYTE> block;
  if (form == Form::kShort) {
    BITMAPINFOHEADER h{12, static_cast<USHORT>(width), static_cast<USHORT>(height), planes,
                       bitCount};
    block.resize(sizeof h);
    std::memcpy(block.data(), &h, sizeof h);
  } else {
    BITMAPINFOHEADER2 h{};
    h.cbFix = longCbFix;
    h.cx = width;
    h.cy = height;
    h.cPlanes = planes;
    h.cBitCount = bitCount;
    h.ulCompression = compression;
    h.cclrUsed = coloursUsed;
    // Forms longer than the 64-byte record: the rest of the header is 0.
    block.assign(longCbFix, 0);
    std::memcpy(block.data(), &h, std::min<std::size_t>(longCbFix, sizeof h));
  }
  for (std::uint32_t c : colours) {
    block.push_back(static_cast<BYTE>(c));
    block.push_back(static_cast<BYTE>(c >> 8));
    block.push_back(static_cast<BYTE>(c >> 16));
    if (form == Form::kLong) block.push_back(0);
  }
  return block;
}

// Creates the bitmap from a header block and a pel block as the page loader
// does (the header block serves as header and as colour table) and selects
// it into a new presentation space; 0 when creation fails.
inline HPS LoadPS(const std::vector<BYTE>& headerBlock, const std::vector<BYTE>& pelBlock) {
  const HPS ps = MakePS();
  const auto* header = reinterpret_cast<const BITMAPINFOHEADER2*>(headerBlock.data());
  const auto* info = reinterpret_cast<const BITMAPINFO2*>(headerBlock.data());
  const HBITMAP bitmap = GpiCreateBitmap(ps, header, CBM_INIT, pelBlock.data(), info);
  if (!bitmap) return 0;
  GpiSetBitmap(ps, bitmap);
  return ps;
}

// A 24-bit pel block (blue, green, red; rows padded to 4 bytes) from
// 0x00RRGGBB values, bottom row first.
inline std::vector<BYTE> PelBlock24(std::int32_t width, const std::vector<std::uint32_t>& pels) {
  const std::size_t stride = (static_cast<std::size_t>(width) * 3 + 3) / 4 * 4;
  const std::size_t rows = pels.size() / static_cast<std::size_t>(width);
  std::vector<BYTE> block(stride * rows, 0);
  for (std::size_t y = 0; y < rows; ++y)
    for (std::size_t x = 0; x < static_cast<std::size_t>(width); ++x) {
      const std::uint32_t c = pels[y * static_cast<std::size_t>(width) + x];
      BYTE* p = &block[y * stride + 3 * x];
      p[0] = static_cast<BYTE>(c);
      p[1] = static_cast<BYTE>(c >> 8);
      p[2] = static_cast<BYTE>(c >> 16);
    }
  return block;
}

inline LONG Pel(HPS ps, LONG x, LONG y) {
  const POINTL p{x, y};
  return GpiQueryPel(ps, &p);
}

inline LONG PelRGB(HPS ps, LONG x, LONG y) {
  const POINTL p{x, y};
  return GpiQueryPelRGB(ps, &p);
}

// Every pel of the bitmap in ps (raw values as GpiQueryPel gives them),
// bottom row first.
inline std::vector<LONG> AllPels(HPS ps) {
  SIZEL size{};
  GpiQueryBitmapSize(ps, &size);
  std::vector<LONG> pels;
  for (LONG y = 0; y < size.cy; ++y)
    for (LONG x = 0; x < size.cx; ++x) pels.push_back(Pel(ps, x, y));
  return pels;
}

inline LONG Blit(HPS target, HPS source, POINTL lowerLeft, POINTL upperRight, POINTL sourceAt,
                 ULONG options = BBO_OR) {
  const POINTL points[3] = {lowerLeft, upperRight, sourceAt};
  return GpiBitBlt(target, source, 3, points, ROP_SRCCOPY, options);
}

}  // namespace gpitest
