// SPDX-License-Identifier: MIT
// Filling pels: spans of a row, the erase of a whole bitmap, and the widening
// of an indexed bitmap to 24 bits.
#include <algorithm>

#include "platform/gpi/internal.h"

namespace pm {

void FillSpan(Bitmap& bitmap, std::int32_t y, std::int32_t x0, std::int32_t x1,
              std::uint32_t value) {
  if (y < 0 || y >= bitmap.height) return;
  x0 = std::max(x0, 0);
  x1 = std::min(x1, bitmap.width);
  if (x0 >= x1) return;
  const std::size_t row = static_cast<std::size_t>(y) * static_cast<std::size_t>(bitmap.width);
  if (bitmap.Indexed()) {
    std::uint8_t* pels = bitmap.indices.data() + row;
    std::fill(pels + x0, pels + x1, static_cast<std::uint8_t>(value));
  } else {
    std::uint32_t* pels = bitmap.rgb.data() + row;
    std::fill(pels + x0, pels + x1, value);
  }
  bitmap.Touch();
}

void WidenToRGB(Bitmap& bitmap) {
  if (!bitmap.Indexed()) return;
  bitmap.rgb.resize(bitmap.indices.size());
  for (std::size_t i = 0; i < bitmap.indices.size(); ++i) {
    const std::uint8_t index = bitmap.indices[i];
    bitmap.rgb[i] = index < bitmap.palette.size() ? bitmap.palette[index] : 0;
  }
  bitmap.indices.clear();
  bitmap.palette.clear();
  bitmap.bitCount = 24;
  bitmap.Touch();
}

}  // namespace pm

// Every pel becomes CLR_BACKGROUND: the palette entry nearest to white in
// an indexed bitmap. Without a bitmap there is nothing to erase.
BOOL GpiErase(HPS hps) {
  if (!pm::LookUpPS(hps)) return FALSE;
  pm::Bitmap* bitmap = pm::SelectedBitmap(hps);
  if (!bitmap) return TRUE;
  const std::uint32_t value = pm::PelValueFor(*bitmap, CLR_BACKGROUND);
  if (bitmap->Indexed())
    std::fill(bitmap->indices.begin(), bitmap->indices.end(), static_cast<std::uint8_t>(value));
  else
    std::fill(bitmap->rgb.begin(), bitmap->rgb.end(), value);
  bitmap->Touch();
  return TRUE;
}
