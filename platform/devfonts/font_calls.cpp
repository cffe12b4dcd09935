// SPDX-License-Identifier: MIT
// The font calls of the graphics interface: public fonts, logical fonts and
// the character attributes of a presentation space.
#include <algorithm>
#include <cstring>

#include "platform/devfonts/logical_font_make.h"
#include "platform/devfonts/registry.h"
#include "platform/gpi/internal.h"
#include "platform/helpers/codepage.h"

// Each call first turns the handle into its presentation space and fails with its own error value
// when there is none. GpiCreateLogFont files a font under an lcid, which GpiSetCharSet can then
// select. The other setters store values in the space, and Realise reads the box and shear from
// there when it picks a scalable font's size and slant.
LONG GpiQueryFonts(HPS hps, ULONG options, PCSZ faceName, LONG* count, LONG metricsLength,
                   FONTMETRICS* metrics) {
  if (!pm::LookUpPS(hps) || !count || !faceName || *count < 0) return GPI_ALTERROR;
  // Only public fonts exist.
  const std::vector<const pm::PublicFont*> fonts = (options & QF_PUBLIC)
                                                       ? pm::PublicFonts().FontsOfFace(faceName)
                                                       : std::vector<const pm::PublicFont*>{};
  const LONG total = static_cast<LONG>(fonts.size());
  LONG copied = 0;
  // Without a buffer nothing is copied, so the call returns the full number of matches and sets
  // *count to 0.
  if (metrics && metricsLength > 0) {
    copied = std::min(*count, total);
    // Records are metricsLength apart; each gets as much of the 220-byte
    // record as fits.
    const std::size_t bytes =
        std::min<std::size_t>(static_cast<std::size_t>(metricsLength), sizeof(FONTMETRICS));
    auto* out = reinterpret_cast<unsigned char*>(metrics);
    for (LONG i = 0; i < copied; ++i)
      std::memcpy(out + static_cast<std::size_t>(i) * static_cast<std::size_t>(metricsLength),
                  &fonts[static_cast<std::size_t>(i)]->metrics, bytes);
  }
  *count = copied;
  // The matches left out: with 5 fonts and *count 2, two records are copied and 3 is returned.
  return total - copied;
}

LONG GpiCreateLogFont(HPS hps, const STR8*, LONG lcid, const FATTRS* attrs) {
  pm::PresentationSpace* ps = pm::LookUpPS(hps);
  // An lcid already in use is refused, so an existing logical font is not replaced.
  if (!ps || !attrs || lcid < 1 || ps->logicalFonts.contains(lcid)) return GPI_ERROR;
  pm::LogicalFontMade made = pm::MakeLogicalFont(*attrs);
  ps->logicalFonts[lcid] = std::make_shared<pm::LogicalFont>(std::move(made.font));
  return made.result;
}

BOOL GpiSetCp(HPS hps, ULONG codePage) {
  pm::PresentationSpace* ps = pm::LookUpPS(hps);
  if (!ps || !pm::IsKnownCodePage(codePage)) return FALSE;
  ps->codePage = codePage;
  return TRUE;
}

ULONG GpiQueryCp(HPS hps) {
  const pm::PresentationSpace* ps = pm::LookUpPS(hps);
  return ps ? ps->codePage : 0;
}

BOOL GpiSetCharSet(HPS hps, LONG lcid) {
  pm::PresentationSpace* ps = pm::LookUpPS(hps);
  if (!ps) return FALSE;
  // The default set needs no logical font; a refused lcid leaves the current set selected.
  if (lcid != LCID_DEFAULT && (lcid < 0 || !ps->logicalFonts.contains(lcid))) return FALSE;
  ps->charSet = lcid;
  return TRUE;
}

LONG GpiQueryCharSet(HPS hps) {
  const pm::PresentationSpace* ps = pm::LookUpPS(hps);
  return ps ? ps->charSet : GPI_ALTERROR;
}

BOOL GpiSetCharBox(HPS hps, const SIZEF* box) {
  pm::PresentationSpace* ps = pm::LookUpPS(hps);
  if (!ps || !box) return FALSE;
  // Kept unrounded; Realise rounds each side to whole pels, at least 1, so 1.5 (0x18000) becomes
  // 2.
  ps->charBox = *box;
  return TRUE;
}

BOOL GpiQueryCharBox(HPS hps, SIZEF* box) {
  const pm::PresentationSpace* ps = pm::LookUpPS(hps);
  if (!ps || !box) return FALSE;
  *box = ps->charBox;
  return TRUE;
}

BOOL GpiSetCharShear(HPS hps, const POINTL* shear) {
  pm::PresentationSpace* ps = pm::LookUpPS(hps);
  if (!ps || !shear) return FALSE;
  // A y of 0 is accepted here, and ShearSlant takes it as upright instead of dividing by it.
  ps->charShear = *shear;
  return TRUE;
}

BOOL GpiQueryCharShear(HPS hps, POINTL* shear) {
  const pm::PresentationSpace* ps = pm::LookUpPS(hps);
  if (!ps || !shear) return FALSE;
  *shear = ps->charShear;
  return TRUE;
}
