// SPDX-License-Identifier: MIT
// The overlay rules without a window system: the dot's colour and soft
// edge, the spotlight's dark and bright pels, the lens's whole-pel blocks
// and smooth enlargement, the rectangles a move changes, and the frame's
// own pels as a paint of the frame left them.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/win/overlay_pels.h"
#include "platform/win/pel_writers.h"

namespace {

using pm::Bitmap;
using pm::ImageRect;
using pm::ImageRows;
using namespace pm::win;

constexpr std::uint32_t kRed = 0xFF0000u;

// A store of width by height pels, every pel `pel`, and a view of it as the
// frame's pels.
struct Store {
  std::int32_t width;
  std::int32_t height;
  std::vector<std::uint32_t> pels;
  Store(std::int32_t w, std::int32_t h, std::uint32_t pel)
      : width(w), height(h), pels(static_cast<std::size_t>(w * h), pel | 0xFF000000u) {}
  std::uint32_t& At(std::int32_t x, std::int32_t y) {
    return pels[static_cast<std::size_t>(y * width + x)];
  }
  ImageRows Rows() { return ImageRows{pels.data(), width, width, height}; }
  FrameView View() const { return FrameView{pels.data(), width, ImageRect{0, 0, width, height}}; }
  ImageRect All() const { return ImageRect{0, 0, width, height}; }
};

std::uint32_t Red(std::uint32_t pel) { return (pel >> 16) & 0xFF; }
std::uint32_t Green(std::uint32_t pel) { return (pel >> 8) & 0xFF; }

// The dot of radius 6 at (12, 12) over grey 0x202020: red from its centre
// out to two pels inside its edge, the frame's grey from its radius on, and
// in between pels redder the nearer they are to the centre.
TEST(OverlayPels, DotIsRedWithASoftEdgeAndLeavesTheRestAlone) {
  const std::uint32_t grey = 0x202020u;
  const Store frame(25, 25, grey);
  Store screen(25, 25, 0x123456u);
  const OverlayShape dot{OverlayKind::kDot, 12, 12, 6, kRed, 0, 256};
  PutOverlaid(dot, frame.View(), screen.Rows(), OverlayBounds(dot, screen.All()));
  enum Expect { kAllRed, kBetween, kFrame, kUntouched };
  struct PelCase {
    std::int32_t dx, dy;
    Expect expect;
  };
  const PelCase cases[] = {
      {0, 0, kAllRed},    {4, 0, kAllRed},     {0, -4, kAllRed},     {2, 3, kAllRed},
      {5, 0, kBetween},   {0, 5, kBetween},    {3, 4, kBetween},     {-4, -3, kBetween},
      {6, 0, kFrame},     {0, -6, kFrame},     {5, 5, kFrame},       {-6, -6, kFrame},
      {7, 0, kUntouched}, {0, -7, kUntouched}, {12, 12, kUntouched},
  };
  for (const PelCase& c : cases) {
    SCOPED_TRACE(std::to_string(c.dx) + "," + std::to_string(c.dy));
    const std::uint32_t pel = screen.At(12 + c.dx, 12 + c.dy);
    switch (c.expect) {
      case kAllRed: EXPECT_EQ(pel, 0xFF000000u | kRed); break;
      case kFrame: EXPECT_EQ(pel, 0xFF000000u | grey); break;
      case kUntouched: EXPECT_EQ(pel, 0xFF123456u); break;
      case kBetween:
        EXPECT_GT(Red(pel), 0x20u);
        EXPECT_LT(Red(pel), 0xFFu);
        EXPECT_LT(Green(pel), 0x20u);
        break;
    }
  }
  // Redder towards the centre along a radius.
  EXPECT_GT(Red(screen.At(17, 12)), Red(DotPel(grey, kRed, 30, 6)) - 1);
  EXPECT_GT(Red(DotPel(grey, kRed, 25, 6)), Red(DotPel(grey, kRed, 30, 6)));
}

// The spotlight of radius 16 with 75 % shade over 200-grey: the circle's
// pels the frame's own, the pels from the radius on a quarter as bright,
// the soft edge between; all of the frame is written.
TEST(OverlayPels, SpotlightIsDarkOutsideItsBrightCircle) {
  const std::uint32_t grey = 0xC8C8C8u;  // 200
  const Store frame(60, 50, grey);
  Store screen(60, 50, 0x123456u);
  const OverlayShape spot{OverlayKind::kSpotlight, 30, 25, 16, 0, 192, 256};
  const ImageRect bounds = OverlayBounds(spot, screen.All());
  EXPECT_EQ(bounds.width, 60);
  EXPECT_EQ(bounds.height, 50);
  PutOverlaid(spot, frame.View(), screen.Rows(), bounds);
  const std::uint32_t dark = 0xFF000000u | 0x323232u;  // (200 * 64 + 128) / 256 = 50
  struct PelCase {
    std::int32_t x, y;
    std::uint32_t expected;  // 0: between dark and bright
  };
  // clang-format off
  const PelCase cases[] = {
      {30, 25, 0xFF000000u | grey}, {44, 25, 0xFF000000u | grey}, {30, 11, 0xFF000000u | grey},
      {46, 25, dark}, {30, 41, dark}, {0, 0, dark}, {59, 49, dark}, {42, 37, dark},
      {45, 25, 0xFF000000u | grey}, {45, 27, 0}, {41, 36, 0},
  };
  // clang-format on
  for (const PelCase& c : cases) {
    SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y));
    const std::uint32_t pel = screen.At(c.x, c.y);
    if (c.expected != 0) {
      EXPECT_EQ(pel, c.expected);
    } else {
      EXPECT_GT(Red(pel), 50u);
      EXPECT_LT(Red(pel), 200u);
    }
  }
}

// The spotlight's edge kept in a table between writes gives the same pels
// as the rule worked out pel by pel, also when the radius changes between
// two writes with the same table.
TEST(OverlayPels, TheSpotlightsKeptEdgeIsTheRule) {
  const Store frame(90, 80, 0xC8A064u);
  EdgeTable edges;
  for (const std::int32_t radius : {30, 17, 30}) {
    SCOPED_TRACE(radius);
    const OverlayShape spot{OverlayKind::kSpotlight, 44, 38, radius, 0, 192, 256};
    Store worked(90, 80, 0), kept(90, 80, 0);
    PutOverlaid(spot, frame.View(), worked.Rows(), frame.All());
    PutOverlaid(spot, frame.View(), kept.Rows(), frame.All(), &edges);
    EXPECT_EQ(kept.pels, worked.pels);
    // The rim is there: pels neither the frame's nor the darkest.
    int between = 0;
    for (const std::uint32_t pel : kept.pels) between += Red(pel) > 0x32 && Red(pel) < 0xC8;
    EXPECT_GT(between, 20);
  }
}

// A frame whose every pel is different: x in red, y in green.
Store Gradient(std::int32_t width, std::int32_t height) {
  Store s(width, height, 0);
  for (std::int32_t y = 0; y < height; ++y)
    for (std::int32_t x = 0; x < width; ++x)
      s.At(x, y) = 0xFF000000u | static_cast<std::uint32_t>(x * 4) << 16 |
                   static_cast<std::uint32_t>(y * 4) << 8;
  return s;
}

// Twice and three times: every pel of the lens is the frame's pel at the
// centre plus its offset divided by the factor (rounded down), so each
// frame pel is a block of factor by factor; outside the lens the frame.
TEST(OverlayPels, LensOfAWholeFactorShowsBlocksOfTheFramesPels) {
  for (const std::int32_t factor : {2, 3}) {
    SCOPED_TRACE(factor);
    const Store frame = Gradient(40, 40);
    Store screen = Gradient(40, 40);
    const OverlayShape lens{OverlayKind::kMagnifier, 20, 18, 9, 0, 0, factor * 256};
    PutOverlaid(lens, frame.View(), screen.Rows(), OverlayBounds(lens, screen.All()));
    int inside = 0;
    for (std::int32_t y = 0; y < 40; ++y)
      for (std::int32_t x = 0; x < 40; ++x) {
        const std::int32_t dx = x - 20, dy = y - 18;
        const bool in = dx * dx + dy * dy < 81;
        const auto down = [factor](std::int32_t d) {
          return static_cast<std::int32_t>(std::floor(static_cast<double>(d) / factor));
        };
        const std::uint32_t expected =
            in ? frame.pels[static_cast<std::size_t>((18 + down(dy)) * 40 + 20 + down(dx))]
               : frame.pels[static_cast<std::size_t>(y * 40 + x)];
        inside += in;
        ASSERT_EQ(screen.At(x, y), expected) << x << "," << y;
      }
    EXPECT_GT(inside, 200);
  }
}

// One and a half times over a gradient: smooth, so every lens pel lies on
// the gradient at the centre plus its offset over 1.5 (within one step of
// rounding), not on a whole frame pel.
TEST(OverlayPels, LensOfAFractionalFactorIsSmooth) {
  const Store frame = Gradient(40, 40);
  Store screen = Gradient(40, 40);
  const OverlayShape lens{OverlayKind::kMagnifier, 20, 20, 9, 0, 0, 384};
  PutOverlaid(lens, frame.View(), screen.Rows(), OverlayBounds(lens, screen.All()));
  int between = 0;
  for (std::int32_t dx = -8; dx <= 8; ++dx) {
    const double x = 20 + (dx + 0.5) / 1.5 - 0.5;
    const double red = Red(screen.At(20 + dx, 20));
    EXPECT_NEAR(red, x * 4, 1.0) << dx;
    if (std::fmod(red, 4.0) != 0) ++between;
  }
  EXPECT_GT(between, 5) << "the lens shows only whole frame pels";
}

bool Same(const ImageRect& a, const ImageRect& b) {
  return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height;
}

// What a move or a change writes again: nothing for no change, the two
// squares (one when they meet), all of the frame when a spotlight comes or
// goes; cut to the frame. (A spotlight or a lens that moves: below.)
TEST(OverlayPels, AChangeWritesOnlyTheRectanglesItTouches) {
  const ImageRect within{0, 0, 200, 100};
  const OverlayShape none{};
  const OverlayShape dotA{OverlayKind::kDot, 20, 20, 5, kRed, 0, 256};
  const OverlayShape dotB{OverlayKind::kDot, 100, 50, 5, kRed, 0, 256};
  const OverlayShape dotNear{OverlayKind::kDot, 23, 21, 5, kRed, 0, 256};
  const OverlayShape dotEdge{OverlayKind::kDot, 2, 98, 5, kRed, 0, 256};
  const OverlayShape spotA{OverlayKind::kSpotlight, 50, 50, 10, 0, 192, 256};
  struct ChangeCase {
    const char* name;
    OverlayShape before, after;
    std::vector<ImageRect> expected;
  };
  const ChangeCase cases[] = {
      {"no change", dotA, dotA, {}},
      {"dot on", none, dotA, {{15, 15, 11, 11}}},
      {"dot off", dotA, none, {{15, 15, 11, 11}}},
      {"dot moved far", dotA, dotB, {{15, 15, 11, 11}, {95, 45, 11, 11}}},
      {"dot moved near", dotA, dotNear, {{15, 15, 14, 12}}},
      {"dot at the edge", none, dotEdge, {{0, 93, 8, 7}}},
      {"spotlight on", none, spotA, {within}},
      {"spotlight to dot", spotA, dotA, {within}},
  };
  for (const ChangeCase& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<ImageRect> rects = OverlayChange(c.before, c.after, within);
    ASSERT_EQ(rects.size(), c.expected.size());
    for (std::size_t i = 0; i < rects.size(); ++i)
      EXPECT_TRUE(Same(rects[i], c.expected[i]))
          << rects[i].x << "," << rects[i].y << " " << rects[i].width << "x" << rects[i].height;
  }
}

// A spotlight or a lens that moves or changes its size or factor: every
// pel the screen shows otherwise after it (the whole frame drawn under each
// rule) lies in a rectangle of the change, and the rectangles cover fewer
// pels than the two circles' squares: pels outside both circles, and of a
// spotlight those bright in both, are not written again.
TEST(OverlayPels, AMovingCircleWritesEveryPelItChangesAndNotTheSquares) {
  const Store frame = Gradient(64, 60);
  const ImageRect within = frame.All();
  const auto spot = [](std::int32_t x, std::int32_t y, std::int32_t r) {
    return OverlayShape{OverlayKind::kSpotlight, x, y, r, 0, 192, 256};
  };
  const auto lens = [](std::int32_t x, std::int32_t y, std::int32_t factor) {
    return OverlayShape{OverlayKind::kMagnifier, x, y, 18, 0, 0, factor};
  };
  struct MoveCase {
    const char* name;
    OverlayShape before, after;
  };
  const MoveCase cases[] = {
      {"spotlight a pel on", spot(30, 30, 20), spot(31, 30, 20)},
      {"spotlight down and left", spot(30, 30, 20), spot(25, 36, 20)},
      {"spotlight far", spot(15, 15, 12), spot(50, 45, 12)},
      {"spotlight larger", spot(30, 30, 20), spot(30, 30, 23)},
      {"spotlight over the edge", spot(60, 5, 20), spot(63, 2, 20)},
      {"lens a pel on", lens(30, 30, 512), lens(31, 30, 512)},
      {"lens far", lens(18, 18, 512), lens(46, 42, 512)},
      {"lens one and a half", lens(30, 30, 512), lens(30, 30, 384)},
  };
  for (const MoveCase& c : cases) {
    SCOPED_TRACE(c.name);
    Store before(64, 60, 0), after(64, 60, 0);
    PutOverlaid(c.before, frame.View(), before.Rows(), within);
    PutOverlaid(c.after, frame.View(), after.Rows(), within);
    const std::vector<ImageRect> rects = OverlayChange(c.before, c.after, within);
    const auto covered = [&rects](std::int32_t x, std::int32_t y) {
      for (const ImageRect& r : rects)
        if (x >= r.x && y >= r.y && x < r.x + r.width && y < r.y + r.height) return true;
      return false;
    };
    int missed = 0, changed = 0;
    for (std::int32_t y = 0; y < 60; ++y)
      for (std::int32_t x = 0; x < 64; ++x) {
        if (before.At(x, y) == after.At(x, y)) continue;
        ++changed;
        if (!covered(x, y) && ++missed <= 5)
          ADD_FAILURE() << "pel " << x << "," << y << " is not written";
      }
    EXPECT_GT(changed, 0);
    std::int64_t written = 0, squares = 0;
    for (const ImageRect& r : rects) written += std::int64_t{r.width} * r.height;
    for (const OverlayShape& shape : {c.before, c.after}) {
      const ImageRect square =
          OverlayBounds(OverlayShape{OverlayKind::kDot, shape.x, shape.y, shape.radius}, within);
      squares += std::int64_t{square.width} * square.height;
    }
    EXPECT_LT(written, squares);
  }
}

// The frame's own pels from the shown frame's record are the pels the
// paint of that frame wrote: a fill with a stretch by 3 of an indexed
// source, placed off the store's corner, in clips that cut the stretch's
// blocks anywhere.
TEST(OverlayPels, FramePelsAreThePelsThePaintOfTheFrameWrote) {
  Bitmap source;
  source.width = 5;
  source.height = 4;
  source.bitCount = 4;
  for (int i = 0; i < 16; ++i) source.palette.push_back(static_cast<std::uint32_t>(i) * 0x0F0F0Fu);
  for (int i = 0; i < 20; ++i) source.indices.push_back(static_cast<std::uint8_t>(i % 16));
  Bitmap paint;
  paint.width = 30;
  paint.height = 20;
  paint.bitCount = 4;
  paint.palette = source.palette;
  paint.indices.assign(600, 0);
  KeptStretch kept;
  kept.copy.sourceX = 1;
  kept.copy.sourceY = 1;
  kept.copy.width = 4;
  kept.copy.height = 3;
  kept.copy.scale = 3;
  kept.copy.targetX = 5;
  kept.copy.targetY = 4;
  kept.source = &source;
  const PaintPels pels{paint, 2u, &kept};
  Store painted(40, 30, 0);
  PutPels(pels, painted.Rows(), 6, 5, painted.All());
  ShownFrame shown;
  shown.frame = *FrameOfPaint(pels);
  shown.storeX = 6;
  shown.storeY = 5;
  KeepSpan(source, shown.frame, shown.span);
  for (const ImageRect clip :
       {ImageRect{6, 5, 30, 20}, ImageRect{12, 9, 7, 5}, ImageRect{20, 17, 16, 8}}) {
    SCOPED_TRACE(std::to_string(clip.x) + "," + std::to_string(clip.y));
    std::vector<std::uint32_t> out(static_cast<std::size_t>(clip.width * clip.height), 0);
    PutFramePels(shown, ImageRows{out.data(), clip.width, clip.width, clip.height}, clip);
    for (std::int32_t y = 0; y < clip.height; ++y)
      for (std::int32_t x = 0; x < clip.width; ++x)
        ASSERT_EQ(out[static_cast<std::size_t>(y * clip.width + x)],
                  painted.At(clip.x + x, clip.y + y))
            << clip.x + x << "," << clip.y + y;
  }
}

}  // namespace
