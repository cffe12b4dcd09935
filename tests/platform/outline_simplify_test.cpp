// SPDX-License-Identifier: MIT
// The outline simplified around a clip box covers every pel inside the box
// exactly as the whole outline does, for huge glyphs cut by every side.
#include <gtest/gtest.h>

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H

#include <algorithm>
#include <string>
#include <tuple>
#include <vector>

#include "platform/devfonts/outline_simplify.h"
#include "platform/devfonts/outline_files.h"

namespace {

struct Face {
  const char* family;
  bool bold;
  bool italic;
  bool shear;  // a synthesised italic: one pel right for every four up
};

// Where the clip box sits on the glyph's box, in halves of the glyph's
// width and height from its lower-left corner.
struct Spot {
  const char* name;
  int halfX;
  int halfY;
};

// clang-format off
constexpr Face kFaces[] = {
    {"DejaVu Serif", false, false, false},  // quadratic outlines
    {"DejaVu Serif", true, false, false},
    {"DejaVu Serif", false, true, false},
    {"DejaVu Serif", false, false, true},
    {"Nimbus Roman", false, false, false},  // cubic outlines
    {"Nimbus Roman", true, true, false},
};
// clang-format on
constexpr unsigned kEms[] = {65535, 9000};
constexpr char kGlyphs[] = {'W', 'O', 'g', '&'};
// clang-format off
constexpr Spot kSpots[] = {
    {"left", 0, 1},      {"right", 2, 1},      {"bottom", 1, 0},      {"top", 1, 2},
    {"lower-left", 0, 0}, {"lower-right", 2, 0}, {"upper-left", 0, 2}, {"upper-right", 2, 2},
    {"middle", 1, 1},
};
// clang-format on
// Shadow and depth copies, and pens off the pel grid, in 26.6.
constexpr FT_Vector kPenOffsets[] = {{0, 0}, {3 * 64, -3 * 64}, {-5 * 64 + 17, 7 * 64 + 45}};
constexpr FT_Vector kBoxSizes[] = {{48, 32}, {200, 120}};

struct Pel {
  int y, x, coverage;
  auto operator<=>(const Pel&) const = default;
};

void CollectPels(int y, int count, const FT_Span* spans, void* user) {
  auto* pels = static_cast<std::vector<Pel>*>(user);
  for (int i = 0; i < count; ++i)
    for (int x = spans[i].x; x < spans[i].x + spans[i].len; ++x)
      pels->push_back(Pel{y, x, spans[i].coverage});
}

// Every pel the smooth rasteriser covers within (0, 0)-(width, height).
std::vector<Pel> Rasterise(FT_Library library, FT_Outline& outline, FT_Pos width, FT_Pos height) {
  std::vector<Pel> pels;
  FT_Raster_Params params{};
  params.source = &outline;
  params.flags = FT_RASTER_FLAG_AA | FT_RASTER_FLAG_DIRECT | FT_RASTER_FLAG_CLIP;
  params.gray_spans = CollectPels;
  params.user = &pels;
  params.clip_box = {0, 0, width, height};
  EXPECT_EQ(FT_Outline_Render(library, &outline, &params), 0);
  std::sort(pels.begin(), pels.end());
  return pels;
}

bool SamePoints(const FT_Outline& a, const FT_Outline& b) {
  if (a.n_points != b.n_points) return false;
  for (int i = 0; i < a.n_points; ++i)
    if (a.points[i].x != b.points[i].x || a.points[i].y != b.points[i].y) return false;
  return true;
}

class OutlineSimplify : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(FT_Init_FreeType(&library_), 0); }
  void TearDown() override { FT_Done_FreeType(library_); }

  FT_Face Open(const Face& face) {
    const auto file = pm::MatchOutlineFile(face.family, face.bold, face.italic);
    if (!file) return nullptr;
    FT_Face opened = nullptr;
    if (FT_New_Face(library_, file->file.c_str(), file->faceIndex, &opened) != 0) return nullptr;
    return opened;
  }

  FT_Library library_ = nullptr;
};

TEST_F(OutlineSimplify, CoversEveryPelInsideTheBoxAsTheWholeOutline) {
  int cases = 0, simplified = 0, inked = 0;
  for (const Face& face : kFaces) {
    FT_Face opened = Open(face);
    ASSERT_NE(opened, nullptr) << face.family;
    for (const unsigned em : kEms) {
      ASSERT_EQ(FT_Set_Pixel_Sizes(opened, em, em), 0);
      FT_Matrix matrix{0x10000, face.shear ? 0x4000 : 0, 0, 0x10000};
      FT_Set_Transform(opened, &matrix, nullptr);
      for (const char glyph : kGlyphs) {
        ASSERT_EQ(FT_Load_Char(opened, static_cast<unsigned char>(glyph),
                               FT_LOAD_NO_BITMAP | FT_LOAD_NO_HINTING),
                  0);
        const FT_Outline& loaded = opened->glyph->outline;
        FT_BBox box;
        FT_Outline_Get_CBox(&loaded, &box);
        for (const Spot& spot : kSpots)
          for (const FT_Vector& size : kBoxSizes)
            for (const FT_Vector& pen : kPenOffsets) {
              const std::string where =
                  std::string(face.family) + (face.bold ? " bold" : "") +
                  (face.italic ? " italic" : "") + (face.shear ? " sheared" : "") + " '" + glyph +
                  "' at " + std::to_string(em) + " " + spot.name + " " + std::to_string(size.x) +
                  "x" + std::to_string(size.y) + " pen " + std::to_string(pen.x) + "," +
                  std::to_string(pen.y);
              // The box's lower-left pel at the origin, centred on the spot.
              const FT_Pos centreX = box.xMin + (box.xMax - box.xMin) * spot.halfX / 2;
              const FT_Pos centreY = box.yMin + (box.yMax - box.yMin) * spot.halfY / 2;
              FT_Outline whole{};
              ASSERT_EQ(FT_Outline_New(library_, loaded.n_points, loaded.n_contours, &whole), 0);
              FT_Outline_Copy(&loaded, &whole);
              FT_Outline_Translate(&whole, pen.x - (centreX / 64 - size.x / 2) * 64,
                                   pen.y - (centreY / 64 - size.y / 2) * 64);
              pm::OwnedOutline owned =
                  pm::SimplifiedForBox(whole, {-64, -64, (size.x + 1) * 64, (size.y + 1) * 64});
              FT_Outline simple = owned.View();
              const std::vector<Pel> expected = Rasterise(library_, whole, size.x, size.y);
              const std::vector<Pel> actual = Rasterise(library_, simple, size.x, size.y);
              EXPECT_EQ(actual, expected) << where;
              ++cases;
              if (!SamePoints(whole, simple)) ++simplified;
              if (!expected.empty()) ++inked;
              FT_Outline_Done(library_, &whole);
            }
      }
    }
    FT_Done_Face(opened);
  }
  // The table reaches the simplification and boxes with ink, not only
  // boxes that miss the glyph.
  EXPECT_GT(simplified, cases * 9 / 10);
  EXPECT_GT(inked, cases / 6);
}

TEST_F(OutlineSimplify, KeepsSegmentsThatCrossTheBoxAndTheOutlineClosed) {
  // A triangle far wider than the box: its left edge crosses the box, its
  // long base lies wholly below, and its apex lies far right.
  FT_Vector points[] = {{-6400, -6400}, {64000, -6400}, {64000, 640}, {-640, 64 * 40}};
  char tags[] = {FT_CURVE_TAG_ON, FT_CURVE_TAG_ON, FT_CURVE_TAG_ON, FT_CURVE_TAG_ON};
  short contours[] = {3};
  FT_Outline triangle{};
  triangle.n_points = 4;
  triangle.n_contours = 1;
  triangle.points = points;
  triangle.tags = tags;
  triangle.contours = contours;
  pm::OwnedOutline owned = pm::SimplifiedForBox(triangle, {-64, -64, 11 * 64, 11 * 64});
  FT_Outline simple = owned.View();
  ASSERT_EQ(simple.n_contours, 1);
  EXPECT_EQ(simple.contours[0], simple.n_points - 1);
  // Nothing reaches farther than the original, and the crossing edge's
  // end points stay.
  const auto has = [&](FT_Vector point) {
    return std::any_of(simple.points, simple.points + simple.n_points,
                       [&](const FT_Vector& p) { return p.x == point.x && p.y == point.y; });
  };
  EXPECT_TRUE(has({-640, 64 * 40}));
  EXPECT_TRUE(has({-6400, -6400}));
  EXPECT_EQ(Rasterise(library_, simple, 10, 10), Rasterise(library_, triangle, 10, 10));
  EXPECT_FALSE(Rasterise(library_, triangle, 10, 10).empty());
}

}  // namespace
