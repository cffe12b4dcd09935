// SPDX-License-Identifier: MIT
// The splash that the canvas holds until the first sheet is shown: the
// program name in large red slanted letters and a credit line under it.
#include <cstring>

#include "fonts/fonts.h"
#include "shell/tavolux.h"

namespace {

constexpr POINTL kNameStart = {20, 80};
constexpr LONG kCreditDrop = 24;
constexpr LONG kNameCharWidth = 120;
constexpr LONG kNameCharHeight = 200;

}  // namespace

void DrawSplash(HPS ps) {
  GpiErase(ps);

  SelectFont(ps, ObtainFont(ps, "Tms Rmn", 120, FATTR_SEL_ITALIC));
  GpiSetColor(ps, CLR_RED);
  const SIZEF nameBox = {MAKEFIXED(kNameCharWidth, 0), MAKEFIXED(kNameCharHeight, 0)};
  GpiSetCharBox(ps, &nameBox);
  POINTL start = kNameStart;
  GpiCharStringAt(ps, &start, static_cast<LONG>(sizeof kProgramName - 1), kProgramName);

  SelectFont(ps, ObtainFont(ps, "System Proportional", 10, FATTR_SEL_ITALIC));
  start.y -= kCreditDrop;
  GpiSetColor(ps, CLR_DARKRED);
  GpiCharStringAt(ps, &start, static_cast<LONG>(std::strlen(kSplashCredit)), kSplashCredit);
}
