// SPDX-License-Identifier: MIT
// A registry of synthetic public fonts for the catalogue and cache tests,
// which also records what the text code asked it for.
#pragma once

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "platform/devfonts/registry.h"
#include "platform/pm.h"

namespace fonts_test {

// Turns short font descriptions into full metrics records and serves them by face name, match
// number or outline flag. DisplayBitmap and Outline build the descriptions, the constructor
// expands them once in list order, and searches scan that list from the front. Lookups by match
// and for outlines are logged in a record shared with the test; listing a face's fonts is not.
// Face names must agree in length, with only a to z folded, so "HELV" finds "Helv" but "Helv "
// does not.
inline bool SameFaceName(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    auto fold = [](char c) { return (c >= 'a' && c <= 'z') ? char(c - 'a' + 'A') : c; };
    if (fold(a[i]) != fold(b[i])) return false;
  }
  return true;
}

struct FakeFont {
  std::string face;
  SHORT decipoints;
  SHORT xRes;
  SHORT yRes;
  bool outline;
  LONG match;
};

class FakeRegistry : public pm::FontRegistry {
 public:
  // What the text code looked up, in order.
  struct Lookups {
    std::vector<LONG> matches;
    std::vector<std::string> outlineFaces;
  };

  explicit FakeRegistry(const std::vector<FakeFont>& fakeFonts)
      : lookups_(std::make_shared<Lookups>()) {
    fonts_.reserve(fakeFonts.size());
    for (const FakeFont& wanted : fakeFonts) fonts_.push_back(Make(wanted));
  }

  // Shared ownership lets a test keep reading and clearing the log after it has moved the registry
  // away.
  std::shared_ptr<Lookups> lookups() const { return lookups_; }

  // The pointers refer into fonts_, which does not change after construction, so they last as long
  // as the registry.
  std::vector<const pm::PublicFont*> FontsOfFace(const std::string& faceName) const override {
    std::vector<const pm::PublicFont*> found;
    for (const pm::PublicFont& font : fonts_)
      if (SameFaceName(font.metrics.szFacename, faceName)) found.push_back(&font);
    return found;
  }

  const pm::PublicFont* FontByMatch(LONG match) const override {
    // Logged before the search, so a failed lookup counts too; const covers the pointer, not the
    // log it points to.
    lookups_->matches.push_back(match);
    for (const pm::PublicFont& font : fonts_)
      if (font.metrics.lMatch == match) return &font;
    return nullptr;
  }

  const pm::PublicFont* OutlineFont(const std::string& faceName, USHORT) const override {
    lookups_->outlineFaces.push_back(faceName);
    for (const pm::PublicFont& font : fonts_)
      if ((font.metrics.fsDefn & FM_DEFN_OUTLINE) != 0 &&
          SameFaceName(font.metrics.szFacename, faceName))
        return &font;
    return nullptr;
  }

 private:
  static pm::PublicFont Make(const FakeFont& wanted) {
    pm::PublicFont font;
    FONTMETRICS& m = font.metrics;
    std::strncpy(m.szFamilyname, wanted.face.c_str(), FACESIZE - 1);
    std::strncpy(m.szFacename, wanted.face.c_str(), FACESIZE - 1);
    m.sNominalPointSize = wanted.decipoints;
    m.sXDeviceRes = wanted.xRes;
    m.sYDeviceRes = wanted.yRes;
    m.fsDefn = wanted.outline ? FM_DEFN_OUTLINE : 0;
    m.lMatch = wanted.match;
    // Integer division truncates: 120 decipoints give 12000 / 720 = 16 pels, then ascender 12 and
    // descender 4.
    const LONG pels = wanted.decipoints * 100 / 720;  // em height at 100 dpi
    m.lEmHeight = pels;
    m.lMaxAscender = pels * 3 / 4;
    m.lMaxDescender = pels / 4;
    m.lMaxBaselineExt = pels;
    m.lAveCharWidth = pels / 2;
    m.lMaxCharInc = pels;
    m.usCodePage = 850;
    return font;
  }

  std::vector<pm::PublicFont> fonts_;
  std::shared_ptr<Lookups> lookups_;
};

// A bitmap font of the display's resolution.
inline FakeFont DisplayBitmap(const std::string& face, SHORT decipoints, LONG match) {
  return {face, decipoints, 100, 100, false, match};
}
// 120 is also a standard bitmap size, so only the outline flag keeps this font out of the
// catalogue.
inline FakeFont Outline(const std::string& face, LONG match) {
  return {face, 120, 100, 100, true, match};
}

}  // namespace fonts_test
