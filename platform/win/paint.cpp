// Painting a client: its paint event sends WM_ERASEBACKGROUND and WM_PAINT;
// WinBeginPaint hands out a presentation space onto a bitmap of the update
// rectangle, and WinEndPaint puts that bitmap on the screen. The bitmap
// holds indices into the 16 colours of the default table while only those
// are drawn, so the program's erase, fill and copy of its canvas are byte
// stores, and the way to the screen is one pass through a 16-entry colour
// table straight into the window's image. The bitmaps and images are kept
// and reused, so a repaint allocates nothing.
#include <QPaintEngine>
#include <QPainter>

#include <algorithm>
#include <cstdint>

#include "platform/gpi/indexed_blit.h"
#include "platform/gpi/internal.h"
#include "platform/win/layer.h"
#include "platform/win/widgets.h"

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

// The colour table of the screen: the palette as opaque 32-bit pels.
ColourTable16 ScreenColours(const Bitmap& bitmap) {
  ColourTable16 colours{};
  for (std::size_t i = 0; i < colours.size(); ++i)
    colours[i] = 0xFF000000u | (i < bitmap.palette.size() ? bitmap.palette[i] : 0);
  return colours;
}

bool Direct32(const QImage& image) {
  const QImage::Format format = image.format();
  return format == QImage::Format_RGB32 || format == QImage::Format_ARGB32 ||
         format == QImage::Format_ARGB32_Premultiplied;
}

ImageRows RowsOf(QImage& image) {
  return ImageRows{reinterpret_cast<std::uint32_t*>(image.bits()),
                   static_cast<std::ptrdiff_t>(image.bytesPerLine() / 4), image.width(),
                   image.height()};
}

// The bitmap's pels (bottom row first) into 32-bit rows with its top-left
// pel at (x, y), cut to `clip`: indexed pels through their colour table,
// 24-bit pels as they are, made opaque.
void PutPels(const Bitmap& bitmap, const ImageRows& target, int x, int y, const ImageRect& clip) {
  if (bitmap.Indexed()) {
    BlitIndexed(IndexedRows{bitmap.indices.data(), bitmap.width, bitmap.height},
                ScreenColours(bitmap), 1, target, x, y, clip);
    return;
  }
  const int left = std::max({0, clip.x, x});
  const int top = std::max({0, clip.y, y});
  const int right = std::min({target.width, clip.x + clip.width, x + bitmap.width});
  const int bottom = std::min({target.height, clip.y + clip.height, y + bitmap.height});
  for (int row = top; row < bottom; ++row) {
    const std::uint32_t* source = bitmap.rgb.data() +
                                  static_cast<std::size_t>(bitmap.height - 1 - (row - y)) *
                                      static_cast<std::size_t>(bitmap.width);
    std::uint32_t* out = target.pels + row * target.stride;
    for (int column = left; column < right; ++column) out[column] = source[column - x] | 0xFF000000u;
  }
}

// Puts the bitmap on the widget at Qt's (x, y). Where the painter draws
// into a plain 32-bit image at one device pel per pel (the window's
// backing store, or an image the widget is rendered into), the pels go
// straight there, inside the painter's clip; otherwise through the
// surface's own image.
void ShowBitmap(QWidget& widget, const Bitmap& bitmap, int x, int y, QImage& spare) {
  QPainter painter(&widget);
  QPaintEngine* engine = painter.paintEngine();
  QPaintDevice* device = engine ? engine->paintDevice() : nullptr;
  const QTransform transform = painter.deviceTransform();
  if (device && device->devType() == QInternal::Image &&
      transform.type() <= QTransform::TxTranslate) {
    auto& image = static_cast<QImage&>(*device);
    const QPoint offset = transform.map(QPoint(0, 0));
    const QRect wanted(x + offset.x(), y + offset.y(), bitmap.width, bitmap.height);
    const QRegion clip = engine->systemClip();
    const QRect allowed = clip.isEmpty() ? wanted : (QRegion(wanted) & clip).boundingRect();
    const bool rectangular = clip.isEmpty() || (QRegion(wanted) & clip) == QRegion(allowed);
    // Written in place only when no other image shares the pels, so that
    // asking for them cannot copy them away from the painter.
    if (Direct32(image) && rectangular && !image.isNull() && image.isDetached()) {
      PutPels(bitmap, RowsOf(image), wanted.x(), wanted.y(),
              ImageRect{allowed.x(), allowed.y(), allowed.width(), allowed.height()});
      return;
    }
  }
  if (spare.width() < bitmap.width || spare.height() < bitmap.height)
    spare = QImage(std::max(bitmap.width, spare.width()), std::max(bitmap.height, spare.height()),
                   QImage::Format_RGB32);
  PutPels(bitmap, RowsOf(spare), 0, 0, ImageRect{0, 0, bitmap.width, bitmap.height});
  painter.drawImage(QPoint(x, y), spare, QRect(0, 0, bitmap.width, bitmap.height));
}

OpenPaint* FindOpenPaint(HPS hps) {
  for (OpenPaint& paint : TheLayer().openPaints)
    if (paint.surface.hps == hps && hps) return &paint;
  return nullptr;
}

}  // namespace

void PaintClient(ClientWidget& widget, const QRect& update) {
  Layer& layer = TheLayer();
  const HWND client = widget.Handle();
  WindowRecord* record = LookUpWindow(client);
  if (!record) return;
  OpenPaint open;
  open.client = client;
  open.rect = ToWindowRect(widget, update);
  layer.openPaints.push_back(open);
  RECTL eraseRect = open.rect;
  const bool erase = Send(client, WM_ERASEBACKGROUND, 0, reinterpret_cast<MPARAM>(&eraseRect));
  layer.openPaints.back().erase = erase;
  if (layer.observer && LookUpWindow(client)) layer.observer->ClientPainting(client);
  Send(client, WM_PAINT, 0, 0);
  OpenPaint finished = std::move(layer.openPaints.back());
  layer.openPaints.pop_back();
  if (finished.surface.hps) {
    // Begun and never ended: nothing reaches the screen.
    ReleaseSurface(std::move(finished.surface));
  } else if (finished.erase && !finished.painted) {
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
  if (open->erase) {
    Bitmap* bitmap = LookUpBitmap(open->surface.bitmap);
    const std::uint8_t white = NearestIndex(bitmap->palette, kEraseColour & 0xFFFFFFu);
    std::fill(bitmap->indices.begin(), bitmap->indices.end(), white);
    bitmap->Touch();
  }
  if (update) *update = open->rect;
  return open->surface.hps;
}

BOOL WinEndPaint(HPS hps) {
  Layer& layer = TheLayer();
  OpenPaint* open = FindOpenPaint(hps);
  if (!open) return FALSE;
  const WindowRecord* record = LookUpWindow(open->client);
  const Bitmap* bitmap = LookUpBitmap(open->surface.bitmap);
  if (record && record->widget && bitmap && !open->outsidePaintEvent && bitmap->width > 0 &&
      bitmap->height > 0) {
    QWidget& widget = *record->widget;
    ShowBitmap(widget, *bitmap, open->rect.xLeft, widget.height() - open->rect.yTop,
               open->surface.image);
  }
  ReleaseSurface(std::move(open->surface));
  open->surface = PaintSurface{};
  open->painted = true;
  if (open->outsidePaintEvent) {
    const auto at = std::find_if(layer.openPaints.begin(), layer.openPaints.end(),
                                 [open](const OpenPaint& p) { return &p == open; });
    layer.openPaints.erase(at);
  }
  return TRUE;
}

BOOL WinFillRect(HPS hps, const RECTL* rect, LONG colour) {
  PresentationSpace* ps = LookUpPS(hps);
  Bitmap* bitmap = SelectedBitmap(hps);
  if (!ps || !bitmap || !rect) return FALSE;
  const std::uint32_t value = PelValueFor(*bitmap, colour);
  // The rectangle in pels of the bitmap, cut to it: its edges may lie
  // anywhere in the range of a LONG, so the shift by the origin is done wide.
  const auto inBitmap = [](LONG edge, LONG origin, std::int32_t side) {
    const std::int64_t pel = std::int64_t{edge} - origin;
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(pel, 0, side));
  };
  const std::int32_t x0 = inBitmap(rect->xLeft, ps->origin.x, bitmap->width);
  const std::int32_t x1 = inBitmap(rect->xRight, ps->origin.x, bitmap->width);
  const std::int32_t y0 = inBitmap(rect->yBottom, ps->origin.y, bitmap->height);
  const std::int32_t y1 = inBitmap(rect->yTop, ps->origin.y, bitmap->height);
  for (std::int32_t y = y0; y < y1; ++y) FillSpan(*bitmap, y, x0, x1, value);
  return TRUE;
}

BOOL WinInvalidateRect(HWND hwnd, const RECTL* rect, BOOL) {
  const WindowRecord* record = LookUpWindow(hwnd);
  if (!record) return FALSE;
  if (record->kind == WindowKind::Frame) record = LookUpWindow(record->client);
  if (!record || !record->widget) return FALSE;
  QWidget& widget = *record->widget;
  if (rect)
    widget.update(ToQtRect(widget, *rect));
  else
    widget.update();
  return TRUE;
}
