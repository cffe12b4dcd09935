// SPDX-License-Identifier: MIT
// The font catalogue: which bitmap font of the display's font resolution
// each face has at each standard size.
#include <cstddef>
#include <memory>
#include <new>

#include "fonts/face_list.h"
#include "fonts/fonts.h"

namespace {

// The catalogue's record: lMatch of the bitmap font found for each face and
// standard size, 0 for none.
struct Catalogue {
  std::int32_t match[kFaceCount][kStandardSizeCount] = {};
};
Catalogue catalogue;

constexpr LONG kMetricsLength = sizeof(FONTMETRICS);  // 220
// The metrics buffer of one face must stay below 64 KiB.
constexpr std::int64_t kMaxMetricsBytes = 65536;

// One font resolution value of the device; a device that cannot report it
// counts as resolution 0, so none of its bitmap fonts qualifies and every
// request takes the outline font.
LONG QueryFontResolution(HDC dc, LONG capability) {
  LONG value = 0;
  if (!DevQueryCaps(dc, capability, 1, &value)) value = 0;
  return value;
}

bool QualifiesForDisplay(const FONTMETRICS& font, LONG xRes, LONG yRes) {
  return font.sXDeviceRes == static_cast<SHORT>(xRes) &&
         font.sYDeviceRes == static_cast<SHORT>(yRes) && (font.fsDefn & FM_DEFN_OUTLINE) == 0;
}

// Records the qualifying bitmap fonts of one face; false when the scan must
// stop (query error, too many fonts, no memory).
bool ScanFace(HPS hps, int face, LONG xRes, LONG yRes) {
  const char* faceName = kFaceNames[face];
  LONG requested = 0;
  const LONG count = GpiQueryFonts(hps, QF_PUBLIC, faceName, &requested, 0, nullptr);
  if (count == 0) return true;
  if (count < 0) return false;
  if (std::int64_t{count} * kMetricsLength >= kMaxMetricsBytes) return false;

  std::unique_ptr<FONTMETRICS[]> metrics(new (std::nothrow) FONTMETRICS[count]);
  if (!metrics) return false;

  LONG returned = count;
  GpiQueryFonts(hps, QF_PUBLIC, faceName, &returned, kMetricsLength, metrics.get());
  if (returned > count) returned = count;

  for (LONG j = 0; j < returned; ++j) {
    const FONTMETRICS& font = metrics[j];
    if (!QualifiesForDisplay(font, xRes, yRes)) continue;
    if (const auto size = StandardSizeIndexOf(font.sNominalPointSize))
      catalogue.match[face][*size] = font.lMatch;
  }
  return true;
}

}  // namespace

int ScanFonts(HPS hps) {
  const HDC dc = GpiQueryDevice(hps);
  const LONG xRes = QueryFontResolution(dc, CAPS_HORIZONTAL_FONT_RES);
  const LONG yRes = QueryFontResolution(dc, CAPS_VERTICAL_FONT_RES);
  for (int face = 0; face < kFaceCount; ++face)
    if (!ScanFace(hps, face, xRes, yRes)) return 0;
  return 1;
}

std::int32_t FontMatchOf(int face, int sizeIndex) { return catalogue.match[face][sizeIndex]; }

void ForgetScannedFonts() { catalogue = Catalogue{}; }
