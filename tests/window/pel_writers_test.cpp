// SPDX-License-Identifier: MIT
// The pel writers of a paint, without a window system: what each writer
// leaves in a small 32-bit image, pel by pel, for the kinds of paint
// WinEndPaint finds (the bitmap's pels, one kept fill, a kept stretch over
// either, 24-bit pels), placed partly outside the image and clipped; and
// which rectangles the changed-pel writer reports.
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "platform/win/pel_writers.h"

namespace pm {

bool operator==(const ImageRect& a, const ImageRect& b) {
  return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height;
}

void PrintTo(const ImageRect& r, std::ostream* out) {
  *out << "{" << r.x << ", " << r.y << ", " << r.width << ", " << r.height << "}";
}

}  // namespace pm

namespace {

using pm::Bitmap;
using pm::ImageRect;
using pm::ImageRows;
using pm::win::KeptStretch;
using pm::win::PaintPels;

// Pels are written as letters: a hex digit for colour index 0 to 15, whose
// colour is the index times 0x111111, '.' for a pel no writer touched.
// The untouched pel is not opaque, so no writer leaves it by chance.
constexpr std::uint32_t kUntouched = 0x00123456u;

std::uint32_t ColourOf(int index) { return static_cast<std::uint32_t>(index) * 0x111111u; }

int IndexOf(char letter) { return std::stoi(std::string(1, letter), nullptr, 16); }

// An indexed bitmap (palette: the test's colours) or a 24-bit one from rows
// of letters, top row first.
Bitmap MakeBitmap(const std::vector<std::string>& rows, bool deep = false) {
  Bitmap bitmap;
  bitmap.height = static_cast<std::int32_t>(rows.size());
  bitmap.width = rows.empty() ? 0 : static_cast<std::int32_t>(rows[0].size());
  bitmap.bitCount = deep ? 24 : 4;
  if (!deep)
    for (int i = 0; i < 16; ++i) bitmap.palette.push_back(ColourOf(i));
  for (auto row = rows.rbegin(); row != rows.rend(); ++row)
    for (const char letter : *row) {
      if (deep)
        bitmap.rgb.push_back(ColourOf(IndexOf(letter)));
      else
        bitmap.indices.push_back(static_cast<std::uint8_t>(IndexOf(letter)));
    }
  return bitmap;
}

// A 32-bit image with rows a few pels longer than its width, so a writer
// that mixes up stride and width shows.
struct Image {
  static constexpr int kSlack = 3;
  int width = 0;
  int height = 0;
  std::vector<std::uint32_t> pels;

  explicit Image(const std::vector<std::string>& rows)
      : width(static_cast<int>(rows[0].size())), height(static_cast<int>(rows.size())) {
    pels.assign(static_cast<std::size_t>((width + kSlack) * height), kUntouched);
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x)
        if (rows[y][x] != '.') At(x, y) = 0xFF000000u | ColourOf(IndexOf(rows[y][x]));
  }
  std::uint32_t& At(int x, int y) {
    return pels[static_cast<std::size_t>(y * (width + kSlack) + x)];
  }
  ImageRows Rows() { return ImageRows{pels.data(), width + kSlack, width, height}; }

  // The image as letters; '?' for a pel that is none of the colours
  // opaque, '!' at the end of a row whose slack was written.
  std::vector<std::string> Letters() {
    std::vector<std::string> rows;
    for (int y = 0; y < height; ++y) {
      std::string row;
      for (int x = 0; x < width; ++x) {
        const std::uint32_t pel = At(x, y);
        char letter = '?';
        if (pel == kUntouched) letter = '.';
        for (int i = 0; i < 16; ++i)
          if (pel == (0xFF000000u | ColourOf(i))) letter = "0123456789abcdef"[i];
        row += letter;
      }
      for (int x = width; x < width + kSlack; ++x)
        if (At(x, y) != kUntouched) row += '!';
      rows.push_back(row);
    }
    return rows;
  }
};

// A kept stretch of part of `source`: the span's lower-left pel and size in
// the source, its scale, and its lower-left pel in the paint bitmap.
struct Stretch {
  std::int32_t sourceX, sourceY, width, height, scale, targetX, targetY;
};

KeptStretch Keep(const Stretch& s, const Bitmap& source) {
  KeptStretch kept;
  kept.copy.sourceX = s.sourceX;
  kept.copy.sourceY = s.sourceY;
  kept.copy.width = s.width;
  kept.copy.height = s.height;
  kept.copy.scale = s.scale;
  kept.copy.targetX = s.targetX;
  kept.copy.targetY = s.targetY;
  kept.source = &source;
  return kept;
}

// clang-format off
const std::vector<std::string> kSource = {"9ab",
                                          "cde"};
// clang-format on

struct Paint {
  Paint(std::vector<std::string> rows, bool deep24 = false,
        std::optional<std::uint32_t> keptFill = std::nullopt,
        std::optional<Stretch> keptStretch = std::nullopt, bool deepSource24 = false)
      : bitmap(std::move(rows)),
        deep(deep24),
        fill(keptFill),
        stretch(keptStretch),
        deepSource(deepSource24) {}
  std::vector<std::string> bitmap;  // its pels, top row first
  bool deep;                        // 24-bit
  std::optional<std::uint32_t> fill;
  std::optional<Stretch> stretch;  // of kSource
  bool deepSource;                 // kSource's pels at 24 bits
};

// The stretch's source: kSource, indexed or at 24 bits.
const Bitmap& SourceOf(const Paint& paint) {
  static const Bitmap indexed = MakeBitmap(kSource);
  static const Bitmap deep = MakeBitmap(kSource, true);
  return paint.deepSource ? deep : indexed;
}

struct PutCase {
  const char* name;
  Paint paint;
  int x, y;  // the bitmap's top-left pel in the image
  ImageRect clip;
  std::vector<std::string> expected;
};

TEST(PelWritersTest, PutPelsWritesEachKindOfPaintInsideTheClipAndTheImage) {
  // clang-format off
  const std::vector<std::string> small = {"012",
                                          "345"};
  const ImageRect all{0, 0, 5, 4};
  // Bitmap 5 by 4: the stretch of the second pel of the source's bottom
  // row ("d"), by 2, its lower-left pel at (1, 1) of the bitmap.
  const std::vector<std::string> five = {"01234",
                                         "56789",
                                         "abcde",
                                         "f0123"};
  const Stretch byTwo{1, 0, 1, 1, 2, 1, 1};
  const PutCase cases[] = {
      {"indexed, inside", {small}, 1, 1, all,
       {".....",
        ".012.",
        ".345.",
        "....."}},
      {"indexed, over the left and bottom edges", {small}, -1, 3, all,
       {".....",
        ".....",
        ".....",
        "12..."}},
      {"indexed, over the right edge", {small}, 3, 0, all,
       {"...01",
        "...34",
        ".....",
        "....."}},
      {"indexed, clipped", {small}, 0, 0, ImageRect{1, 1, 3, 2},
       {".....",
        ".45..",
        ".....",
        "....."}},
      {"only the low four bits of an index count", {{"0f"}, false, 0x1A}, 2, 2, all,
       {".....",
        ".....",
        "..aa.",
        "....."}},
      {"one kept fill", {small, false, 7}, 1, 0, ImageRect{0, 0, 3, 4},
       {".77..",
        ".77..",
        ".....",
        "....."}},
      {"24-bit pels, made opaque", {small, true}, 2, 1, all,
       {".....",
        "..012",
        "..345",
        "....."}},
      {"a stretch over the bitmap's pels", {five, false, std::nullopt, byTwo}, 0, 0, all,
       {"01234",
        "5dd89",
        "addde",
        "f0123"}},
      {"a stretch over a fill", {five, false, 3, byTwo}, 0, 0, all,
       {"33333",
        "3dd33",
        "3dd33",
        "33333"}},
      {"a stretch cut by the clip", {five, false, 3, byTwo}, 0, 0, ImageRect{2, 2, 3, 2},
       {".....",
        ".....",
        "..d33",
        "..333"}},
      {"a stretch of two rows by one, moved", {five, false, std::nullopt, Stretch{0, 0, 3, 2, 1, 2, 1}},
       -1, 0, all,
       {"1234.",
        "69ab.",
        "bcde.",
        "0123."}},
      {"a 24-bit copy over the bitmap's pels, moved",
       {five, false, std::nullopt, Stretch{0, 0, 3, 2, 1, 2, 1}, true}, -1, 0, all,
       {"1234.",
        "69ab.",
        "bcde.",
        "0123."}},
      {"a 24-bit copy over a fill, cut by the clip",
       {five, false, 3, Stretch{1, 0, 2, 2, 1, 1, 1}, true}, 0, 0, ImageRect{2, 1, 2, 3},
       {".....",
        "..b3.",
        "..e3.",
        "..33."}},
      {"a 24-bit copy over the image's left and top edges",
       {five, false, 3, Stretch{0, 0, 3, 2, 1, 0, 2}, true}, -1, -1, all,
       {"de33.",
        "3333.",
        "3333.",
        "....."}},
  };
  // clang-format on
  for (const PutCase& c : cases) {
    const Bitmap bitmap = MakeBitmap(c.paint.bitmap, c.paint.deep);
    const std::optional<KeptStretch> kept =
        c.paint.stretch ? std::optional(Keep(*c.paint.stretch, SourceOf(c.paint))) : std::nullopt;
    const PaintPels paint{bitmap, c.paint.fill, kept ? &*kept : nullptr};
    Image image({".....", ".....", ".....", "....."});
    pm::win::PutPels(paint, image.Rows(), c.x, c.y, c.clip);
    EXPECT_EQ(image.Letters(), c.expected) << c.name;
  }
}

struct ChangedCase {
  const char* name;
  Paint paint;
  int x, y;
  std::vector<std::string> before;  // what the image shows already
  std::vector<std::string> expected;
  std::vector<ImageRect> written;
};

TEST(PelWritersTest, WriteChangedPelsWritesAndReportsOnlyThePelsThatDiffer) {
  // clang-format off
  const std::vector<std::string> bitmap = {"0123",
                                           "4567",
                                           "4567",
                                           "89ab",
                                           "cdef"};
  const std::vector<std::string> shown = {"0123",
                                          "4567",
                                          "4567",
                                          "89ab",
                                          "cdef"};
  const ChangedCase cases[] = {
      {"all new", {bitmap}, 0, 0,
       {"....", "....", "....", "....", "...."},
       shown,
       {{0, 0, 4, 5}}},
      {"nothing changed", {bitmap}, 0, 0, shown, shown, {}},
      {"one pel", {bitmap}, 0, 0,
       {"0123", "4567", "4567", "8f.b", "cdef"},
       shown,
       {{1, 3, 2, 1}}},
      {"two runs of rows, each as wide as its changes", {bitmap}, 0, 0,
       {"f123", "456f", "4567", "8.ab", "cd.f"},
       shown,
       {{0, 0, 4, 2}, {1, 3, 2, 2}}},
      {"a row like the one before it changed alone",
       {bitmap}, 0, 0,
       {"0123", "4567", "45.7", "89ab", "cdef"},
       shown,
       {{2, 2, 1, 1}}},
      {"rows alike but for their last pel", {{"1111", "1112", "1112"}}, 0, 1,
       {"....", "....", "....", "....", "...."},
       {"....", "1111", "1112", "1112", "...."},
       {{0, 1, 4, 3}}},
      {"placed over the top-left corner", {bitmap}, -1, -2,
       {"....", "....", "....", "....", "...."},
       {"567.", "9ab.", "def.", "....", "...."},
       {{0, 0, 3, 3}}},
      {"placed wholly outside", {bitmap}, 4, 0,
       {"....", "....", "....", "....", "...."},
       {"....", "....", "....", "....", "...."},
       {}},
      {"one kept fill over part of it", {{"00", "00"}, false, 6}, 1, 1,
       {"....", ".6..", "....", "....", "...."},
       {"....", ".66.", ".66.", "....", "...."},
       {{1, 1, 2, 2}}},
      {"a stretch over a fill, the same rows of the source",
       {{"0000", "0000", "0000"}, false, 3, Stretch{0, 0, 2, 2, 1, 1, 0}}, 0, 1,
       {"....", "3333", "3333", "3333", "...."},
       {"....", "3333", "39a3", "3cd3", "...."},
       {{1, 2, 2, 2}}},
      {"a stretch by two",
       {{"0000", "0000", "0000"}, false, 5, Stretch{2, 1, 1, 1, 2, 2, 0}}, 0, 0,
       {"....", "....", "....", "....", "...."},
       {"5555", "55bb", "55bb", "....", "...."},
       {{0, 0, 4, 3}}},
      {"a 24-bit copy over a fill",
       {{"0000", "0000", "0000"}, false, 3, Stretch{0, 0, 3, 2, 1, 1, 0}, true}, 0, 1,
       {"....", "3333", "3333", "3333", "...."},
       {"....", "3333", "39ab", "3cde", "...."},
       {{1, 2, 3, 2}}},
      {"a 24-bit copy cut by the bitmap's right edge",
       {{"000", "000"}, false, 5, Stretch{0, 1, 3, 1, 1, 1, 1}, true}, 1, 0,
       {"....", "....", "....", "....", "...."},
       {".59a", ".555", "....", "....", "...."},
       {{1, 0, 3, 2}}},
      {"24-bit pels", {{"12", "34"}, true}, 2, 3,
       {"....", "....", "....", "1...", "...."},
       {"....", "....", "....", "1.12", "..34"},
       {{2, 3, 2, 2}}},
  };
  // clang-format on
  for (const ChangedCase& c : cases) {
    const Bitmap painted = MakeBitmap(c.paint.bitmap, c.paint.deep);
    const std::optional<KeptStretch> kept =
        c.paint.stretch ? std::optional(Keep(*c.paint.stretch, SourceOf(c.paint))) : std::nullopt;
    const PaintPels paint{painted, c.paint.fill, kept ? &*kept : nullptr};
    Image image(c.before);
    const std::vector<ImageRect> written = pm::win::WriteChangedPels(paint, image.Rows(), c.x, c.y);
    EXPECT_EQ(image.Letters(), c.expected) << c.name;
    EXPECT_EQ(written, c.written) << c.name;
  }
}

}  // namespace
