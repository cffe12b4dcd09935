// Painting a client: its paint event sends WM_ERASEBACKGROUND and WM_PAINT;
// WinBeginPaint hands out a presentation space onto a 24-bit bitmap of the
// update rectangle, and WinEndPaint puts that bitmap on the screen. The
// bitmaps and images are kept and reused, so a repaint allocates nothing.
#include <QPainter>

#include <algorithm>
#include <cstdint>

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
    bitmap.bitCount = 24;
    surface.bitmap = AddBitmap(std::move(bitmap));
  }
  Bitmap* bitmap = LookUpBitmap(surface.bitmap);
  PresentationSpace* ps = LookUpPS(surface.hps);
  if (!bitmap || !ps) return PaintSurface{};
  bitmap->width = std::max(0, static_cast<int>(rect.xRight - rect.xLeft));
  bitmap->height = std::max(0, static_cast<int>(rect.yTop - rect.yBottom));
  bitmap->rgb.resize(static_cast<std::size_t>(bitmap->width) *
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

// The bitmap (bottom row first, 0x00RRGGBB) into the surface's image, top
// row first, opaque.
void CopyToImage(const Bitmap& bitmap, QImage& image) {
  const int width = bitmap.width;
  const int height = bitmap.height;
  if (image.width() < width || image.height() < height)
    image = QImage(std::max(width, image.width()), std::max(height, image.height()),
                   QImage::Format_RGB32);
  for (int row = 0; row < height; ++row) {
    const std::uint32_t* source =
        bitmap.rgb.data() + static_cast<std::size_t>(height - 1 - row) * width;
    auto* target = reinterpret_cast<std::uint32_t*>(image.scanLine(row));
    for (int x = 0; x < width; ++x) target[x] = source[x] | 0xFF000000u;
  }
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
    std::fill(bitmap->rgb.begin(), bitmap->rgb.end(), kEraseColour & 0xFFFFFFu);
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
    CopyToImage(*bitmap, open->surface.image);
    QPainter painter(&widget);
    painter.drawImage(QPoint(open->rect.xLeft, widget.height() - open->rect.yTop),
                      open->surface.image, QRect(0, 0, bitmap->width, bitmap->height));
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
