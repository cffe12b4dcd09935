// SPDX-License-Identifier: MIT
// Writes the example page bitmaps in the OS/2 1.x bitmap file format:
//   tour-page.bmp  640 by 480, 4 bits per pel: frame and a fading footer
//   talk-page.bmp  600 by 400, 1 bit per pel: honeycomb corners
// Both are drawn for the 16-colour canvas: every colour is one of the
// default colours, and the page stays white where the lines go.
//
//   make_page_bitmaps <examples folder> [<preview folder>]
//
// With a preview folder it loads each bitmap as a page background, draws it
// into the canvas and saves it as PNG, then renders every sheet of the
// example presentations that name the bitmaps.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/pm_gpi.h"
#include "presentation/model.h"
#include "presentation/read_observer.h"
#include "presentation/reader.h"
#include "canvas/canvas.h"
#include "canvas/page_background.h"
#include "render/renderer.h"

namespace {

namespace fs = std::filesystem;

// The default colours as 0xRRGGBB, by index.
constexpr std::array<std::uint32_t, 16> kDefaultColours = {
    0xFFFFFF, 0x0000FF, 0xFF0000, 0xFF00FF, 0x00FF00, 0x00FFFF, 0xFFFF00, 0x000000,
    0x808080, 0x000080, 0x800000, 0x800080, 0x008000, 0x008080, 0x808000, 0xCCCCCC};

constexpr std::uint8_t kWhite = 0;
constexpr std::uint8_t kDarkGray = 8;
constexpr std::uint8_t kDarkBlue = 9;
constexpr std::uint8_t kDarkCyan = 13;
constexpr std::uint8_t kPaleGray = 15;

// An indexed picture, row 0 at the bottom.
struct Picture {
  std::int32_t width;
  std::int32_t height;
  std::uint16_t bitCount;
  std::vector<std::uint32_t> palette;
  std::vector<std::uint8_t> pels;

  Picture(std::int32_t w, std::int32_t h, std::uint16_t bits, std::vector<std::uint32_t> colours)
      : width(w),
        height(h),
        bitCount(bits),
        palette(std::move(colours)),
        pels(static_cast<std::size_t>(w) * h, 0) {}

  void Set(std::int32_t x, std::int32_t y, std::uint8_t index) {
    if (x >= 0 && y >= 0 && x < width && y < height)
      pels[static_cast<std::size_t>(y) * width + x] = index;
  }
  // Pels x0 <= x < x1, y0 <= y < y1.
  void Fill(std::int32_t x0, std::int32_t y0, std::int32_t x1, std::int32_t y1,
            std::uint8_t index) {
    for (std::int32_t y = y0; y < y1; ++y)
      for (std::int32_t x = x0; x < x1; ++x) Set(x, y, index);
  }
};

// The 4 by 4 ordered-dither thresholds, 0..15.
constexpr std::uint8_t kBayer[4][4] = {
    {0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};

// Rows y0 <= y < y1 fading from `from` at y0 to `to` at y1.
void DitherFade(Picture& picture, std::int32_t x0, std::int32_t x1, std::int32_t y0,
                std::int32_t y1, std::uint8_t from, std::uint8_t to) {
  for (std::int32_t y = y0; y < y1; ++y) {
    const int share = 16 * (y - y0) / (y1 - y0);  // 0..15: how much of `to`
    for (std::int32_t x = x0; x < x1; ++x)
      picture.Set(x, y, kBayer[y & 3][x & 3] < share ? to : from);
  }
}

void Frame(Picture& picture, std::int32_t inset, std::int32_t thickness, std::uint8_t index) {
  const std::int32_t w = picture.width, h = picture.height;
  picture.Fill(inset, inset, w - inset, inset + thickness, index);
  picture.Fill(inset, h - inset - thickness, w - inset, h - inset, index);
  picture.Fill(inset, inset, inset + thickness, h - inset, index);
  picture.Fill(w - inset - thickness, inset, w - inset, h - inset, index);
}

// The feature tour: a dark blue frame with a hairline inside it, and a
// pale footer that fades into the white page. Lines run from the top down
// and start 10 pels from the sides, so everything above the footer stays
// white.
Picture TourPage() {
  Picture page(640, 480, 4, {kDefaultColours.begin(), kDefaultColours.end()});
  const std::int32_t inner = 6;  // inside the frame and its hairline
  Frame(page, 0, 3, kDarkBlue);
  Frame(page, 5, 1, kDarkCyan);
  // Footer: solid pale gray, then fading to white over 32 rows.
  page.Fill(inner, inner, 640 - inner, 36, kPaleGray);
  DitherFade(page, inner, 640 - inner, 36, 68, kPaleGray, kWhite);
  // Three small squares at the footer's right, as page furniture.
  for (int i = 0; i < 3; ++i) {
    const std::int32_t x = 640 - 20 - i * 14;
    page.Fill(x - 8, 16, x, 24, i == 0 ? kDarkBlue : kDarkGray);
  }
  return page;
}

struct Point {
  double x, y;
};

// Whether (x, y) lies on the outline of a honeycomb of flat-topped hexagons
// of the given radius; cells receives the centres of the cell it lies in and
// of the neighbour across the nearest edge, so that an edge is drawn as wide
// whether one or both of its cells are drawn.
bool OnHoneycomb(double x, double y, double radius, double halfWidth, Point cells[2]) {
  // Axial coordinates of the cell, rounded in cube coordinates.
  const double q = (2.0 / 3.0 * x) / radius;
  const double r = (-1.0 / 3.0 * x + std::sqrt(3.0) / 3.0 * y) / radius;
  double rq = std::round(q), rr = std::round(r);
  const double rs = std::round(-q - r);
  const double dq = std::abs(rq - q), dr = std::abs(rr - r), ds = std::abs(rs + q + r);
  if (dq > dr && dq > ds)
    rq = -rs - rr;
  else if (dr > ds)
    rr = -rq - rs;
  const Point centre{radius * 1.5 * rq, radius * std::sqrt(3.0) * (rr + rq / 2.0)};
  // The edge normals of a flat-topped hexagon point at 90 and +-30 degrees.
  const double px = x - centre.x, py = y - centre.y;
  const double apothem = radius * std::sqrt(3.0) / 2.0;
  constexpr double kHalf = 0.5, kCos30 = 0.8660254037844386;
  const Point normals[3] = {{0.0, 1.0}, {kCos30, kHalf}, {kCos30, -kHalf}};
  double reach = 0;
  Point across{};
  for (const Point& n : normals) {
    const double along = px * n.x + py * n.y;
    if (std::abs(along) > reach) {
      reach = std::abs(along);
      const double side = along < 0 ? -1.0 : 1.0;
      across = {centre.x + side * 2 * apothem * n.x, centre.y + side * 2 * apothem * n.y};
    }
  }
  cells[0] = centre;
  cells[1] = across;
  return reach > apothem - halfWidth;
}

// The short talk (bees): honeycomb in the two right-hand corners, whole
// cells only; one colour on white. The lines of the talk run from the top
// left, so the left half and the middle stay white.
Picture TalkPage() {
  Picture page(600, 400, 1, {0xFFFFFF, kDefaultColours[14]});  // white, brown
  struct Corner {
    double x, y, reach;
  };
  constexpr Corner corners[] = {{600, 0, 160}, {600, 400, 80}};
  for (std::int32_t y = 0; y < page.height; ++y)
    for (std::int32_t x = 0; x < page.width; ++x) {
      Point cells[2];
      if (!OnHoneycomb(x + 0.5, y + 0.5, 16.0, 0.75, cells)) continue;
      for (const Corner& corner : corners)
        for (const Point& cell : cells)
          if (std::hypot(cell.x - corner.x, cell.y - corner.y) < corner.reach) page.Set(x, y, 1);
    }
  return page;
}

void Put16(std::vector<std::uint8_t>& out, std::uint32_t v) {
  out.push_back(static_cast<std::uint8_t>(v));
  out.push_back(static_cast<std::uint8_t>(v >> 8));
}
void Put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
  Put16(out, v & 0xFFFF);
  Put16(out, v >> 16);
}

// The OS/2 1.x file: 14-byte file header, 12-byte info header, 3-byte
// colour entries, rows bottom-up padded to 4 bytes.
std::vector<std::uint8_t> Encode(const Picture& picture) {
  const std::size_t entries = std::size_t{1} << picture.bitCount;
  const std::size_t row =
      (static_cast<std::size_t>(picture.width) * picture.bitCount + 31) / 32 * 4;
  const std::size_t offBits = 14 + 12 + 3 * entries;
  const std::size_t cbSize = offBits + row * picture.height;
  std::vector<std::uint8_t> out;
  out.reserve(cbSize);
  out.push_back('B');
  out.push_back('M');
  Put32(out, static_cast<std::uint32_t>(cbSize));
  Put16(out, 0);
  Put16(out, 0);
  Put32(out, static_cast<std::uint32_t>(offBits));
  Put32(out, 12);
  Put16(out, static_cast<std::uint32_t>(picture.width));
  Put16(out, static_cast<std::uint32_t>(picture.height));
  Put16(out, 1);
  Put16(out, picture.bitCount);
  for (std::size_t i = 0; i < entries; ++i) {
    const std::uint32_t rgb = i < picture.palette.size() ? picture.palette[i] : 0;
    out.push_back(static_cast<std::uint8_t>(rgb));
    out.push_back(static_cast<std::uint8_t>(rgb >> 8));
    out.push_back(static_cast<std::uint8_t>(rgb >> 16));
  }
  for (std::int32_t y = 0; y < picture.height; ++y) {
    std::vector<std::uint8_t> bytes(row, 0);
    for (std::int32_t x = 0; x < picture.width; ++x) {
      const std::uint8_t v = picture.pels[static_cast<std::size_t>(y) * picture.width + x];
      if (picture.bitCount == 1)
        bytes[x / 8] |= static_cast<std::uint8_t>((v & 1) << (7 - x % 8));
      else if (picture.bitCount == 4)
        bytes[x / 2] |= static_cast<std::uint8_t>((v & 0xF) << (x % 2 == 0 ? 4 : 0));
      else
        bytes[x] = v;
    }
    out.insert(out.end(), bytes.begin(), bytes.end());
  }
  return out;
}

bool WriteFile(const fs::path& path, const std::vector<std::uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
  return static_cast<bool>(out);
}

struct Example {
  const char* bitmap;
  const char* presentation;
  Picture (*paint)();
};
constexpr Example kExamples[] = {{"tour-page.bmp", "tour.tvx", TourPage},
                                 {"talk-page.bmp", "talk.tvx", TalkPage}};

void SavePreview(const fs::path& path) {
  if (!GpiSaveBitmapPNG(SheetCanvas.ps, path.c_str(), 1))
    std::fprintf(stderr, "cannot write %s\n", path.c_str());
}

// Draws each bitmap alone, then every sheet of the presentation on it.
void Preview(const fs::path& examples, const fs::path& previews) {
  fs::create_directories(previews);
  CreateCanvas(NULLHANDLE);
  fs::current_path(examples);  // presentations name their bitmaps relative to here
  ReadObserver unshown;        // every example names a bitmap that exists
  for (const Example& example : kExamples) {
    const std::string stem = fs::path(example.bitmap).stem().string();
    LoadPageBackground(PageBackground.ps, example.bitmap);
    DrawPageBackground(SheetCanvas.ps);
    SavePreview(previews / (stem + ".png"));
    if (!fs::exists(example.presentation) || !LoadPresentation(example.presentation, unshown))
      continue;
    int n = 1;
    for (const Sheet* sheet = presentation.sheets; sheet; sheet = sheet->next, ++n) {
      RenderSheet(SheetCanvas.ps, sheet);
      SavePreview(previews / (fs::path(example.presentation).stem().string() + "-" +
                              std::to_string(n) + ".png"));
    }
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2 || argc > 3) {
    std::fprintf(stderr, "usage: make_page_bitmaps <examples folder> [<preview folder>]\n");
    return 2;
  }
  const fs::path examples = fs::absolute(argv[1]);
  for (const Example& example : kExamples) {
    const fs::path path = examples / example.bitmap;
    if (!WriteFile(path, Encode(example.paint()))) {
      std::fprintf(stderr, "cannot write %s\n", path.c_str());
      return 1;
    }
  }
  if (argc == 3) Preview(examples, fs::absolute(argv[2]));
  return 0;
}
