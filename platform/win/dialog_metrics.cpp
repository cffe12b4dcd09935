// SPDX-License-Identifier: MIT
// Dialog units of the application font.
#include "platform/win/dialog_metrics.h"

#include <QApplication>
#include <QFontMetrics>

namespace pm::win {

QSize DialogCharSize() {
  const QFontMetrics metrics(QApplication::font());
  return QSize(metrics.averageCharWidth(), metrics.height());
}

QSize DialogUnitsToPels(int cx, int cy) {
  const QSize unit = DialogCharSize();
  // Multiplying before dividing loses less than one pel: at an average width of 7, 10 units give
  // 70 / 4 = 17.
  return QSize(cx * unit.width() / 4, cy * unit.height() / 8);
}

QRect DialogUnitsToQt(int x, int y, int cx, int cy, int parentHeight) {
  const QSize origin = DialogUnitsToPels(x, y);
  const QSize size = DialogUnitsToPels(cx, cy);
  // Qt wants the top edge, measured downwards: parent height 200, origin 20 and height 30 give
  // 150.
  return QRect(origin.width(), parentHeight - origin.height() - size.height(), size.width(),
               size.height());
}

}  // namespace pm::win
