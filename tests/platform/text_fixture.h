// SPDX-License-Identifier: MIT
// Helpers for the text tests: a white 24-bit presentation space, logical
// fonts made as the font cache makes them, and the ink that text left.
#pragma once

#include <cctype>
#include <climits>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "gpi_test_util.h"
#include "platform/devfonts/registry.h"
#include "platform/gpi/internal.h"
#include "platform/pm.h"

namespace texttest {

constexpr std::uint32_t kWhite = 0xFFFFFF;

// A white 24-bit bitmap in a new presentation space, drawing in black.
inline HPS MakeTextPS(USHORT width, USHORT height) {
  const HPS ps = gpitest::MakeBlankPS(width, height, 24);
  GpiErase(ps);
  GpiSetColor(ps, CLR_BLACK);
  return ps;
}

// Bounds of every pel that is not white; top and right exclusive.
struct Ink {
  bool any = false;
  LONG left = INT32_MAX, right = INT32_MIN, bottom = INT32_MAX, top = INT32_MIN;
  long pels = 0;
};

inline Ink InkIn(HPS ps, LONG x0 = 0, LONG y0 = 0, LONG x1 = INT32_MAX, LONG y1 = INT32_MAX) {
  const pm::Bitmap* bitmap = pm::SelectedBitmap(ps);
  Ink ink;
  if (!bitmap) return ink;
  for (LONG y = std::max<LONG>(y0, 0); y < std::min(y1, bitmap->height); ++y)
    for (LONG x = std::max<LONG>(x0, 0); x < std::min(x1, bitmap->width); ++x) {
      if (bitmap->rgb[static_cast<std::size_t>(y) * bitmap->width + x] == kWhite) continue;
      ink.any = true;
      ++ink.pels;
      ink.left = std::min(ink.left, x);
      ink.right = std::max(ink.right, x + 1);
      ink.bottom = std::min(ink.bottom, y);
      ink.top = std::max(ink.top, y + 1);
    }
  return ink;
}

inline bool IsSet(HPS ps, LONG x, LONG y) { return gpitest::PelRGB(ps, x, y) != LONG{kWhite}; }

// lMatch of the face's bitmap font of that size at 100 dpi, or 0.
inline LONG BitmapMatch(const char* face, SHORT decipoints) {
  for (const pm::PublicFont* font : pm::PublicFonts().FontsOfFace(face)) {
    const FONTMETRICS& m = font->metrics;
    if (!(m.fsDefn & FM_DEFN_OUTLINE) && m.sNominalPointSize == decipoints &&
        m.sXDeviceRes == 100 && m.sYDeviceRes == 100)
      return m.lMatch;
  }
  return 0;
}

inline FATTRS Attributes(const char* face, LONG match, USHORT selection, bool outline) {
  FATTRS attrs{};
  attrs.usRecordLength = 56;
  attrs.fsSelection = selection;
  attrs.lMatch = match;
  std::strncpy(attrs.szFacename, face, FACESIZE - 1);
  attrs.fsFontUse = outline ? FATTR_FONTUSE_OUTLINE | FATTR_FONTUSE_TRANSFORMABLE : 0;
  return attrs;
}

// Creates the font under lcid and makes it current; the result of
// GpiCreateLogFont.
inline LONG UseFont(HPS ps, LONG lcid, const char* face, LONG match, USHORT selection,
                    bool outline) {
  const FATTRS attrs = Attributes(face, match, selection, outline);
  const LONG result = GpiCreateLogFont(ps, nullptr, lcid, &attrs);
  GpiSetCharSet(ps, lcid);
  return result;
}

inline void SetBox(HPS ps, LONG width, LONG height) {
  const SIZEF box{MAKEFIXED(width, 0), MAKEFIXED(height, 0)};
  GpiSetCharBox(ps, &box);
}

inline void SetShear(HPS ps, LONG x, LONG y) {
  const POINTL shear{x, y};
  GpiSetCharShear(ps, &shear);
}

inline void Draw(HPS ps, LONG x, LONG y, const std::string& text) {
  const POINTL at{x, y};
  GpiCharStringAt(ps, &at, static_cast<LONG>(text.size()), text.data());
}

struct TextBox {
  POINTL topLeft, bottomLeft, topRight, bottomRight, concat;
};

inline TextBox Measure(HPS ps, const std::string& text) {
  POINTL points[TXTBOX_COUNT]{};
  GpiQueryTextBox(ps, static_cast<LONG>(text.size()), text.data(), TXTBOX_COUNT, points);
  return {points[0], points[1], points[2], points[3], points[4]};
}

// Puts a registry in place for the life of the guard.
class RegistryGuard {
 public:
  explicit RegistryGuard(std::unique_ptr<pm::FontRegistry> registry)
      : previous_(pm::ReplacePublicFonts(std::move(registry))) {}
  ~RegistryGuard() { pm::ReplacePublicFonts(std::move(previous_)); }
  RegistryGuard(const RegistryGuard&) = delete;
  RegistryGuard& operator=(const RegistryGuard&) = delete;

 private:
  std::unique_ptr<pm::FontRegistry> previous_;
};


// A registry of synthetic records (no files): `count` bitmap fonts of the
// face "Synthetic", em 10 + 2 * i pels, then one outline font.
class SyntheticRegistry : public pm::FontRegistry {
 public:
  explicit SyntheticRegistry(int count, const char* face = "Synthetic") {
    for (int i = 0; i <= count; ++i) {
      pm::PublicFont& font = fonts_.emplace_back();
      FONTMETRICS& m = font.metrics;
      std::strncpy(m.szFacename, face, FACESIZE - 1);
      std::strncpy(m.szFamilyname, face, FACESIZE - 1);
      const bool outline = i == count;
      m.fsDefn = outline ? FM_DEFN_OUTLINE : 0;
      m.lEmHeight = outline ? 17 : 10 + 2 * i;
      m.sNominalPointSize = static_cast<SHORT>(m.lEmHeight * 72 / 10);
      m.sXDeviceRes = m.sYDeviceRes = 100;
      m.lMatch = 1000 + i;
    }
  }
  std::vector<const pm::PublicFont*> FontsOfFace(const std::string& faceName) const override {
    std::vector<const pm::PublicFont*> found;
    for (const pm::PublicFont& font : fonts_)
      if (Same(font.metrics.szFacename, faceName)) found.push_back(&font);
    return found;
  }
  const pm::PublicFont* FontByMatch(LONG match) const override {
    for (const pm::PublicFont& font : fonts_)
      if (font.metrics.lMatch == match) return &font;
    return nullptr;
  }
  const pm::PublicFont* OutlineFont(const std::string& faceName, USHORT) const override {
    const auto found = FontsOfFace(faceName);
    return found.empty() ? nullptr : found.back();
  }

 private:
  static bool Same(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
      if (std::toupper(static_cast<unsigned char>(a[i])) !=
          std::toupper(static_cast<unsigned char>(b[i])))
        return false;
    return true;
  }
  std::vector<pm::PublicFont> fonts_;
};

}  // namespace texttest
