// SPDX-License-Identifier: MIT
// Comparing what a window shows, pel for pel, with a console picture drawn
// for the same size.
#pragma once

#include <gtest/gtest.h>

#include <QImage>

#include <functional>
#include <string>

#include "console/console.h"
#include "platform/pm.h"

// True when every pel of `shown` is the pel `draw` puts at its place on a
// console surface of the same size; else one failure names the first pel
// that differs (or that there is no picture) and the answer is false.
// `what` names the picture in the failure.
inline bool ImageShows(const QImage& shown, const std::function<void(ConsoleSurface&)>& draw,
                       const std::string& what = "picture") {
  if (shown.isNull()) {
    ADD_FAILURE() << "no " << what;
    return false;
  }
  ConsoleSurface surface;
  SizeConsoleSurface(surface, shown.width(), shown.height());
  draw(surface);
  for (int y = 0; y < shown.height(); ++y)
    for (int x = 0; x < shown.width(); ++x) {
      const POINTL at{x, y};
      const auto want = static_cast<QRgb>(GpiQueryPelRGB(surface.ps, &at));
      const QRgb got = shown.pixel(x, shown.height() - 1 - y) & 0xFFFFFF;
      if (got != want) {
        ADD_FAILURE() << what << " pel (" << x << ", " << y << ") shows " << std::hex << got
                      << ", not " << want;
        return false;
      }
    }
  return true;
}
