// SPDX-License-Identifier: MIT
// Dialog units: a horizontal unit is a quarter of the average character
// width of the system font, a vertical unit an eighth of its height.
#pragma once

#include <QRect>
#include <QSize>

namespace pm::win {

// Average character width and character height of the application font.
QSize DialogCharSize();

// A rectangle of a template (lower-left corner and size in dialog units,
// from the lower-left corner of a parent parentHeight pels high) in Qt's
// pels from the parent's top-left corner.
QRect DialogUnitsToQt(int x, int y, int cx, int cy, int parentHeight);

// Width and height in pels of cx by cy dialog units.
QSize DialogUnitsToPels(int cx, int cy);

}  // namespace pm::win
