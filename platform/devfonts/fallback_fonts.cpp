// SPDX-License-Identifier: MIT
#include "platform/devfonts/fallback_fonts.h"

#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <tuple>
#include <unordered_map>
#include <vector>

#include "platform/devfonts/face_map.h"

namespace pm {
namespace {

struct PatternDeleter {
  void operator()(FcPattern* pattern) const { FcPatternDestroy(pattern); }
};
struct FontSetDeleter {
  void operator()(FcFontSet* set) const { FcFontSetDestroy(set); }
};

// Answers kept per family and style; a text of every character in Unicode
// cannot pile them up.
constexpr std::size_t kMaxAnswers = 65536;

// A font of the sorted list with what it covers.
struct Candidate {
  FallbackFile file;
  FcCharSet* charset = nullptr;  // owned by the sorted set
};

// The fonts fontconfig sorts for one family and style, and the answers
// given so far (an index into `fonts`, -1 for none).
struct SortedFonts {
  std::unique_ptr<FcFontSet, FontSetDeleter> set;
  std::vector<Candidate> fonts;
  std::unordered_map<char32_t, int> answers;
  std::unordered_map<char32_t, int> trueTypeAnswers;
};

bool BoolOf(const FcPattern* font, const char* object, bool otherwise) {
  FcBool value = otherwise ? FcTrue : FcFalse;
  FcPatternGetBool(font, object, 0, &value);
  return value == FcTrue;
}

SortedFonts Sort(const std::string& family, bool bold, bool italic) {
  SortedFonts sorted;
  std::unique_ptr<FcPattern, PatternDeleter> wanted(FcPatternCreate());
  if (!wanted) return sorted;
  FcPatternAddString(wanted.get(), FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
  FcPatternAddInteger(wanted.get(), FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
  FcPatternAddInteger(wanted.get(), FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
  FcConfigSubstitute(nullptr, wanted.get(), FcMatchPattern);
  FcDefaultSubstitute(wanted.get());
  FcResult result = FcResultNoMatch;
  // Untrimmed, so that every installed font is a candidate.
  sorted.set.reset(FcFontSort(nullptr, wanted.get(), FcFalse, nullptr, &result));
  if (!sorted.set) return sorted;
  std::vector<Candidate> bitmapFonts;
  for (int i = 0; i < sorted.set->nfont; ++i) {
    const FcPattern* font = sorted.set->fonts[i];
    Candidate candidate;
    FcChar8* file = nullptr;
    if (FcPatternGetString(font, FC_FILE, 0, &file) != FcResultMatch || !file) continue;
    if (FcPatternGetCharSet(font, FC_CHARSET, 0, &candidate.charset) != FcResultMatch) continue;
#ifdef FC_COLOR
    if (BoolOf(font, FC_COLOR, false)) continue;
#endif
    candidate.file.file = reinterpret_cast<const char*>(file);
    int index = 0;
    if (FcPatternGetInteger(font, FC_INDEX, 0, &index) == FcResultMatch)
      candidate.file.faceIndex = index;
    int weight = FC_WEIGHT_REGULAR;
    if (FcPatternGetInteger(font, FC_WEIGHT, 0, &weight) == FcResultMatch)
      candidate.file.bold = weight >= FC_WEIGHT_DEMIBOLD;
    int slant = FC_SLANT_ROMAN;
    if (FcPatternGetInteger(font, FC_SLANT, 0, &slant) == FcResultMatch)
      candidate.file.italic = slant != FC_SLANT_ROMAN;
    const bool outline = BoolOf(font, FC_OUTLINE, true);
    FcChar8* format = nullptr;
    candidate.file.trueType =
        outline && FcPatternGetString(font, FC_FONTFORMAT, 0, &format) == FcResultMatch && format &&
        std::string_view(reinterpret_cast<const char*>(format)) == "TrueType";
    (outline ? sorted.fonts : bitmapFonts).push_back(std::move(candidate));
  }
  std::move(bitmapFonts.begin(), bitmapFonts.end(), std::back_inserter(sorted.fonts));
  return sorted;
}

// Orders the keys (family, bold, italic) and finds one by a family name of
// any string type, without a copy; the standard library of clang has no
// comparison of a tuple of strings with a tuple of string views.
struct FamilyKeyLess {
  using is_transparent = void;
  template <typename A, typename B>
  bool operator()(const A& a, const B& b) const {
    using View = std::tuple<std::string_view, bool, bool>;
    return View(std::get<0>(a), std::get<1>(a), std::get<2>(a)) <
           View(std::get<0>(b), std::get<1>(b), std::get<2>(b));
  }
};

SortedFonts& SortedFor(std::string_view family, bool bold, bool italic) {
  static std::map<std::tuple<std::string, bool, bool>, SortedFonts, FamilyKeyLess> sorted;
  auto found = sorted.find(std::make_tuple(family, bold, italic));
  if (found == sorted.end()) {
    std::string name(family);
    SortedFonts fonts = Sort(name, bold, italic);
    found = sorted.emplace(std::make_tuple(std::move(name), bold, italic), std::move(fonts)).first;
  }
  return found->second;
}

// The first font of the sorted list that has the character and that the
// kind takes, the answer kept in answers.
const FallbackFile* FirstHaving(SortedFonts& sorted, std::unordered_map<char32_t, int>& answers,
                                char32_t character, bool trueTypeOnly) {
  if (answers.size() >= kMaxAnswers) answers.clear();
  auto [answer, fresh] = answers.try_emplace(character, -1);
  if (fresh) {
    for (std::size_t i = 0; i < sorted.fonts.size(); ++i)
      if ((!trueTypeOnly || sorted.fonts[i].file.trueType) &&
          FcCharSetHasChar(sorted.fonts[i].charset, static_cast<FcChar32>(character))) {
        answer->second = static_cast<int>(i);
        break;
      }
  }
  return answer->second < 0 ? nullptr
                            : &sorted.fonts[static_cast<std::size_t>(answer->second)].file;
}

}  // namespace

const FallbackFile* FallbackFileFor(std::string_view family, bool bold, bool italic,
                                    char32_t character) {
  SortedFonts& sorted = SortedFor(family, bold, italic);
  return FirstHaving(sorted, sorted.answers, character, false);
}

const FallbackFile* TrueTypeFallbackFileFor(std::string_view family, bool bold, bool italic,
                                            char32_t character) {
  SortedFonts& sorted = SortedFor(family, bold, italic);
  return FirstHaving(sorted, sorted.trueTypeAnswers, character, true);
}

bool AnyFontHasCharacter(char32_t character) {
  // Every sorted list holds every installed font, so one list answers.
  return FallbackFileFor(kFallbackOutlineFamily, false, false, character) != nullptr;
}

}  // namespace pm
