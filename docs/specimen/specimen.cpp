// SPDX-License-Identifier: MIT
// Draws the five faces at the six standard sizes, regular, bold and
// italic, and the outline fonts at two large sizes, into one picture:
//   font_specimen [output.png]   (default: docs/font-specimen.png)
#include <array>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/pm_gpi.h"

namespace {

// Each name doubles as the face asked for from the platform and as the row label printed at the
// left.
constexpr std::array<const char*, 5> kFaces = {"System Proportional", "Courier", "Helv", "Tms Rmn",
                                               "System Monospaced"};
// Sizes are in tenths of a point, the unit of sNominalPointSize, which MatchOf compares them with;
// the label divides by 10, so 80 prints as 8.
constexpr std::array<SHORT, 6> kSizes = {80, 100, 120, 140, 180, 240};

struct Style {
  const char* label;
  USHORT selection;
};
constexpr std::array<Style, 3> kStyles = {
    {{"regular", 0}, {"bold", FATTR_SEL_BOLD}, {"italic", FATTR_SEL_ITALIC}}};
constexpr std::array<LONG, 2> kOutlineSizes = {36, 60};

constexpr LONG kWidth = 1460;
constexpr LONG kHeight = 1500;
constexpr LONG kLabelColumn = 205;
// The styles start at x = 205, 615 and 1025, so the third column ends at 1435, inside the 1460
// pels of kWidth.
constexpr LONG kStyleColumn = 410;

// Sample text in code page 850: accented letters and the sharp s.
constexpr char kSample[] = "Tavolux! \x8E\x82\x81\xE1 0123";

// Starts at 1 because LCID_DEFAULT is 0. MakeFont takes a fresh id on each call and none is given
// back.
LONG nextLcid = 1;

void Text(HPS ps, LONG x, LONG y, const std::string& text) {
  const POINTL at{x, y};
  GpiCharStringAt(ps, &at, static_cast<LONG>(text.size()), text.c_str());
}

// Asks twice: a request for zero fonts returns how many exist, then the vector is filled. Only a
// bitmap font for 100 by 100 resolution at exactly this size counts; the last such font wins, and
// 0 means there is none.
LONG MatchOf(HPS ps, const char* face, SHORT decipoints) {
  LONG count = 0;
  const LONG total = GpiQueryFonts(ps, QF_PUBLIC, face, &count, 0, nullptr);
  if (total <= 0) return 0;
  std::vector<FONTMETRICS> metrics(static_cast<std::size_t>(total));
  // The count is in and out: the vector's capacity going in, the number of fonts filled in coming
  // back, which bounds the loop.
  count = total;
  GpiQueryFonts(ps, QF_PUBLIC, face, &count, sizeof(FONTMETRICS), metrics.data());
  LONG match = 0;
  for (LONG i = 0; i < count; ++i) {
    const FONTMETRICS& m = metrics[static_cast<std::size_t>(i)];
    if (!(m.fsDefn & FM_DEFN_OUTLINE) && m.sXDeviceRes == 100 && m.sYDeviceRes == 100 &&
        m.sNominalPointSize == decipoints)
      match = m.lMatch;
  }
  return match;
}

LONG MakeFont(HPS ps, const char* face, LONG match, USHORT selection, bool outline) {
  FATTRS attrs{};
  attrs.usRecordLength = sizeof(FATTRS);
  attrs.fsSelection = selection;
  attrs.lMatch = match;
  // attrs starts zeroed, so copying at most FACESIZE - 1 characters leaves the terminator in
  // place.
  std::strncpy(attrs.szFacename, face, FACESIZE - 1);
  attrs.usCodePage = outline ? static_cast<USHORT>(GpiQueryCp(ps)) : 0;
  attrs.fsFontUse = outline ? FATTR_FONTUSE_OUTLINE | FATTR_FONTUSE_TRANSFORMABLE : 0;
  const LONG lcid = nextLcid++;
  GpiCreateLogFont(ps, nullptr, lcid, &attrs);
  return lcid;
}

// Measures with the character set and box current in ps, so the font must be selected before the
// call.
LONG LineHeight(HPS ps) {
  POINTL box[TXTBOX_COUNT];
  GpiQueryTextBox(ps, 1, "X", TXTBOX_COUNT, box);
  return box[TXTBOX_TOPLEFT].y - box[TXTBOX_BOTTOMLEFT].y;
}

}  // namespace

int main(int argc, char** argv) {
  const char* output = argc > 1 ? argv[1] : TAVOLUX_SPECIMEN_PNG;
  const HDC dc = DevOpenDC(0, OD_MEMORY, "*", 0, nullptr, 0);
  const HPS ps = GpiCreatePS(0, dc, nullptr, PU_PELS | GPIT_MICRO | GPIA_ASSOC);
  BITMAPINFOHEADER header{sizeof(BITMAPINFOHEADER), kWidth, kHeight, 1, 24};
  const HBITMAP bitmap =
      GpiCreateBitmap(ps, reinterpret_cast<const BITMAPINFOHEADER2*>(&header), 0, nullptr, nullptr);
  // A memory device context has no surface until a bitmap is selected, so this comes before the
  // erase and all drawing.
  GpiSetBitmap(ps, bitmap);
  GpiErase(ps);

  // The origin is at the bottom left, so y falls as lines are added.
  LONG y = kHeight - 24;
  GpiSetCharSet(ps, LCID_DEFAULT);
  GpiSetColor(ps, CLR_BLACK);
  for (std::size_t s = 0; s < kStyles.size(); ++s)
    Text(ps, kLabelColumn + static_cast<LONG>(s) * kStyleColumn, y, kStyles[s].label);
  y -= 12;

  // The bitmap fonts: one block per face, one line per size.
  for (const char* face : kFaces) {
    for (SHORT size : kSizes) {
      const LONG match = MatchOf(ps, face, size);
      LONG height = 14;
      // This first pass only measures: the baseline must drop by the tallest of the three styles
      // before anything on the line is drawn. With no match the height stays 14, enough for the
      // label.
      for (std::size_t s = 0; s < kStyles.size(); ++s) {
        if (!match) continue;
        GpiSetCharSet(ps, MakeFont(ps, face, match, kStyles[s].selection, false));
        height = std::max(height, LineHeight(ps));
      }
      y -= height + 4;
      GpiSetCharSet(ps, LCID_DEFAULT);
      GpiSetColor(ps, CLR_DARKBLUE);
      Text(ps, 8, y,
           std::string(face) + " " + std::to_string(size / 10) + (match ? "" : " (none)"));
      GpiSetColor(ps, CLR_BLACK);
      for (std::size_t s = 0; s < kStyles.size() && match; ++s) {
        GpiSetCharSet(ps, MakeFont(ps, face, match, kStyles[s].selection, false));
        Text(ps, kLabelColumn + static_cast<LONG>(s) * kStyleColumn, y, kSample);
      }
    }
    y -= 10;
  }

  // The outline fonts, sized by the character box; italic by the shear.
  for (LONG pels : kOutlineSizes) {
    for (const char* face : kFaces) {
      // With a match of 0 the font is picked by face name and the outline flags instead of a
      // particular lMatch.
      const LONG regular = MakeFont(ps, face, 0, 0, true);
      const LONG bold = MakeFont(ps, face, 0, FATTR_SEL_BOLD, true);
      const SIZEF box{MAKEFIXED(pels, 0), MAKEFIXED(pels, 0)};
      GpiSetCharBox(ps, &box);
      GpiSetCharSet(ps, regular);
      y -= LineHeight(ps) + 2;
      GpiSetCharSet(ps, LCID_DEFAULT);
      GpiSetColor(ps, CLR_DARKRED);
      Text(ps, 8, y, std::string(face) + " " + std::to_string(pels) + " pels");
      GpiSetColor(ps, CLR_BLACK);
      const POINTL upright{0, 1};
      // The shear is x over y: 2 to 4 moves a point 10 pels above the baseline 5 pels right.
      const POINTL slanted{2, 4};
      GpiSetCharShear(ps, &upright);
      GpiSetCharSet(ps, regular);
      Text(ps, kLabelColumn, y, "Tavolux! \x82\x81");
      POINTL at{};
      // Drawing a string leaves the current position at its end, so the next word follows after
      // half a box width, 18 pels at size 36.
      GpiQueryCurrentPosition(ps, &at);
      GpiSetCharSet(ps, bold);
      Text(ps, at.x + pels / 2, y, "Bold");
      GpiQueryCurrentPosition(ps, &at);
      GpiSetCharSet(ps, regular);
      GpiSetCharShear(ps, &slanted);
      Text(ps, at.x + pels / 2, y, "Slant");
      // The shear stays set in ps, so it is put back before the next face is measured and
      // labelled.
      GpiSetCharShear(ps, &upright);
    }
  }

  if (!GpiSaveBitmapPNG(ps, output, 1)) {
    std::fprintf(stderr, "font_specimen: cannot write %s\n", output);
    return 1;
  }
  // y is the last baseline; a negative number here means that lines ran off the bottom and kHeight
  // is too small.
  std::printf("font_specimen: wrote %s (%ld pels to spare below)\n", output, static_cast<long>(y));
  return 0;
}
