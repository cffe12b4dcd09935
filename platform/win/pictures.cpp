// SPDX-License-Identifier: MIT
// Icons and pointers from their 32 by 32 AND and XOR masks. Rows of the
// masks run from the bottom up and the leftmost pel is bit 31. Each pel is
// AND 0 XOR 0 black, AND 0 XOR 1 white, AND 1 XOR 0 transparent or AND 1
// XOR 1 inverting.
#include <QBitmap>
#include <QCursor>
#include <QGuiApplication>

#include "platform/win/layer.h"

namespace pm::win {

namespace {

constexpr int kSide = 32;

struct MaskBits {
  bool andBit;
  bool xorBit;
};

// The mask bits of the pel at Qt's (column, row), row 0 at the top.
MaskBits BitsAt(const PointerTemplate& picture, int column, int row) {
  const std::size_t maskRow = static_cast<std::size_t>(kSide - 1 - row);
  const std::uint32_t bit = 1u << (kSide - 1 - column);
  return {(picture.andMask[maskRow] & bit) != 0, (picture.xorMask[maskRow] & bit) != 0};
}

// A one-bit image in Qt's bitmap convention: 1 (colour1) is black.
QImage MonoImage() {
  QImage image(kSide, kSide, QImage::Format_Mono);
  image.setColorCount(2);
  image.setColor(0, qRgb(255, 255, 255));
  image.setColor(1, qRgb(0, 0, 0));
  image.fill(0);
  return image;
}

// Qt's bitmap cursor: bitmap 1 and mask 1 black, bitmap 0 and mask 1
// white, bitmap 0 and mask 0 transparent, bitmap 1 and mask 0 inverting.
QCursor CursorFrom(const PointerTemplate& picture) {
  QImage bitmap = MonoImage();
  QImage mask = MonoImage();
  for (int row = 0; row < kSide; ++row)
    for (int column = 0; column < kSide; ++column) {
      const MaskBits bits = BitsAt(picture, column, row);
      bitmap.setPixel(column, row, bits.andBit == bits.xorBit ? 1 : 0);
      mask.setPixel(column, row, bits.andBit ? 0 : 1);
    }
  // The hot spot counts from the lower-left pel, Qt's from the top left.
  return QCursor(QBitmap::fromImage(bitmap), QBitmap::fromImage(mask), picture.xHotspot,
                 kSide - 1 - picture.yHotspot);
}

}  // namespace

QImage IconImage(const PointerTemplate& icon) {
  QImage image(kSide, kSide, QImage::Format_ARGB32);
  for (int row = 0; row < kSide; ++row)
    for (int column = 0; column < kSide; ++column) {
      const MaskBits bits = BitsAt(icon, column, row);
      QRgb pel = qRgba(0, 0, 0, 255);
      if (bits.andBit && !bits.xorBit)
        pel = qRgba(0, 0, 0, 0);
      else if (!bits.andBit && bits.xorBit)
        pel = qRgba(255, 255, 255, 255);
      image.setPixel(column, row, pel);
    }
  return image;
}

QImage IconInvertingMask(const PointerTemplate& icon) {
  QImage image(kSide, kSide, QImage::Format_ARGB32);
  for (int row = 0; row < kSide; ++row)
    for (int column = 0; column < kSide; ++column) {
      const MaskBits bits = BitsAt(icon, column, row);
      image.setPixel(column, row,
                     bits.andBit && bits.xorBit ? qRgba(255, 255, 255, 255) : qRgba(0, 0, 0, 0));
    }
  return image;
}

}  // namespace pm::win

using namespace pm::win;

HPOINTER WinLoadPointer(HWND, HMODULE resources, ULONG id) {
  Layer& layer = TheLayer();
  if (!layer.initialised) return 0;
  const ResourceSet* set = ResourcesOf(resources);
  const PointerTemplate* picture = set ? FindPointer(*set, id) : nullptr;
  if (!picture) return 0;
  const HPOINTER handle = layer.nextPointer++;
  layer.pointers.emplace(handle, CursorFrom(*picture));
  return handle;
}

BOOL WinSetPointer(HWND, HPOINTER pointer) {
  Layer& layer = TheLayer();
  auto it = layer.pointers.find(pointer);
  if (it == layer.pointers.end()) return FALSE;
  layer.currentPointer = pointer;
  // The program sets its pointer on every mouse move; the widget's cursor
  // is changed only when that is a change.
  WindowRecord* target = LookUpWindow(layer.pointerTarget);
  if (target && target->widget &&
      (target->shownPointer != pointer || !target->widget->testAttribute(Qt::WA_SetCursor))) {
    target->widget->setCursor(it->second);
    target->shownPointer = pointer;
  }
  return TRUE;
}

BOOL WinDestroyPointer(HPOINTER pointer) {
  Layer& layer = TheLayer();
  if (layer.currentPointer == pointer) layer.currentPointer = 0;
  return layer.pointers.erase(pointer) ? TRUE : FALSE;
}

BOOL WinShowPointer(HWND, BOOL show) {
  Layer& layer = TheLayer();
  if (!layer.initialised) return FALSE;
  const bool hide = !show;
  if (hide == layer.pointerHidden) return TRUE;
  layer.pointerHidden = hide;
  // One cursor over every widget of the program, whatever each has set.
  if (hide)
    QGuiApplication::setOverrideCursor(QCursor(Qt::BlankCursor));
  else
    QGuiApplication::restoreOverrideCursor();
  return TRUE;
}
