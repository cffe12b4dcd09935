// SPDX-License-Identifier: MIT
#include "platform/win/overlay_paint.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "platform/win/widgets.h"

namespace pm::win {

// The client's overlay in the store's pels.
OverlayShape OverlayInStore(const OVERLAY& overlay, const QWidget& widget, QPoint offset) {
  OverlayShape shape;
  switch (overlay.kind) {
    case OVL_DOT: shape.kind = OverlayKind::kDot; break;
    case OVL_SPOTLIGHT: shape.kind = OverlayKind::kSpotlight; break;
    case OVL_MAGNIFIER: shape.kind = OverlayKind::kMagnifier; break;
    default: return shape;
  }
  const auto clamp = [](LONG value, LONG low, LONG high) {
    return static_cast<std::int32_t>(std::clamp<LONG>(value, low, high));
  };
  // Far outside the client is as good as just outside it.
  shape.x = offset.x() + clamp(overlay.centre.x, -kMaxFrameSide, 2 * kMaxFrameSide);
  shape.y =
      offset.y() + widget.height() - 1 - clamp(overlay.centre.y, -kMaxFrameSide, 2 * kMaxFrameSide);
  shape.radius = clamp(overlay.radius, 0, kMaxFrameSide);
  shape.colour = overlay.colour & 0xFFFFFFu;
  shape.shade = clamp(static_cast<LONG>(std::min<ULONG>(overlay.shade, 256)), 0, 256);
  shape.factor = clamp(static_cast<LONG>(std::min<ULONG>(overlay.factor, 16 * 256)), 256, 16 * 256);
  return shape;
}

namespace {

ImageRect FrameArea(const ShownFrame& shown) {
  return ImageRect{shown.storeX, shown.storeY, shown.frame.width, shown.frame.height};
}

// Writes the frame's pels with the overlay over them into the rectangles
// of the image; gives the region written. The frame's pels are made a band
// at a time, but the lens's once for all the rectangles (its middle is read
// all over it); beside the lens a rectangle shows the frame's own pels.
QRegion WriteOverlaid(const ShownFrame& shown, const OverlayShape& shape,
                      const std::vector<ImageRect>& rects, QImage& image) {
  std::vector<std::uint32_t>& under = TheLayer().overlayFrame;
  const ImageRect area =
      Intersect(FrameArea(shown), ImageRect{0, 0, image.width(), image.height()});
  const auto frameFor = [&](const ImageRect& need) {
    under.resize(static_cast<std::size_t>(need.width) * static_cast<std::size_t>(need.height));
    PutFramePels(shown, ImageRows{under.data(), need.width, need.width, need.height}, need);
    return FrameView{under.data(), need.width, need};
  };
  const auto putBanded = [&](const OverlayShape& rule, const ImageRect& part) {
    for (const ImageRect& clip : OverlayBands(rule, part)) {
      const ImageRect need = FrameNeeded(rule, clip, area);
      if (need.width > 0)
        PutOverlaid(rule, frameFor(need), RowsOf(image), clip, &TheLayer().overlayEdges);
    }
  };
  QRegion written;
  if (shape.kind == OverlayKind::kMagnifier) {
    // The parts beside the lens first, then the lens's frame pels once.
    const ImageRect lens = OverlayBounds(shape, area);
    std::vector<ImageRect> inside;
    for (const ImageRect& rect : rects) {
      const ImageRect cut = Intersect(rect, area);
      if (cut.width <= 0) continue;
      for (const ImageRect& part : Subtract(cut, lens)) putBanded(OverlayShape{}, part);
      if (const ImageRect in = Intersect(cut, lens); in.width > 0) inside.push_back(in);
      written += QRect(cut.x, cut.y, cut.width, cut.height);
    }
    if (inside.empty()) return written;
    const FrameView lensFrame = frameFor(lens);
    for (const ImageRect& in : inside) PutOverlaid(shape, lensFrame, RowsOf(image), in);
    return written;
  }
  for (const ImageRect& rect : rects) {
    const ImageRect cut = Intersect(rect, area);
    if (cut.width <= 0) continue;
    putBanded(shape, cut);
    written += QRect(cut.x, cut.y, cut.width, cut.height);
  }
  return written;
}

// Writes rects of the overlay into the client's store, as a paint of the
// store; gives the region written, empty when the store could not take it.
QRegion WriteOverlayIntoStore(WindowRecord& record, const ClientStore& target,
                              const OverlayShape& shape, const std::vector<ImageRect>& rects) {
  ShownFrame& shown = *record.shownFrame;
  QRegion region;
  for (const ImageRect& r : rects) region += QRect(r.x, r.y, r.width, r.height);
  if (region.isEmpty()) return region;
  if (target.store != nullptr) target.store->beginPaint(region);
  QImage* image = StoreImage(target);
  QRegion written;
  // The store must still hold what the frame's record says.
  if (image != nullptr && image->cacheKey() == shown.storeKey) {
    written = WriteOverlaid(shown, shape, rects, *image);
    shown.storeKey = image->cacheKey();
    record.overlayShown = shape;
  }
  if (target.store != nullptr) target.store->endPaint();
  return written;
}

}  // namespace

// After a paint of a frame wrote `written`: the overlay drawn again where
// the paint wrote over it (all of the lens, whose middle may have changed),
// and where it changed since it was last drawn.
QRegion KeepOverlayAfterPaint(QWidget& widget, WindowRecord& record, const ClientStore& target,
                              const QRegion& written) {
  const OverlayShape shape = OverlayInStore(record.overlay, widget, target.offset);
  if (shape.kind == OverlayKind::kNone && record.overlayShown.kind == OverlayKind::kNone)
    return QRegion();
  const ImageRect area = FrameArea(*record.shownFrame);
  std::vector<ImageRect> rects = OverlayChange(record.overlayShown, shape, area);
  const ImageRect bounds = OverlayBounds(shape, area);
  for (const QRect& r : written) {
    const ImageRect over = Intersect(ImageRect{r.x(), r.y(), r.width(), r.height()}, bounds);
    if (over.width <= 0) continue;
    rects.push_back(shape.kind == OverlayKind::kMagnifier ? bounds : over);
  }
  return WriteOverlayIntoStore(record, target, shape, rects);
}

QRect PaintedForOverlay(const QWidget& widget, const QRect& update) {
  const WindowRecord* record = LookUpWindow(static_cast<const ClientWidget&>(widget).Handle());
  if (record == nullptr || record->overlayAsked.kind != OverlayKind::kMagnifier) return update;
  const OverlayShape& lens = record->overlayAsked;
  const QRect square(lens.x - lens.radius, lens.y - lens.radius, 2 * lens.radius + 1,
                     2 * lens.radius + 1);
  if (!square.intersects(update)) return update;
  return (update | square).intersected(widget.rect());
}

}  // namespace pm::win

using namespace pm;
using namespace pm::win;

BOOL WinSetOverlay(HWND hwnd, const OVERLAY& overlay) {
  WindowRecord* record = LookUpWindow(hwnd);
  if (!record || record->kind != WindowKind::Client || !record->widget) return FALSE;
  record->overlay = overlay;
  QWidget& widget = *record->widget;
  const OverlayShape asked = OverlayInStore(overlay, widget, QPoint(0, 0));
  const OverlayShape before = std::exchange(record->overlayAsked, asked);
  const std::optional<ClientStore> target = WritableStore(widget);
  if (target && record->shownFrame) {
    const OverlayShape shape = OverlayInStore(overlay, widget, target->offset);
    const std::vector<ImageRect> rects =
        OverlayChange(record->overlayShown, shape, FrameArea(*record->shownFrame));
    const QRegion written = WriteOverlayIntoStore(*record, *target, shape, rects);
    if (rects.empty() || !written.isEmpty()) {
      SendWritten(widget, *target, hwnd, written);
      return TRUE;
    }
    // The store holds other pels than the frame's record says (Qt painted
    // there since): the record is dropped.
    record->shownFrame.reset();
  }
  // Without a frame's record in a store that can take pels the overlay is
  // drawn by Qt's paint of the parts it changes, asked for now.
  for (const ImageRect& r :
       OverlayChange(before, asked, ImageRect{0, 0, widget.width(), widget.height()}))
    widget.update(QRect(r.x, r.y, r.width, r.height));
  return TRUE;
}
