// SPDX-License-Identifier: MIT
// Painting a client: its paint event sends WM_ERASEBACKGROUND and WM_PAINT;
// WinBeginPaint hands out a presentation space onto a bitmap of the update
// rectangle, and WinEndPaint puts that bitmap on the screen. The bitmap
// holds indices into the 16 colours of the default table while only those
// are drawn, so the program's erase, fill and copy of its canvas are byte
// stores, and the way to the screen is one pass through a 16-entry colour
// table straight into the window's image. The bitmaps and images are kept
// and reused, so a repaint allocates nothing.
// The pels are written by pel_writers.h, which knows no Qt; this file is
// the glue between those writers, the paint messages and Qt's or X's windows
// (client_store.h); the overlays' glue is overlay_paint.cpp.
#include <QBackingStore>
#include <QGuiApplication>
#include <QPaintEngine>
#include <QPainter>
#include <QTimer>
#include <QWindow>
#include <xcb/xcb.h>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "platform/gpi/deferred_copy.h"
#include "platform/gpi/indexed_blit.h"
#include "platform/gpi/internal.h"
#include "platform/win/client_store.h"
#include "platform/win/layer.h"
#include "platform/win/overlay_paint.h"
#include "platform/win/own_window.h"
#include "platform/win/pel_writers.h"
#include "platform/win/widgets.h"
#include "platform/win/xcb_calls.h"

namespace pm::win {

namespace {

constexpr QRgb kEraseColour = qRgb(255, 255, 255);

// Qt's rectangle (top-left origin) in window coordinates of the program.
RECTL ToWindowRect(const QWidget& widget, const QRect& rect) {
  const QRect r = rect.intersected(widget.rect());
  if (r.isEmpty()) return RECTL{0, 0, 0, 0};
  return RECTL{r.left(), widget.height() - (r.bottom() + 1), r.right() + 1,
               widget.height() - r.top()};
}

// The program's rectangle as Qt's, cut to the widget. The edges may lie
// anywhere in the range of a LONG, so they are clamped before any sum.
QRect ToQtRect(const QWidget& widget, const RECTL& rect) {
  const auto clamp = [](LONG value, int high) {
    return static_cast<int>(std::clamp<LONG>(value, 0, high));
  };
  const int left = clamp(rect.xLeft, widget.width());
  const int right = clamp(rect.xRight, widget.width());
  const int bottom = clamp(rect.yBottom, widget.height());
  const int top = clamp(rect.yTop, widget.height());
  if (left >= right || bottom >= top) return QRect();
  return QRect(left, widget.height() - top, right - left, top - bottom);
}

PaintSurface AcquireSurface(const RECTL& rect) {
  Layer& layer = TheLayer();
  PaintSurface surface;
  if (!layer.spareSurfaces.empty()) {
    surface = std::move(layer.spareSurfaces.back());
    layer.spareSurfaces.pop_back();
  } else {
    if (!layer.paintDC) layer.paintDC = DevOpenDC(1, OD_MEMORY, "*", 0, nullptr, 0);
    const SIZEL none{0, 0};
    surface.hps = GpiCreatePS(1, layer.paintDC, &none, PU_PELS | GPIT_MICRO | GPIA_ASSOC);
    Bitmap bitmap;
    bitmap.bitCount = 4;
    surface.bitmap = AddBitmap(std::move(bitmap));
  }
  Bitmap* bitmap = LookUpBitmap(surface.bitmap);
  PresentationSpace* ps = LookUpPS(surface.hps);
  if (!bitmap || !ps) return PaintSurface{};
  bitmap->width = std::max(0, static_cast<int>(rect.xRight - rect.xLeft));
  bitmap->height = std::max(0, static_cast<int>(rect.yTop - rect.yBottom));
  // Every paint starts indexed; a copy of other colours widens it.
  bitmap->bitCount = 4;
  bitmap->widensForColours = true;
  bitmap->defersDrawing = false;
  bitmap->palette.assign(std::begin(kDefaultPalette), std::end(kDefaultPalette));
  bitmap->rgb.clear();
  bitmap->indices.resize(static_cast<std::size_t>(bitmap->width) *
                         static_cast<std::size_t>(bitmap->height));
  bitmap->Touch();
  // A paint presentation space starts from the defaults every time.
  const HDC dc = ps->dc;
  *ps = PresentationSpace{};
  ps->dc = dc;
  ps->bitmap = surface.bitmap;
  ps->origin = POINTL{rect.xLeft, rect.yBottom};
  return surface;
}

void ReleaseSurface(PaintSurface surface) {
  if (surface.hps) TheLayer().spareSurfaces.push_back(std::move(surface));
}

bool Direct32(const QImage& image) {
  const QImage::Format format = image.format();
  return format == QImage::Format_RGB32 || format == QImage::Format_ARGB32 ||
         format == QImage::Format_ARGB32_Premultiplied;
}

}  // namespace

ImageRows RowsOf(QImage& image) {
  return ImageRows{reinterpret_cast<std::uint32_t*>(image.bits()),
                   static_cast<std::ptrdiff_t>(image.bytesPerLine() / 4), image.width(),
                   image.height()};
}

namespace {

// The image a painter draws into where its pels can be written in place:
// a plain 32-bit image no other image shares, at one device pel per pel
// (the painter only moves, never scales); with where the widget's origin
// lies in it and the paint's clip (empty for none).
struct PainterImage {
  QImage* image;
  QPoint offset;
  QRegion clip;
};

std::optional<PainterImage> WritableImageOf(QPainter& painter) {
  QPaintEngine* engine = painter.paintEngine();
  QPaintDevice* device = engine ? engine->paintDevice() : nullptr;
  const QTransform transform = painter.deviceTransform();
  if (!device || device->devType() != QInternal::Image ||
      transform.type() > QTransform::TxTranslate)
    return std::nullopt;
  auto& image = static_cast<QImage&>(*device);
  // Asking a shared image for its pels would copy them away from the
  // painter.
  if (!Direct32(image) || image.isNull() || !image.isDetached()) return std::nullopt;
  return PainterImage{&image, transform.map(QPoint(0, 0)), engine->systemClip()};
}

// The paint's pels in the spare image from its top-left corner, the image
// grown to hold them.
void PutIntoSpare(const PaintPels& paint, QImage& spare) {
  const Bitmap& bitmap = paint.bitmap;
  if (spare.width() < bitmap.width || spare.height() < bitmap.height)
    spare = QImage(std::max(bitmap.width, spare.width()), std::max(bitmap.height, spare.height()),
                   QImage::Format_RGB32);
  PutPels(paint, RowsOf(spare), 0, 0, ImageRect{0, 0, bitmap.width, bitmap.height});
}

// Puts the bitmap on the widget at Qt's (x, y). Where the painter draws
// into a plain 32-bit image at one device pel per pel (the window's
// backing store, or an image the widget is rendered into), the pels go
// straight there, inside the painter's clip; otherwise through the
// surface's spare image.
// An overlay drawn with the paint's pels where the paint is a frame (its
// shape in the widget's pels): the pels are put and the overlay over them.
void ShowBitmap(QWidget& widget, const PaintPels& paint, int x, int y, QImage& spare,
                const OverlayShape& overlay) {
  const Bitmap& bitmap = paint.bitmap;
  const bool overlaid = overlay.kind != OverlayKind::kNone && FrameOfPaint(paint).has_value();
  const auto moved = [&overlay](QPoint by) {
    OverlayShape shape = overlay;
    shape.x += by.x();
    shape.y += by.y();
    return shape;
  };
  QPainter painter(&widget);
  if (const std::optional<PainterImage> into = WritableImageOf(painter)) {
    const QRect wanted(x + into->offset.x(), y + into->offset.y(), bitmap.width, bitmap.height);
    const QRegion& clip = into->clip;
    const QRect allowed = clip.isEmpty() ? wanted : (QRegion(wanted) & clip).boundingRect();
    const bool rectangular = clip.isEmpty() || (QRegion(wanted) & clip) == QRegion(allowed);
    // The lens reads the frame all over its square, which a paint cut by
    // the clip does not hold in place: that goes through the spare image.
    const bool lensCut = overlaid && overlay.kind == OverlayKind::kMagnifier && allowed != wanted;
    if (rectangular && !lensCut) {
      const ImageRect inside{allowed.x(), allowed.y(), allowed.width(), allowed.height()};
      PutPels(paint, RowsOf(*into->image), wanted.x(), wanted.y(), inside);
      if (overlaid)
        PutOverlayInPlace(moved(into->offset), RowsOf(*into->image), inside,
                          TheLayer().overlayFrame);
      return;
    }
  }
  PutIntoSpare(paint, spare);
  if (overlaid)
    PutOverlayInPlace(moved(QPoint(-x, -y)), RowsOf(spare),
                      ImageRect{0, 0, bitmap.width, bitmap.height}, TheLayer().overlayFrame);
  painter.drawImage(QPoint(x, y), spare, QRect(0, 0, bitmap.width, bitmap.height));
}

// Sends what the window system has been given on its way now: the program
// may be busy for a while before Qt's event loop would send it.
void SendToWindowSystem() {
  if (xcb_connection_t* connection = QtXcbConnection()) xcb_flush(connection);
}

QImage* StoreImage(QBackingStore& store) {
  QPaintDevice* device = store.paintDevice();
  if (device == nullptr || device->devType() != QInternal::Image) return nullptr;
  auto* image = static_cast<QImage*>(device);
  // Opaque pels are the same in each 32-bit format; xcb's store is premultiplied.
  if (image->isNull() || !Direct32(*image) || image->devicePixelRatio() != 1.0 ||
      !image->isDetached())
    return nullptr;
  return image;
}

}  // namespace

QImage* StoreImage(const ClientStore& target) {
  return target.ownWindow != nullptr ? &OwnImage(*target.ownWindow) : StoreImage(*target.store);
}

namespace {

// The client's own window, where the layer has a connection for it and the
// client is painted at once.
OwnWindow* ReadyOwnWindowOf(QWidget& widget) {
  Layer& layer = TheLayer();
  if (!layer.ownConnection) return nullptr;
  WindowRecord* record = LookUpWindow(static_cast<ClientWidget&>(widget).Handle());
  if (record == nullptr || !record->syncPaint) return nullptr;
  return ReadyOwnWindow(layer.ownConnection, widget, record->ownWindow);
}

// On Wayland the compositor may still read a buffer the store hands out
// again, and pels written there outside Qt's own paint and flush are lost
// (the first sheet after going full screen stayed black): there Qt paints
// every picture itself.
bool StoreTakesDirectWrites() { return !OnWayland(); }

}  // namespace

std::optional<ClientStore> WritableStore(QWidget& widget) {
  if (!widget.isVisible()) return std::nullopt;
  if (OwnWindow* ownWindow = ReadyOwnWindowOf(widget))
    return ClientStore{ownWindow, nullptr, nullptr, {}};
  if (!StoreTakesDirectWrites()) return std::nullopt;
  QWidget* top = widget.window();
  QWindow* window = top->windowHandle();
  QBackingStore* store = top->backingStore();
  if (window == nullptr || !window->isExposed() || store == nullptr ||
      store->size() != top->size() || window->devicePixelRatio() != 1.0)
    return std::nullopt;
  const QImage* image = StoreImage(*store);
  if (image == nullptr || image->width() < top->width() || image->height() < top->height())
    return std::nullopt;
  return ClientStore{nullptr, store, window, widget.mapTo(top, QPoint(0, 0))};
}

namespace {

// Through shared memory the X server reads the pels of a flush after Qt
// has sent it, so Qt makes a round trip to the server before its pels may
// be written again. That round trip is made once the event loop is idle,
// not at the start of the next paint, where the user would wait for it.
void WaitForStoreLater(QWidget* top, const QRegion& flushed) {
  QTimer::singleShot(0, top, [top = QPointer<QWidget>(top), flushed] {
    if (!top || !top->isVisible()) return;
    QBackingStore* store = top->backingStore();
    if (store == nullptr || store->size() != top->size()) return;
    store->beginPaint(flushed);
    store->endPaint();
  });
}

// The store's rectangles where the paint, whose bitmap has its top-left pel
// at `at` of the store, changes what the client's last paint left there,
// with the record's kept span brought up to the paint's; none when that
// cannot be told from the records alone (another kind of paint, another
// placement, or the store written since).
std::optional<QRegion> ChangedFromShown(WindowRecord& record, const PaintPels& paint,
                                        const std::optional<StretchFrame>& frame,
                                        std::int64_t storeKey, const QRect& inStore, QPoint at) {
  std::optional<ShownFrame>& shown = record.shownFrame;
  if (!frame || !shown || shown->frame != *frame || shown->storeX != at.x() ||
      shown->storeY != at.y() || shown->storeKey != storeKey)
    return std::nullopt;
  QRegion changed;
  if (!paint.stretch) return changed;
  for (const ImageRect& r : ChangedByStretch(*shown, *paint.stretch->source))
    changed += QRect(at.x() + r.x, at.y() + r.y, r.width, r.height).intersected(inStore);
  return changed;
}

}  // namespace

// Sends the pels written into the store to the window system, and tells
// the observer.
void SendWritten(QWidget& widget, const ClientStore& target, HWND client, const QRegion& written) {
  if (written.isEmpty()) return;
  if (target.ownWindow != nullptr) {
    PutOwnWindow(*target.ownWindow, written);
  } else {
    target.store->flush(written, target.window, QPoint(0, 0));
    SendToWindowSystem();
    WaitForStoreLater(widget.window(), written);
  }
  if (LayerObserver* observer = TheLayer().observer) {
    std::vector<RECTL> rects;
    for (const QRect& r : written)
      rects.push_back(ToWindowRect(widget, r.translated(-target.offset)));
    observer->ClientShown(client, rects.data(), static_cast<int>(rects.size()));
  }
}

namespace {

// The record of what the paint, put with its top-left pel at `at` of the
// store, leaves there: kept for a frame, dropped for other paints. Changes
// found from the records took their rows into the span already.
void KeepShownFrame(WindowRecord& record, const PaintPels& paint,
                    const std::optional<StretchFrame>& frame, QPoint at, std::int64_t storeKey,
                    bool spanKept) {
  if (!frame) {
    record.shownFrame.reset();
    return;
  }
  if (!record.shownFrame) record.shownFrame.emplace();
  ShownFrame& shown = *record.shownFrame;
  shown.frame = *frame;
  shown.storeX = at.x();
  shown.storeY = at.y();
  shown.storeKey = storeKey;
  if (paint.stretch && !spanKept) KeepSpan(*paint.stretch->source, *frame, shown.span);
}

// Puts the paint's pels on the client at once: the pels that differ from
// what the window shows go into its backing store, and only those are sent
// to the window system. Where the client's last paint was of the same kind
// and placement, the changed rows come from the stretch's source alone;
// otherwise each row is made and compared with the store. False when the
// store cannot take them.
bool ShowChangedPels(QWidget& widget, WindowRecord& record, HWND client, const PaintPels& paint,
                     const RECTL& rect) {
  const std::optional<ClientStore> target = WritableStore(widget);
  if (!target) {
    record.shownFrame.reset();
    return false;
  }
  const Bitmap& bitmap = paint.bitmap;
  const QPoint at = target->offset + QPoint(rect.xLeft, widget.height() - rect.yTop);
  const std::optional<StretchFrame> frame = FrameOfPaint(paint);
  QImage* before = StoreImage(*target);
  std::optional<QRegion> known =
      before != nullptr
          ? ChangedFromShown(record, paint, frame, before->cacheKey(), before->rect(), at)
          : std::nullopt;
  // Nothing changed: the store and the screen stay as they are.
  if (known && known->isEmpty()) return true;
  QImage* image = before;
  if (target->store != nullptr) {
    const qint64 keyBefore = before != nullptr ? before->cacheKey() : 0;
    const QRect area(at, QSize(bitmap.width, bitmap.height));
    // Qt is told of the part written, before it is written.
    target->store->beginPaint(known ? *known : QRegion(area));
    image = StoreImage(*target->store);
    if (known && (image != before || image == nullptr || image->cacheKey() != keyBefore)) {
      target->store->endPaint();
      target->store->beginPaint(QRegion(area));
      image = StoreImage(*target->store);
      known.reset();
    }
  }
  QRegion written;
  if (image != nullptr && known) {
    const ColourTable16 colours = ScreenColours(bitmap);
    for (const QRect& r : *known)
      PutStretch(*paint.stretch, bitmap, colours, RowsOf(*image), at.x(), at.y(),
                 ImageRect{r.x(), r.y(), r.width(), r.height()});
    written = *known;
  } else if (image != nullptr) {
    for (const ImageRect& r : WriteChangedPels(paint, RowsOf(*image), at.x(), at.y()))
      written += QRect(r.x, r.y, r.width, r.height);
  }
  if (target->store != nullptr) target->store->endPaint();
  if (image == nullptr) {
    record.shownFrame.reset();
    return false;
  }
  KeepShownFrame(record, paint, frame, at, image->cacheKey(), known.has_value());
  if (frame) {
    written += KeepOverlayAfterPaint(widget, record, *target, written);
  } else {
    record.overlayShown = OverlayShape{};
  }
  SendWritten(widget, *target, client, written);
  return true;
}

// On Wayland each picture goes into another buffer of the store, Qt
// copying the last picture into it first: a record of a frame there is
// bound to the paints the layer asks of Qt, not to the store's image, and
// any other paint of the client drops it.
constexpr std::int64_t kShownThroughQt = -1;

// Where the store takes pels only inside Qt's own paint: whether Qt can
// paint the client now, before an invalidation returns.
bool QtPaintsAtOnce(const QWidget& widget) {
  if (StoreTakesDirectWrites() || !widget.isVisible()) return false;
  const QWidget* top = widget.window();
  const QWindow* window = top->windowHandle();
  return window != nullptr && window->isExposed() && top->backingStore() != nullptr;
}

// Shows the paint at once through Qt's repaint of the part of the client
// that changes: where the client's last such paint was a frame of the same
// kind and placement, the rows whose stretch's source changed; otherwise
// all of the paint. The black margins around a page that stays in place
// are not written again, and Qt sends the window system only what changed.
// False when Qt did not paint it all.
bool ShowThroughQt(QWidget& widget, WindowRecord& record, const PaintPels& paint, const RECTL& rect,
                   QImage& spare) {
  const Bitmap& bitmap = paint.bitmap;
  QWidget* top = widget.window();
  const QPoint offset = widget.mapTo(top, QPoint(0, 0));
  const QRect area(rect.xLeft, widget.height() - rect.yTop, bitmap.width, bitmap.height);
  const QPoint at = offset + area.topLeft();
  const std::optional<StretchFrame> frame = FrameOfPaint(paint);
  // An overlay is drawn over all of the paint, as Qt's own paints draw it.
  const bool overlaid =
      OverlayInStore(record.overlay, widget, QPoint(0, 0)).kind != OverlayKind::kNone;
  std::optional<QRegion> known;
  if (!overlaid) known = ChangedFromShown(record, paint, frame, kShownThroughQt, top->rect(), at);
  if (known && known->isEmpty()) return true;
  const QRegion asked = known ? known->translated(-offset) : QRegion(area);
  HeldPaint held{&widget, &paint, area, &spare, QRegion()};
  Layer& layer = TheLayer();
  HeldPaint* const outer = std::exchange(layer.heldPaint, &held);
  widget.repaint(asked);
  layer.heldPaint = outer;
  if (!(asked - held.written).isEmpty()) {
    record.shownFrame.reset();
    return false;
  }
  if (overlaid)
    record.shownFrame.reset();
  else
    KeepShownFrame(record, paint, frame, at, kShownThroughQt, known.has_value());
  return true;
}

// Qt's paint of `region` of the client for the held paint: its pels put
// inside the painter's clip, each rectangle written straight into the
// store's image where the painter draws into one at one device pel a pel,
// else drawn through the spare image; with an overlay, as Qt's own paints
// put it.
void PaintHeld(QWidget& widget, HeldPaint& held, const QRegion& region) {
  const PaintPels& paint = *held.paint;
  const Bitmap& bitmap = paint.bitmap;
  held.written += region & held.area;
  const WindowRecord* record = LookUpWindow(static_cast<ClientWidget&>(widget).Handle());
  const OverlayShape overlay =
      record != nullptr ? OverlayInStore(record->overlay, widget, QPoint(0, 0)) : OverlayShape{};
  if (overlay.kind != OverlayKind::kNone) {
    ShowBitmap(widget, paint, held.area.x(), held.area.y(), *held.spare, overlay);
    return;
  }
  QPainter painter(&widget);
  if (const std::optional<PainterImage> into = WritableImageOf(painter)) {
    const QRect wanted = held.area.translated(into->offset);
    for (const QRect& r : into->clip.isEmpty() ? QRegion(wanted) : QRegion(wanted) & into->clip)
      PutPels(paint, RowsOf(*into->image), wanted.x(), wanted.y(),
              ImageRect{r.x(), r.y(), r.width(), r.height()});
    return;
  }
  PutIntoSpare(paint, *held.spare);
  painter.drawImage(held.area.topLeft(), *held.spare, QRect(0, 0, bitmap.width, bitmap.height));
}

OpenPaint* FindOpenPaint(HPS hps) {
  for (OpenPaint& paint : TheLayer().openPaints)
    if (paint.surface.hps == hps && hps) return &paint;
  return nullptr;
}

}  // namespace

namespace {

// Sends WM_ERASEBACKGROUND and WM_PAINT for the update rectangle (Qt's) of
// the client; gives the paint as the window procedure left it.
OpenPaint SendPaintMessages(ClientWidget& widget, const QRect& update, bool direct,
                            bool throughQt = false) {
  Layer& layer = TheLayer();
  const HWND client = widget.Handle();
  OpenPaint open;
  open.client = client;
  open.rect = ToWindowRect(widget, update);
  open.direct = direct;
  open.throughQt = throughQt;
  layer.openPaints.push_back(open);
  RECTL eraseRect = open.rect;
  const bool erase = Send(client, WM_ERASEBACKGROUND, 0, reinterpret_cast<MPARAM>(&eraseRect));
  layer.openPaints.back().erase = erase;
  if (layer.observer && LookUpWindow(client)) layer.observer->ClientPainting(client);
  Send(client, WM_PAINT, 0, 0);
  OpenPaint finished = std::move(layer.openPaints.back());
  layer.openPaints.pop_back();
  // Begun and never ended: nothing reaches the screen.
  if (finished.surface.hps) ReleaseSurface(std::move(finished.surface));
  return finished;
}

// The update rectangle of a paint into the client's own window: all of
// the client while its window has never been shown.
QRect OwnUpdate(const QWidget& widget, const OwnWindow& ownWindow, const QRect& update) {
  return OwnWindowFresh(ownWindow) ? widget.rect() : update;
}

// An invalidation of a client with WS_SYNCPAINT: painted before this
// returns, without a trip through Qt's event loop, where the client's own
// window or the frame's backing store takes the pels; else false, and Qt
// paints it later.
bool PaintAtOnce(ClientWidget& widget, const QRect& update) {
  if (!TheLayer().openPaints.empty()) return false;
  const std::optional<ClientStore> target = WritableStore(widget);
  const bool throughQt = !target && QtPaintsAtOnce(widget);
  if (!target && !throughQt) return false;
  const QRect rect = target && target->ownWindow != nullptr
                         ? OwnUpdate(widget, *target->ownWindow, update)
                         : update;
  const OpenPaint finished = SendPaintMessages(widget, rect, true, throughQt);
  // The procedure left the pels to the layer's erase, or the store could
  // not take them: Qt paints the rectangle itself.
  if (!finished.painted && LookUpWindow(finished.client)) widget.update(rect);
  return true;
}

// A paint event of a client with its own window: painted there, the
// layer's erase included.
void PaintOwnWindow(ClientWidget& widget, OwnWindow& ownWindow, const QRect& update) {
  const OpenPaint finished = SendPaintMessages(widget, OwnUpdate(widget, ownWindow, update), true);
  if (finished.painted || !LookUpWindow(widget.Handle())) return;
  // ReadyOwnWindow again: the procedure may have moved or sized the client.
  OwnWindow* again = ReadyOwnWindowOf(widget);
  if (again == nullptr) return;
  const QRect erased = finished.erase ? ToQtRect(widget, finished.rect) : QRect();
  if (!erased.isEmpty()) {
    QPainter painter(&OwnImage(*again));
    painter.fillRect(erased, QColor(kEraseColour));
  }
  PutOwnWindow(*again, OwnWindowFresh(*again) ? QRegion(widget.rect()) : QRegion(erased));
}

}  // namespace

void PaintClient(ClientWidget& widget, const QRegion& region) {
  WindowRecord* record = LookUpWindow(widget.Handle());
  if (!record) return;
  if (HeldPaint* held = TheLayer().heldPaint; held != nullptr && held->widget == &widget) {
    PaintHeld(widget, *held, region);
    return;
  }
  const QRect update = region.boundingRect();
  if (TheLayer().openPaints.empty())
    if (OwnWindow* ownWindow = ReadyOwnWindowOf(widget)) {
      PaintOwnWindow(widget, *ownWindow, update);
      return;
    }
  // Qt paints over what the layer's record of a frame says.
  if (!StoreTakesDirectWrites()) record->shownFrame.reset();
  const QRect painted = PaintedForOverlay(widget, update);
  const OpenPaint finished = SendPaintMessages(widget, painted, false);
  if (finished.erase && !finished.painted && !finished.surface.hps) {
    QPainter painter(&widget);
    painter.fillRect(ToQtRect(widget, finished.rect), QColor(kEraseColour));
  }
}

}  // namespace pm::win

using namespace pm;
using namespace pm::win;

HPS WinBeginPaint(HWND hwnd, HPS, RECTL* update) {
  Layer& layer = TheLayer();
  OpenPaint* open = nullptr;
  for (auto it = layer.openPaints.rbegin(); it != layer.openPaints.rend(); ++it)
    if (it->client == hwnd && !it->surface.hps && !it->painted) {
      open = &*it;
      break;
    }
  if (!open) {
    // Outside a paint event nothing needs painting: an empty rectangle.
    if (!LookUpWindow(hwnd)) return 0;
    OpenPaint outside;
    outside.client = hwnd;
    outside.outsidePaintEvent = true;
    layer.openPaints.push_back(outside);
    open = &layer.openPaints.back();
  }
  open->surface = AcquireSurface(open->rect);
  if (!open->surface.hps) return 0;
  Bitmap* painted = LookUpBitmap(open->surface.bitmap);
  if (painted && !open->outsidePaintEvent) painted->defersDrawing = true;
  if (open->erase && painted) {
    const std::uint8_t white = NearestIndex(painted->palette, kEraseColour & 0xFFFFFFu);
    if (!DeferFill(open->surface.bitmap, *painted, white)) {
      std::fill(painted->indices.begin(), painted->indices.end(), white);
      painted->Touch();
    }
  }
  if (update) *update = open->rect;
  return open->surface.hps;
}

BOOL WinEndPaint(HPS hps) {
  Layer& layer = TheLayer();
  OpenPaint* open = FindOpenPaint(hps);
  if (!open) return FALSE;
  WindowRecord* record = LookUpWindow(open->client);
  // Taken before the bitmap is looked up, which would draw them.
  const std::optional<ScaledCopy> stretch = TakeScaledCopy(open->surface.bitmap);
  const std::optional<std::uint32_t> fill = TakeFill(open->surface.bitmap);
  std::optional<KeptStretch> kept;
  if (stretch) {
    const Bitmap* source = LookUpBitmap(stretch->source);
    if (source) kept = KeptStretch{*stretch, source};
  }
  const Bitmap* bitmap = LookUpBitmap(open->surface.bitmap);
  bool shown = true;
  if (record && record->widget && bitmap && !open->outsidePaintEvent && bitmap->width > 0 &&
      bitmap->height > 0) {
    QWidget& widget = *record->widget;
    const PaintPels paint{*bitmap, fill, kept ? &*kept : nullptr};
    if (open->direct && open->throughQt) {
      QImage spare = std::move(open->surface.image);
      shown = ShowThroughQt(widget, *record, paint, open->rect, spare);
      // Qt's repaint may have painted other clients, whose paints came and went.
      open = FindOpenPaint(hps);
      if (!open) return FALSE;
      open->surface.image = std::move(spare);
    } else if (open->direct)
      shown = ShowChangedPels(widget, *record, open->client, paint, open->rect);
    else
      ShowBitmap(widget, paint, open->rect.xLeft, widget.height() - open->rect.yTop,
                 open->surface.image, OverlayInStore(record->overlay, widget, QPoint(0, 0)));
  }
  ReleaseSurface(std::move(open->surface));
  open->surface = PaintSurface{};
  open->painted = shown;
  if (open->outsidePaintEvent) {
    const auto at = std::find_if(layer.openPaints.begin(), layer.openPaints.end(),
                                 [open](const OpenPaint& p) { return &p == open; });
    layer.openPaints.erase(at);
  }
  return TRUE;
}

BOOL WinFillRect(HPS hps, const RECTL* rect, LONG colour) {
  PresentationSpace* ps = LookUpPS(hps);
  // Looked at without drawing what is kept for it: a fill of all of a
  // paint bitmap may be kept as a record too.
  const Bitmap* peeked = ps ? PeekBitmap(ps->bitmap) : nullptr;
  if (!ps || !peeked || !rect) return FALSE;
  // The rectangle in pels of the bitmap, cut to it: its edges may lie
  // anywhere in the range of a LONG, so the shift by the origin is done wide.
  const auto inBitmap = [](LONG edge, LONG origin, std::int32_t side) {
    const std::int64_t pel = std::int64_t{edge} - origin;
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(pel, 0, side));
  };
  const std::int32_t x0 = inBitmap(rect->xLeft, ps->origin.x, peeked->width);
  const std::int32_t x1 = inBitmap(rect->xRight, ps->origin.x, peeked->width);
  const std::int32_t y0 = inBitmap(rect->yBottom, ps->origin.y, peeked->height);
  const std::int32_t y1 = inBitmap(rect->yTop, ps->origin.y, peeked->height);
  const bool whole = x0 == 0 && y0 == 0 && x1 == peeked->width && y1 == peeked->height;
  if (whole && DeferFill(ps->bitmap, *peeked, PelValueFor(*peeked, colour))) return TRUE;
  Bitmap* bitmap = LookUpBitmap(ps->bitmap);
  if (!bitmap) return FALSE;
  const std::uint32_t value = PelValueFor(*bitmap, colour);
  for (std::int32_t y = y0; y < y1; ++y) FillSpan(*bitmap, y, x0, x1, value);
  return TRUE;
}

BOOL WinInvalidateRect(HWND hwnd, const RECTL* rect, BOOL) {
  const WindowRecord* record = LookUpWindow(hwnd);
  if (!record) return FALSE;
  if (record->kind == WindowKind::Frame) record = LookUpWindow(record->client);
  if (!record || !record->widget) return FALSE;
  QWidget& widget = *record->widget;
  const QRect update = rect ? ToQtRect(widget, *rect) : widget.rect();
  if (update.isEmpty()) return TRUE;
  if (record->syncPaint && PaintAtOnce(static_cast<ClientWidget&>(widget), update)) return TRUE;
  widget.update(update);
  return TRUE;
}

BOOL WinUpdateWindow(HWND hwnd) {
  const WindowRecord* record = LookUpWindow(hwnd);
  if (!record || !record->widget) return FALSE;
  QWidget* top = record->widget->window();
  if (!top->isVisible()) return TRUE;
  // Input waits in Qt's queue meanwhile, so its order stays; the timer
  // wakes the wait when the window system never shows the window.
  QTimer limit;
  limit.setSingleShot(true);
  limit.start(3000);
  while ((top->windowHandle() == nullptr || !top->windowHandle()->isExposed()) && limit.isActive())
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents |
                                    QEventLoop::WaitForMoreEvents);
  top->repaint();
  SendToWindowSystem();
  return TRUE;
}
