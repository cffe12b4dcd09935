// SPDX-License-Identifier: MIT
// Painting: the paint presentation space covers the update rectangle in
// window coordinates, and what the procedure copies there is what the client
// shows, with y flipped to Qt's top-down rows.
#include <QPainter>

#include <algorithm>
#include <array>
#include <limits>
#include <optional>
#include <vector>

#include "platform/gpi/internal.h"
#include "window_fixture.h"

namespace {

// A 640 by 480 canvas of 4-bit pels, as the program keeps one.
HPS MakeCanvas() {
  const HDC dc = DevOpenDC(0, OD_MEMORY, "*", 0, nullptr, 0);
  const HPS ps = GpiCreatePS(0, dc, nullptr, PU_PELS | GPIT_MICRO | GPIA_ASSOC);
  BITMAPINFOHEADER header{sizeof(BITMAPINFOHEADER), 640, 480, 1, 4};
  GpiSetBitmap(ps, GpiCreateBitmap(ps, reinterpret_cast<const BITMAPINFOHEADER2*>(&header), 0,
                                   nullptr, nullptr));
  GpiErase(ps);
  return ps;
}

void SetCanvasPel(HPS canvas, int x, int y, LONG colour) {
  pm::Bitmap* bitmap = pm::SelectedBitmap(canvas);
  pm::PutPel(*bitmap, x, y, pm::PelValueFor(*bitmap, colour));
}

QRgb Rgb(LONG colour) { return 0xFF000000u | pm::ColourToRGB(colour); }

// A WM_PAINT that fills the update rectangle white.
std::optional<MRESULT> PaintWhite(HWND hwnd, ULONG msg, MPARAM, MPARAM) {
  if (msg != WM_PAINT) return std::nullopt;
  RECTL rect{};
  const HPS ps = WinBeginPaint(hwnd, 0, &rect);
  WinFillRect(ps, &rect, CLR_WHITE);
  WinEndPaint(ps);
  return 0;
}

// Every colour index in turn along rows and columns.
LONG PatternPel(int x, int y) { return (x * 7 + y * 3) % 16; }

// A small 4-bit canvas of the pattern.
HPS MakePatternCanvas(int wide, int high) {
  const HDC dc = DevOpenDC(0, OD_MEMORY, "*", 0, nullptr, 0);
  const HPS canvas = GpiCreatePS(0, dc, nullptr, PU_PELS | GPIT_MICRO | GPIA_ASSOC);
  BITMAPINFOHEADER header{sizeof(BITMAPINFOHEADER), static_cast<USHORT>(wide),
                          static_cast<USHORT>(high), 1, 4};
  GpiSetBitmap(canvas, GpiCreateBitmap(canvas, reinterpret_cast<const BITMAPINFOHEADER2*>(&header),
                                       0, nullptr, nullptr));
  for (int y = 0; y < high; ++y)
    for (int x = 0; x < wide; ++x) SetCanvasPel(canvas, x, y, PatternPel(x, y));
  return canvas;
}

class PaintTest : public WindowTest {
 protected:
  // A WM_PAINT as the program's: fill, copy the canvas, end.
  void PaintFromCanvas(HPS canvas) {
    SetMessageHook([this, canvas](HWND hwnd, ULONG msg, MPARAM, MPARAM) -> std::optional<MRESULT> {
      if (msg == WM_ERASEBACKGROUND) return TRUE;
      if (msg != WM_PAINT) return std::nullopt;
      RECTL rect{};
      const HPS ps = WinBeginPaint(hwnd, 0, &rect);
      EXPECT_NE(ps, 0u);
      rects_.push_back(rect);
      WinFillRect(ps, &rect, CLR_BACKGROUND);
      const POINTL points[3] = {
          {rect.xLeft, rect.yBottom}, {rect.xRight, rect.yTop}, {rect.xLeft, rect.yBottom}};
      GpiBitBlt(ps, canvas, 3, points, ROP_SRCCOPY, BBO_AND);
      WinEndPaint(ps);
      return 0;
    });
  }
  std::vector<RECTL> rects_;

  // The window, once its client of 640 by 480 shows.
  void CreateShownWindow() {
    CreateWindow();
    for (int i = 0; i < 50 && ShownImageForTesting(client_).isNull(); ++i) ProcessQueueForTesting();
    ASSERT_EQ(ShownImageForTesting(client_).size(), QSize(640, 480));
  }

  // What the client shows after paint paints invalid (none: the whole
  // client): at once into the window's store, over a client painted white
  // first so that every pel of the part changes, or through Qt's own paint
  // into a white picture. A null picture when an invalidation failed.
  QImage ShownAfter(const MessageHook& paint, bool atOnce, const std::optional<RECTL>& invalid) {
    if (atOnce) {
      SetMessageHook(PaintWhite);
      if (!WinInvalidateRect(client_, nullptr, FALSE)) return {};
      SetMessageHook(paint);
      if (!WinInvalidateRect(client_, invalid ? &*invalid : nullptr, FALSE)) return {};
      return ShownImageForTesting(client_);
    }
    SetMessageHook(paint);
    const RECTL part = invalid.value_or(RECTL{0, 0, 640, 480});
    QImage shown(640, 480, QImage::Format_RGB32);
    shown.fill(Qt::white);
    const QRect rect(static_cast<int>(part.xLeft), static_cast<int>(480 - part.yTop),
                     static_cast<int>(part.xRight - part.xLeft),
                     static_cast<int>(part.yTop - part.yBottom));
    ClientWidgetForTesting(client_)->render(&shown, rect.topLeft(), QRegion(rect));
    return shown;
  }
};

// The pels of a 640 by 480 client's picture that are not what was drawn
// (expected, bottom row first) inside invalid (none: the whole client) and
// white outside it; the first is reported.
int WrongPels(const QImage& shown, const std::vector<QRgb>& expected,
              const std::optional<RECTL>& invalid) {
  const RECTL part = invalid.value_or(RECTL{0, 0, 640, 480});
  int wrong = 0;
  for (int y = 0; y < 480; ++y)
    for (int x = 0; x < 640; ++x) {
      const bool inside = x >= part.xLeft && x < part.xRight && y >= part.yBottom && y < part.yTop;
      const QRgb want = inside ? expected[static_cast<std::size_t>(y * 640 + x)] : Rgb(CLR_WHITE);
      if (shown.pixel(x, 479 - y) != want && wrong++ == 0)
        ADD_FAILURE() << "pel (" << x << ", " << y << ") shows " << std::hex
                      << shown.pixel(x, 479 - y) << ", not " << want;
    }
  return wrong;
}

TEST_F(PaintTest, ClientShowsTheCanvasWithTheOriginAtTheLowerLeft) {
  const HPS canvas = MakeCanvas();
  struct Mark {
    int x;
    int y;
    LONG colour;
  };
  const Mark marks[] = {{0, 0, CLR_RED},       {639, 0, CLR_BLUE},      {0, 479, CLR_GREEN},
                        {639, 479, CLR_BLACK}, {100, 30, CLR_DARKCYAN}, {101, 30, CLR_YELLOW}};
  for (const Mark& m : marks) SetCanvasPel(canvas, m.x, m.y, m.colour);
  PaintFromCanvas(canvas);
  CreateWindow();
  ASSERT_EQ(ClientWidgetForTesting(client_)->size(), QSize(640, 480));
  const QImage shown = ClientImageForTesting(client_);
  ASSERT_EQ(shown.size(), QSize(640, 480));
  for (const Mark& m : marks)
    EXPECT_EQ(shown.pixel(m.x, 479 - m.y), Rgb(m.colour)) << m.x << "," << m.y;
  EXPECT_EQ(shown.pixel(200, 200), Rgb(CLR_WHITE));
  ASSERT_FALSE(rects_.empty());
  const RECTL whole = rects_.back();
  EXPECT_EQ(whole.xLeft, 0);
  EXPECT_EQ(whole.yBottom, 0);
  EXPECT_EQ(whole.xRight, 640);
  EXPECT_EQ(whole.yTop, 480);
  EXPECT_GT(PaintCountForTesting(client_), 0);
}

TEST_F(PaintTest, PartOfTheClientGetsItsRectangleInWindowCoordinates) {
  const HPS canvas = MakeCanvas();
  // A mark inside the part and one just outside it.
  SetCanvasPel(canvas, 10, 420, CLR_RED);
  SetCanvasPel(canvas, 39, 459, CLR_BLUE);
  SetCanvasPel(canvas, 40, 459, CLR_GREEN);
  PaintFromCanvas(canvas);
  CreateWindow();
  QWidget* client = ClientWidgetForTesting(client_);
  rects_.clear();
  // Qt's rectangle from (10, 20), 30 wide and 40 high, in a client 480 high.
  QImage image(client->size(), QImage::Format_RGB32);
  image.fill(Qt::gray);
  client->render(&image, QPoint(10, 20), QRegion(QRect(10, 20, 30, 40)));
  ASSERT_EQ(rects_.size(), 1u);
  EXPECT_EQ(rects_[0].xLeft, 10);
  EXPECT_EQ(rects_[0].xRight, 40);
  EXPECT_EQ(rects_[0].yBottom, 420);
  EXPECT_EQ(rects_[0].yTop, 460);
  EXPECT_EQ(image.pixel(10, 59), Rgb(CLR_RED));
  EXPECT_EQ(image.pixel(39, 20), Rgb(CLR_BLUE));
  EXPECT_EQ(image.pixel(11, 59), Rgb(CLR_WHITE));
  // Outside the part nothing was painted.
  EXPECT_EQ(image.pixel(40, 20), QColor(Qt::gray).rgb());
}

TEST_F(PaintTest, EraseAnsweredTrueFillsWhiteAndFalseLeavesThePels) {
  struct Case {
    MRESULT eraseReply;
    bool white;
  };
  constexpr Case cases[] = {{TRUE, true}, {FALSE, false}};
  CreateWindow();
  QWidget* client = ClientWidgetForTesting(client_);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.eraseReply);
    SetMessageHook([&c](HWND, ULONG msg, MPARAM, MPARAM) -> std::optional<MRESULT> {
      if (msg == WM_ERASEBACKGROUND) return c.eraseReply;
      if (msg == WM_PAINT) return 0;  // paints nothing
      return std::nullopt;
    });
    QImage image(client->size(), QImage::Format_RGB32);
    image.fill(Qt::darkGreen);
    client->render(&image);
    EXPECT_EQ(image.pixel(5, 5), c.white ? qRgb(255, 255, 255) : QColor(Qt::darkGreen).rgb());
  }
}

TEST_F(PaintTest, FillRectUsesWindowCoordinatesAndStaysInsideTheBitmap) {
  SetMessageHook([](HWND hwnd, ULONG msg, MPARAM, MPARAM) -> std::optional<MRESULT> {
    if (msg != WM_PAINT) return std::nullopt;
    RECTL rect{};
    const HPS ps = WinBeginPaint(hwnd, 0, &rect);
    WinFillRect(ps, &rect, CLR_WHITE);
    // Reaches far outside the client: only the part inside is drawn.
    const RECTL big{-1000, -1000, 3, 2};
    WinFillRect(ps, &big, CLR_RED);
    WinEndPaint(ps);
    return 0;
  });
  CreateWindow();
  const QImage shown = ClientImageForTesting(client_);
  const int bottom = shown.height() - 1;
  EXPECT_EQ(shown.pixel(0, bottom), Rgb(CLR_RED));
  EXPECT_EQ(shown.pixel(2, bottom - 1), Rgb(CLR_RED));
  EXPECT_EQ(shown.pixel(3, bottom), Rgb(CLR_WHITE));
  EXPECT_EQ(shown.pixel(0, bottom - 2), Rgb(CLR_WHITE));
}

// An invalidation paints the client inside the call when its frame has
// WS_SYNCPAINT, and later, from the event loop, when it has not.
TEST_F(PaintTest, InvalidateLeadsToAPaintAtOnceOnlyWithSyncPaint) {
  const HPS canvas = MakeCanvas();
  PaintFromCanvas(canvas);
  for (const ULONG style : {WS_VISIBLE | WS_SYNCPAINT, WS_VISIBLE}) {
    SCOPED_TRACE(style);
    CreateWindow(kStandardFrameFlags, "Test window", style);
    rects_.clear();
    ASSERT_TRUE(WinInvalidateRect(client_, nullptr, FALSE));
    EXPECT_EQ(rects_.empty(), style == WS_VISIBLE);
    for (int i = 0; i < 50 && rects_.empty(); ++i) ProcessQueueForTesting();
    ASSERT_FALSE(rects_.empty());
    EXPECT_EQ(rects_.back().xRight - rects_.back().xLeft, 640);
    EXPECT_EQ(rects_.back().yTop - rects_.back().yBottom, 480);
    WinDestroyWindow(frame_);
  }
}

std::vector<std::array<LONG, 4>> Corners(const std::vector<RECTL>& rects) {
  std::vector<std::array<LONG, 4>> corners;
  for (const RECTL& r : rects) corners.push_back({r.xLeft, r.yBottom, r.xRight, r.yTop});
  std::sort(corners.begin(), corners.end());
  return corners;
}

// A paint at once writes only the pels that changed to the window system:
// one rectangle per run of changed rows, as wide as their changes, and
// nothing at all when nothing changed; what the window shows is the canvas
// pel for pel afterwards, and only inside the invalidated rectangle.
TEST_F(PaintTest, PaintAtOncePutsOnlyTheChangedPelsOnTheScreen) {
  const HPS canvas = MakeCanvas();
  PaintFromCanvas(canvas);
  ASSERT_NO_FATAL_FAILURE(CreateShownWindow());
  struct Mark {
    int x;
    int y;
    LONG colour;
  };
  struct Case {
    const char* name;
    std::vector<Mark> marks;
    std::optional<RECTL> invalid;  // none: the whole client
    std::vector<std::array<LONG, 4>> shown;
  };
  // clang-format off
  const Case cases[] = {
      {"one pel", {{5, 5, CLR_RED}}, std::nullopt, {{5, 5, 6, 6}}},
      {"two runs of rows", {{10, 100, CLR_BLUE}, {20, 102, CLR_BLUE}, {30, 102, CLR_BLUE}},
       std::nullopt, {{10, 100, 11, 101}, {20, 102, 31, 103}}},
      {"one run, widest of its rows", {{40, 200, CLR_GREEN}, {3, 201, CLR_GREEN}, {70, 202, CLR_GREEN}},
       std::nullopt, {{3, 200, 71, 203}}},
      {"nothing changed", {}, std::nullopt, {}},
      {"outside the invalid part", {{600, 400, CLR_PINK}}, RECTL{0, 0, 100, 100}, {}},
      {"then the whole client", {}, std::nullopt, {{600, 400, 601, 401}}},
      {"back to white", {{5, 5, CLR_WHITE}}, RECTL{0, 0, 100, 100}, {{5, 5, 6, 6}}},
  };
  // clang-format on
  // What the window should show: white, then the canvas wherever it was
  // invalidated since.
  std::vector<LONG> screen(640 * 480, CLR_WHITE);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (const Mark& m : c.marks) SetCanvasPel(canvas, m.x, m.y, m.colour);
    const RECTL invalid = c.invalid.value_or(RECTL{0, 0, 640, 480});
    for (LONG y = invalid.yBottom; y < invalid.yTop; ++y)
      for (LONG x = invalid.xLeft; x < invalid.xRight; ++x) {
        POINTL at{x, y};
        screen[static_cast<std::size_t>(y * 640 + x)] = GpiQueryPel(canvas, &at);
      }
    rects_.clear();
    ASSERT_TRUE(WinInvalidateRect(client_, c.invalid ? &*c.invalid : nullptr, FALSE));
    EXPECT_EQ(rects_.size(), 1u) << "one WM_PAINT inside the call";
    EXPECT_EQ(Corners(TakeShownRectsForTesting(client_)), c.shown);
    const QImage shown = ShownImageForTesting(client_);
    ASSERT_EQ(shown.size(), QSize(640, 480));
    int wrong = 0;
    for (int y = 0; y < 480; ++y)
      for (int x = 0; x < 640; ++x)
        if (shown.pixel(x, 479 - y) != Rgb(screen[static_cast<std::size_t>(y * 640 + x)])) ++wrong;
    EXPECT_EQ(wrong, 0);
  }
}

// Colours beyond the 16 of the default table reach the screen unrounded,
// beside the canvas's own: a 24-bit bitmap and an 8-bit one with its own
// palette, copied over part of the canvas in one paint.
TEST_F(PaintTest, CopiesOfOtherColoursReachTheScreenExactly) {
  const HPS canvas = MakeCanvas();
  SetCanvasPel(canvas, 5, 5, CLR_RED);
  struct Source {
    USHORT bitCount;
    std::uint32_t colour;  // 0x00RRGGBB, in no default table entry
  };
  const Source sources[] = {{24, 0x123456}, {8, 0xFEDCBA}};
  std::vector<HPS> pictures;
  for (const Source& source : sources) {
    const HDC dc = DevOpenDC(0, OD_MEMORY, "*", 0, nullptr, 0);
    const HPS ps = GpiCreatePS(0, dc, nullptr, PU_PELS | GPIT_MICRO | GPIA_ASSOC);
    BITMAPINFOHEADER header{sizeof(BITMAPINFOHEADER), 4, 4, 1, source.bitCount};
    GpiSetBitmap(ps, GpiCreateBitmap(ps, reinterpret_cast<const BITMAPINFOHEADER2*>(&header), 0,
                                     nullptr, nullptr));
    pm::Bitmap* bitmap = pm::SelectedBitmap(ps);
    ASSERT_NE(bitmap, nullptr);
    if (bitmap->Indexed()) {
      bitmap->palette[1] = source.colour;
      std::fill(bitmap->indices.begin(), bitmap->indices.end(), 1);
    } else {
      std::fill(bitmap->rgb.begin(), bitmap->rgb.end(), source.colour);
    }
    bitmap->Touch();
    pictures.push_back(ps);
  }
  SetMessageHook([&](HWND hwnd, ULONG msg, MPARAM, MPARAM) -> std::optional<MRESULT> {
    if (msg == WM_ERASEBACKGROUND) return TRUE;
    if (msg != WM_PAINT) return std::nullopt;
    RECTL rect{};
    const HPS ps = WinBeginPaint(hwnd, 0, &rect);
    WinFillRect(ps, &rect, CLR_BACKGROUND);
    const POINTL whole[3] = {
        {rect.xLeft, rect.yBottom}, {rect.xRight, rect.yTop}, {rect.xLeft, rect.yBottom}};
    GpiBitBlt(ps, canvas, 3, whole, ROP_SRCCOPY, BBO_AND);
    for (std::size_t i = 0; i < pictures.size(); ++i) {
      const LONG x = 100 + 10 * static_cast<LONG>(i);
      const POINTL at[3] = {{x, 100}, {x + 3, 103}, {0, 0}};
      GpiBitBlt(ps, pictures[i], 3, at, ROP_SRCCOPY, BBO_AND);
    }
    WinEndPaint(ps);
    return 0;
  });
  CreateWindow();
  QWidget* client = ClientWidgetForTesting(client_);
  // Straight into an image the widget renders to, and through Qt's own copy.
  QImage rendered(client->size(), QImage::Format_RGB32);
  client->render(&rendered);
  const QImage grabbed = ClientImageForTesting(client_);
  for (const QImage* shown : {static_cast<const QImage*>(&rendered), &grabbed}) {
    ASSERT_EQ(shown->size(), QSize(640, 480));
    EXPECT_EQ(shown->pixel(5, 479 - 5), Rgb(CLR_RED));
    EXPECT_EQ(shown->pixel(300, 300), Rgb(CLR_WHITE));
    for (std::size_t i = 0; i < std::size(sources); ++i) {
      const int x = 100 + 10 * static_cast<int>(i);
      EXPECT_EQ(shown->pixel(x, 479 - 100), 0xFF000000u | sources[i].colour) << i;
      EXPECT_EQ(shown->pixel(x + 3, 479 - 103), 0xFF000000u | sources[i].colour) << i;
      EXPECT_EQ(shown->pixel(x + 4, 479 - 100), Rgb(CLR_WHITE)) << i;
    }
  }
}

// Rectangles whose edges lie as far out as a LONG reaches, in a paint of
// part of the client (its presentation space does not start at 0, 0).
constexpr LONG kFarLeft = std::numeric_limits<LONG>::min();
constexpr LONG kFarRight = std::numeric_limits<LONG>::max();

TEST_F(PaintTest, FillRectReachingToTheEndsOfTheRangeFillsThePart) {
  struct Case {
    RECTL rect;
    bool filled;
  };
  const Case cases[] = {
      {{kFarLeft, kFarLeft, kFarRight, kFarRight}, true},
      {{kFarLeft, 0, kFarRight, 480}, true},
      {{0, kFarLeft, 640, kFarRight}, true},
      {{kFarLeft, 0, 5, 480}, false},    // ends left of the part
      {{50, 0, kFarRight, 480}, false},  // starts right of the part
  };
  CreateWindow();
  QWidget* client = ClientWidgetForTesting(client_);
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.rect.xLeft << "," << c.rect.yBottom << ","
                                      << c.rect.xRight << "," << c.rect.yTop);
    SetMessageHook([&c](HWND hwnd, ULONG msg, MPARAM, MPARAM) -> std::optional<MRESULT> {
      if (msg != WM_PAINT) return std::nullopt;
      RECTL update{};
      const HPS ps = WinBeginPaint(hwnd, 0, &update);
      WinFillRect(ps, &update, CLR_WHITE);
      WinFillRect(ps, &c.rect, CLR_RED);
      WinEndPaint(ps);
      return 0;
    });
    QImage image(client->size(), QImage::Format_RGB32);
    image.fill(Qt::gray);
    client->render(&image, QPoint(10, 20), QRegion(QRect(10, 20, 30, 40)));
    const QRgb expected = c.filled ? Rgb(CLR_RED) : Rgb(CLR_WHITE);
    EXPECT_EQ(image.pixel(10, 20), expected);
    EXPECT_EQ(image.pixel(39, 59), expected);
  }
}

TEST_F(PaintTest, InvalidatingARectangleBeyondTheClientRepaintsWhatItCovers) {
  struct Case {
    RECTL rect;
    RECTL painted;
  };
  const Case cases[] = {
      {{kFarLeft, kFarLeft, kFarRight, kFarRight}, {0, 0, 640, 480}},
      {{kFarLeft, 100, 20, kFarRight}, {0, 100, 20, 480}},
      {{600, kFarLeft, kFarRight, 30}, {600, 0, 640, 30}},
  };
  const HPS canvas = MakeCanvas();
  PaintFromCanvas(canvas);
  CreateWindow();
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.rect.xLeft << "," << c.rect.yBottom << ","
                                      << c.rect.xRight << "," << c.rect.yTop);
    ProcessQueueForTesting();
    rects_.clear();
    ASSERT_TRUE(WinInvalidateRect(client_, &c.rect, FALSE));
    for (int i = 0; i < 50 && rects_.empty(); ++i) ProcessQueueForTesting();
    ASSERT_EQ(rects_.size(), 1u);
    EXPECT_EQ(rects_[0].xLeft, c.painted.xLeft);
    EXPECT_EQ(rects_[0].yBottom, c.painted.yBottom);
    EXPECT_EQ(rects_[0].xRight, c.painted.xRight);
    EXPECT_EQ(rects_[0].yTop, c.painted.yTop);
  }
}

// The bitmaps that paints went through hold a client's worth of pels; they
// are released when the window services end.
TEST_F(PaintTest, EndOfTheWindowServicesReleasesThePaintBitmaps) {
  std::vector<HPS> used;
  SetMessageHook([&used](HWND hwnd, ULONG msg, MPARAM, MPARAM) -> std::optional<MRESULT> {
    if (msg != WM_PAINT) return std::nullopt;
    RECTL rect{};
    const HPS ps = WinBeginPaint(hwnd, 0, &rect);
    used.push_back(ps);
    WinFillRect(ps, &rect, CLR_RED);
    WinEndPaint(ps);
    return 0;
  });
  CreateWindow();
  ASSERT_FALSE(ClientImageForTesting(client_).isNull());
  ASSERT_FALSE(used.empty());
  for (const HPS ps : used) {
    SIZEL size{};
    ASSERT_TRUE(GpiQueryBitmapSize(ps, &size));
    EXPECT_GT(std::int64_t{size.cx} * size.cy, 0);
  }
  SetMessageHook(nullptr);
  frame_ = 0;  // the end of the services destroys it
  ASSERT_TRUE(WinTerminate(hab_));
  for (const HPS ps : used) {
    SIZEL size{};
    EXPECT_FALSE(GpiQueryBitmapSize(ps, &size));
  }
}

// A whole-number stretch of a small canvas, centred on black, then maybe a
// fill over part of it or a change of the canvas after the copy: what the
// client shows is pel for pel what the paint drew in its order, whether
// painted at once into the window's store or through Qt's own paint, for
// the whole client or part of it.
TEST_F(PaintTest, ScaledCopiesShowEveryPelInTheOrderTheyWereDrawn) {
  constexpr int kWide = 100;
  constexpr int kHigh = 60;
  const HPS canvas = MakePatternCanvas(kWide, kHigh);
  enum class After { kNothing, kFill, kCanvasChange };
  struct Case {
    const char* name;
    int scale;
    After after;
    std::optional<RECTL> invalid;  // none: the whole client
  };
  const Case cases[] = {
      {"scale 1", 1, After::kNothing, std::nullopt},
      {"scale 4", 4, After::kNothing, std::nullopt},
      {"scale 3, part of the client", 3, After::kNothing, RECTL{101, 97, 333, 301}},
      {"scale 2, a fill over it", 2, After::kFill, std::nullopt},
      {"scale 5, the canvas changed after", 5, After::kCanvasChange, RECTL{0, 0, 640, 203}},
      {"scale 7, wider than the client", 7, After::kNothing, std::nullopt},
  };
  const RECTL fill{150, 200, 400, 220};  // across the left edge of the copy
  ASSERT_NO_FATAL_FAILURE(CreateShownWindow());
  for (const bool atOnce : {true, false})
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.name) + (atOnce ? ", at once" : ", through Qt"));
      const int left = (640 - kWide * c.scale) / 2;
      const int bottom = (480 - kHigh * c.scale) / 2;
      // Each client pel as drawn: black, the scaled canvas, the fill.
      std::vector<QRgb> expected(640 * 480, Rgb(CLR_BLACK));
      for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 640; ++x) {
          const int cx = x - left;
          const int cy = y - bottom;
          if (cx >= 0 && cy >= 0 && cx < kWide * c.scale && cy < kHigh * c.scale) {
            POINTL at{cx / c.scale, cy / c.scale};
            expected[static_cast<std::size_t>(y * 640 + x)] = Rgb(GpiQueryPel(canvas, &at));
          }
          if (c.after == After::kFill && x >= fill.xLeft && x < fill.xRight && y >= fill.yBottom &&
              y < fill.yTop)
            expected[static_cast<std::size_t>(y * 640 + x)] = Rgb(CLR_YELLOW);
        }
      const auto paintScaled = [&](HWND hwnd, ULONG msg, MPARAM, MPARAM) -> std::optional<MRESULT> {
        if (msg == WM_ERASEBACKGROUND) return FALSE;
        if (msg != WM_PAINT) return std::nullopt;
        RECTL rect{};
        const HPS ps = WinBeginPaint(hwnd, 0, &rect);
        WinFillRect(ps, &rect, CLR_BLACK);
        const POINTL points[4] = {{left, bottom},
                                  {left + kWide * c.scale - 1, bottom + kHigh * c.scale - 1},
                                  {0, 0},
                                  {kWide - 1, kHigh - 1}};
        GpiBitBlt(ps, canvas, 4, points, ROP_SRCCOPY, BBO_IGNORE);
        if (c.after == After::kFill) WinFillRect(ps, &fill, CLR_YELLOW);
        if (c.after == After::kCanvasChange) {
          const RECTL all{0, 0, kWide, kHigh};
          WinFillRect(canvas, &all, CLR_PINK);
        }
        WinEndPaint(ps);
        if (c.after == After::kCanvasChange)
          for (int y = 0; y < kHigh; ++y)
            for (int x = 0; x < kWide; ++x) SetCanvasPel(canvas, x, y, PatternPel(x, y));
        return 0;
      };
      const QImage shown = ShownAfter(paintScaled, atOnce, c.invalid);
      ASSERT_EQ(shown.size(), QSize(640, 480));
      EXPECT_EQ(WrongPels(shown, expected, c.invalid), 0);
    }
}

}  // namespace

// Paints of the whole client in black with a whole-number stretch of a
// small canvas over it, one after another as presenting mode makes them:
// with the same placement, only the scaled pels of the canvas rows that
// changed since the last paint reach the window system (one rectangle per
// run of changed rows, as wide as their changes, cut to the client), and
// after every paint the client shows black and the scaled canvas pel for
// pel, also after the scale or the placement changed, after a paint of
// black alone, and after Qt painted the client its own way in between.
TEST_F(PaintTest, RepeatedStretchesShowOnlyTheScaledRowsOfTheCanvasThatChanged) {
  constexpr int kWide = 100;
  constexpr int kHigh = 60;
  const HPS canvas = MakePatternCanvas(kWide, kHigh);
  std::vector<LONG> model(kWide * kHigh);
  for (int y = 0; y < kHigh; ++y)
    for (int x = 0; x < kWide; ++x)
      model[static_cast<std::size_t>(y * kWide + x)] = PatternPel(x, y);
  struct Mark {
    int x;
    int y;
    LONG colour;
  };
  using Shown = std::vector<std::array<LONG, 4>>;
  struct Case {
    const char* name;
    int scale;  // 0: black alone
    int left;   // the stretch's lower-left corner in the client
    int bottom;
    std::vector<Mark> marks;      // canvas pels changed before the paint
    std::optional<Shown> shown;   // none: not looked at (everything is compared)
    bool qtPaintedWhite = false;  // Qt painted the client white just before
  };
  std::vector<Mark> topRow;
  for (int x = 0; x < kWide; ++x) topRow.push_back({x, kHigh - 1, CLR_PINK});
  // clang-format off
  const Case cases[] = {
      {"scale 2, centred, over white", 2, 220, 180, {}, Shown{{0, 0, 640, 480}}},
      {"nothing changed", 2, 220, 180, {}, Shown{}},
      {"two corners", 2, 220, 180, {{0, 0, CLR_DARKGRAY}, {99, 59, CLR_DARKGRAY}},
       Shown{{220, 180, 222, 182}, {418, 298, 420, 300}}},
      {"part of one row", 2, 220, 180, {{10, 30, CLR_YELLOW}, {19, 30, CLR_YELLOW}},
       Shown{{240, 240, 260, 242}}},
      {"a run of two rows and a row apart", 2, 220, 180,
       {{5, 10, CLR_CYAN}, {50, 11, CLR_CYAN}, {70, 40, CLR_CYAN}},
       Shown{{230, 200, 322, 204}, {360, 260, 362, 262}}},
      {"a pel set to the colour it has", 2, 220, 180, {{1, 1, 10}}, Shown{}},
      {"scale 3, moved", 3, 170, 150, {}, std::nullopt},
      {"scale 3, the top row", 3, 170, 150, topRow, Shown{{170, 327, 470, 330}}},
      {"scale 4 beyond the lower left", 4, -50, -30, {}, std::nullopt},
      {"scale 4, a pel cut away and one cut", 4, -50, -30,
       {{0, 0, CLR_GREEN}, {12, 7, CLR_GREEN}}, Shown{{0, 0, 2, 2}}},
      {"scale 1 beyond the upper right", 1, 600, 450, {}, std::nullopt},
      {"scale 1, the last pel shown and one beyond", 1, 600, 450,
       {{39, 29, CLR_RED}, {40, 30, CLR_RED}}, Shown{{639, 479, 640, 480}}},
      {"black alone", 0, 0, 0, {}, std::nullopt},
      {"black alone again", 0, 0, 0, {}, Shown{}},
      {"scale 2 again, after black", 2, 220, 180, {}, std::nullopt},
      {"nothing changed, but Qt painted white between", 2, 220, 180, {}, std::nullopt, true},
      {"nothing changed after that", 2, 220, 180, {}, Shown{}},
  };
  // clang-format on
  ASSERT_NO_FATAL_FAILURE(CreateShownWindow());
  SetMessageHook(PaintWhite);
  ASSERT_TRUE(WinInvalidateRect(client_, nullptr, FALSE));
  TakeShownRectsForTesting(client_);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (const Mark& m : c.marks) {
      SetCanvasPel(canvas, m.x, m.y, m.colour);
      model[static_cast<std::size_t>(m.y * kWide + m.x)] = m.colour;
    }
    if (c.qtPaintedWhite) {
      SetMessageHook(PaintWhite);
      ClientWidgetForTesting(client_)->repaint();
      ASSERT_EQ(ShownImageForTesting(client_).pixel(320, 240), Rgb(CLR_WHITE));
    }
    int paints = 0;
    SetMessageHook([&](HWND hwnd, ULONG msg, MPARAM, MPARAM) -> std::optional<MRESULT> {
      if (msg == WM_ERASEBACKGROUND) return FALSE;
      if (msg != WM_PAINT) return std::nullopt;
      ++paints;
      RECTL rect{};
      const HPS ps = WinBeginPaint(hwnd, 0, &rect);
      WinFillRect(ps, &rect, CLR_BLACK);
      if (c.scale > 0) {
        const POINTL points[4] = {{c.left, c.bottom},
                                  {c.left + kWide * c.scale - 1, c.bottom + kHigh * c.scale - 1},
                                  {0, 0},
                                  {kWide - 1, kHigh - 1}};
        GpiBitBlt(ps, canvas, 4, points, ROP_SRCCOPY, BBO_IGNORE);
      }
      WinEndPaint(ps);
      return 0;
    });
    ASSERT_TRUE(WinInvalidateRect(client_, nullptr, FALSE));
    EXPECT_EQ(paints, 1) << "one WM_PAINT inside the call";
    const std::vector<RECTL> rects = TakeShownRectsForTesting(client_);
    if (c.shown) {
      EXPECT_EQ(Corners(rects), *c.shown);
    }
    const QImage shown = ShownImageForTesting(client_);
    ASSERT_EQ(shown.size(), QSize(640, 480));
    int wrong = 0;
    for (int y = 0; y < 480; ++y)
      for (int x = 0; x < 640; ++x) {
        LONG want = CLR_BLACK;
        if (c.scale > 0) {
          const int cx = x - c.left;
          const int cy = y - c.bottom;
          if (cx >= 0 && cy >= 0 && cx < kWide * c.scale && cy < kHigh * c.scale)
            want = model[static_cast<std::size_t>((cy / c.scale) * kWide + cx / c.scale)];
        }
        if (shown.pixel(x, 479 - y) != Rgb(want) && wrong++ == 0)
          ADD_FAILURE() << "pel (" << x << ", " << y << ") shows " << std::hex
                        << shown.pixel(x, 479 - y) << ", not " << Rgb(want);
      }
    EXPECT_EQ(wrong, 0);
  }
}

namespace {

// A 24-bit picture's pels, every one a colour of no default table entry.
std::uint32_t DeepPel(int x, int y) {
  return 0x800000u | static_cast<std::uint32_t>(x * 256 + y * 3 + 1);
}

// A copy of a 24-bit picture (as the console's and the overview's) into a
// paint over black, then maybe a fill over part of it, a change of the
// picture after the copy, a copy of the canvas after it, or a stretch by
// a whole number: the client
// shows every pel as drawn in that order, unrounded, whether painted at
// once or through Qt's own paint, for the whole client or part of it.
TEST_F(PaintTest, CopiesOfA24BitPictureShowEveryPelInTheOrderTheyWereDrawn) {
  constexpr int kWide = 200;
  constexpr int kHigh = 150;
  const HDC dc = DevOpenDC(0, OD_MEMORY, "*", 0, nullptr, 0);
  const HPS picture = GpiCreatePS(0, dc, nullptr, PU_PELS | GPIT_MICRO | GPIA_ASSOC);
  BITMAPINFOHEADER header{sizeof(BITMAPINFOHEADER), kWide, kHigh, 1, 24};
  GpiSetBitmap(picture,
               GpiCreateBitmap(picture, reinterpret_cast<const BITMAPINFOHEADER2*>(&header), 0,
                               nullptr, nullptr));
  const auto drawPicture = [&] {
    pm::Bitmap* bitmap = pm::SelectedBitmap(picture);
    for (int y = 0; y < kHigh; ++y)
      for (int x = 0; x < kWide; ++x) pm::PutPel(*bitmap, x, y, DeepPel(x, y));
  };
  drawPicture();
  const HPS canvas = MakePatternCanvas(40, 30);
  enum class After { kNothing, kFill, kPictureChange, kCanvasCopy };
  struct Case {
    const char* name;
    POINTL at;  // the picture's lower-left pel in the client
    After after;
    std::optional<RECTL> invalid;  // none: the whole client
    int scale = 1;                 // above 1: a stretch of the four-point form
  };
  const Case cases[] = {
      {"inside", {50, 40}, After::kNothing, std::nullopt},
      {"over the left and bottom edges", {-30, -20}, After::kNothing, std::nullopt},
      {"over the right and top edges", {560, 400}, After::kNothing, std::nullopt},
      {"part of the client", {50, 40}, After::kNothing, RECTL{101, 97, 333, 301}},
      {"a fill over it", {50, 40}, After::kFill, std::nullopt},
      {"the picture changed after", {50, 40}, After::kPictureChange, std::nullopt},
      {"the canvas copied over it after", {50, 40}, After::kCanvasCopy, std::nullopt},
      {"stretched by 2", {50, 40}, After::kNothing, std::nullopt, 2},
  };
  const RECTL fill{150, 100, 400, 120};  // across the right edge of the copy
  const POINTL canvasAt{230, 170};       // across the top right corner
  ASSERT_NO_FATAL_FAILURE(CreateShownWindow());
  for (const bool atOnce : {true, false})
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.name) + (atOnce ? ", at once" : ", through Qt"));
      std::vector<QRgb> expected(640 * 480, Rgb(CLR_BLACK));
      for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 640; ++x) {
          QRgb& pel = expected[static_cast<std::size_t>(y * 640 + x)];
          const int px = x - c.at.x;
          const int py = y - c.at.y;
          if (px >= 0 && py >= 0 && px < kWide * c.scale && py < kHigh * c.scale)
            pel = 0xFF000000u | DeepPel(px / c.scale, py / c.scale);
          if (c.after == After::kFill && x >= fill.xLeft && x < fill.xRight && y >= fill.yBottom &&
              y < fill.yTop)
            pel = Rgb(CLR_YELLOW);
          const int cx = x - canvasAt.x;
          const int cy = y - canvasAt.y;
          if (c.after == After::kCanvasCopy && cx >= 0 && cy >= 0 && cx < 40 && cy < 30)
            pel = Rgb(PatternPel(cx, cy));
        }
      const auto paintPicture = [&](HWND hwnd, ULONG msg, MPARAM,
                                    MPARAM) -> std::optional<MRESULT> {
        if (msg == WM_ERASEBACKGROUND) return FALSE;
        if (msg != WM_PAINT) return std::nullopt;
        RECTL rect{};
        const HPS ps = WinBeginPaint(hwnd, 0, &rect);
        WinFillRect(ps, &rect, CLR_BLACK);
        const POINTL points[4] = {c.at,
                                  {c.at.x + kWide * c.scale - 1, c.at.y + kHigh * c.scale - 1},
                                  {0, 0},
                                  {kWide - 1, kHigh - 1}};
        GpiBitBlt(ps, picture, c.scale > 1 ? 4 : 3, points, ROP_SRCCOPY, BBO_IGNORE);
        if (c.after == After::kFill) WinFillRect(ps, &fill, CLR_YELLOW);
        if (c.after == After::kPictureChange) {
          const RECTL all{0, 0, kWide, kHigh};
          WinFillRect(picture, &all, CLR_PINK);
        }
        if (c.after == After::kCanvasCopy) {
          const POINTL to[3] = {canvasAt, {canvasAt.x + 39, canvasAt.y + 29}, {0, 0}};
          GpiBitBlt(ps, canvas, 3, to, ROP_SRCCOPY, BBO_IGNORE);
        }
        WinEndPaint(ps);
        if (c.after == After::kPictureChange) drawPicture();
        return 0;
      };
      const QImage shown = ShownAfter(paintPicture, atOnce, c.invalid);
      ASSERT_EQ(shown.size(), QSize(640, 480));
      EXPECT_EQ(WrongPels(shown, expected, c.invalid), 0);
    }
}

}  // namespace
