// SPDX-License-Identifier: MIT
// Reading pels and sizes back from the bitmap selected in a presentation
// space.
#include "platform/gpi/internal.h"

namespace pm {
namespace {

// The bitmap pel behind point (x, y) of hps, honouring the presentation
// space's origin; false when there is no bitmap or the point lies outside.
bool PelAt(HPS hps, const POINTL* point, const Bitmap*& bitmap, std::size_t& at) {
  const PresentationSpace* ps = LookUpPS(hps);
  if (!ps || !point) return false;
  bitmap = LookUpBitmap(ps->bitmap);
  if (!bitmap) return false;
  const std::int64_t x = std::int64_t{point->x} - ps->origin.x;
  const std::int64_t y = std::int64_t{point->y} - ps->origin.y;
  if (x < 0 || y < 0 || x >= bitmap->width || y >= bitmap->height) return false;
  at = static_cast<std::size_t>(y) * static_cast<std::size_t>(bitmap->width) +
       static_cast<std::size_t>(x);
  return true;
}

}  // namespace
}  // namespace pm

LONG GpiQueryPel(HPS hps, const POINTL* point) {
  const pm::Bitmap* bitmap = nullptr;
  std::size_t at = 0;
  if (!pm::PelAt(hps, point, bitmap, at)) return GPI_ALTERROR;
  return bitmap->Indexed() ? LONG{bitmap->indices[at]} : static_cast<LONG>(bitmap->rgb[at]);
}

LONG GpiQueryPelRGB(HPS hps, const POINTL* point) {
  const pm::Bitmap* bitmap = nullptr;
  std::size_t at = 0;
  if (!pm::PelAt(hps, point, bitmap, at)) return -1;
  if (!bitmap->Indexed()) return static_cast<LONG>(bitmap->rgb[at]);
  const std::uint8_t index = bitmap->indices[at];
  return index < bitmap->palette.size() ? static_cast<LONG>(bitmap->palette[index]) : 0;
}

BOOL GpiQueryBitmapSize(HPS hps, SIZEL* size) {
  const pm::Bitmap* bitmap = pm::SelectedBitmap(hps);
  if (!bitmap || !size) return FALSE;
  size->cx = bitmap->width;
  size->cy = bitmap->height;
  return TRUE;
}
