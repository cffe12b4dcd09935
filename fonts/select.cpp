// SPDX-License-Identifier: MIT
// Making a cache entry's font current, with its size and slant when it is
// the face's outline font.
#include "fonts/fonts.h"

namespace {

// Italic leans upright strokes one unit right for every two units up.
constexpr POINTL kItalicShear{2, 4};
constexpr POINTL kUprightShear{0, 1};

}  // namespace

int SelectFont(HPS hps, const FontEntry* entry) {
  if (entry == nullptr) return 0;
  if (!GpiSetCharSet(hps, entry->lcid)) return 0;
  if (entry->scaled == 0) return 1;

  const SIZEF box{MAKEFIXED(entry->point, 0), MAKEFIXED(entry->point, 0)};
  GpiSetCharBox(hps, &box);
  const POINTL& shear = (entry->typeBits & FATTR_SEL_ITALIC) != 0 ? kItalicShear : kUprightShear;
  GpiSetCharShear(hps, &shear);
  return 1;
}
