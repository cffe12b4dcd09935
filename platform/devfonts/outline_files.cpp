// SPDX-License-Identifier: MIT
// Outline font look-up through fontconfig.
#include "platform/devfonts/outline_files.h"

#include <fontconfig/fontconfig.h>

#include <memory>

namespace pm {
namespace {

// Releases both the request and the match on every return path; unique_ptr skips the deleter for
// null, so a failed creation or match needs no clean-up.
struct PatternDeleter {
  void operator()(FcPattern* pattern) const { FcPatternDestroy(pattern); }
};
using Pattern = std::unique_ptr<FcPattern, PatternDeleter>;

}  // namespace

// Fontconfig answers with its nearest font, so the file may be of another family or style than
// asked; the result therefore reports what was found, not the arguments.
std::optional<OutlineFile> MatchOutlineFile(const char* family, bool bold, bool italic) {
  Pattern wanted(FcPatternCreate());
  if (!wanted) return std::nullopt;
  FcPatternAddString(wanted.get(), FC_FAMILY, reinterpret_cast<const FcChar8*>(family));
  FcPatternAddInteger(wanted.get(), FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
  FcPatternAddInteger(wanted.get(), FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
  FcPatternAddBool(wanted.get(), FC_SCALABLE, FcTrue);
  FcPatternAddBool(wanted.get(), FC_OUTLINE, FcTrue);
  // FcFontMatch expects a request that has had the configuration's rules applied first and then
  // the defaults for whatever is still unset.
  FcConfigSubstitute(nullptr, wanted.get(), FcMatchPattern);
  FcDefaultSubstitute(wanted.get());

  FcResult result = FcResultNoMatch;
  Pattern found(FcFontMatch(nullptr, wanted.get(), &result));
  if (!found) return std::nullopt;

  FcChar8* file = nullptr;
  if (FcPatternGetString(found.get(), FC_FILE, 0, &file) != FcResultMatch || !file)
    return std::nullopt;
  OutlineFile outline;
  // The string belongs to the found pattern, so it is copied before that is destroyed on return.
  outline.file = reinterpret_cast<const char*>(file);
  int index = 0;
  if (FcPatternGetInteger(found.get(), FC_INDEX, 0, &index) == FcResultMatch)
    outline.faceIndex = index;
  FcChar8* foundFamily = nullptr;
  if (FcPatternGetString(found.get(), FC_FAMILY, 0, &foundFamily) == FcResultMatch && foundFamily)
    outline.family = reinterpret_cast<const char*>(foundFamily);
  int weight = FC_WEIGHT_REGULAR;
  // Semi-bold already counts as bold, medium does not.
  if (FcPatternGetInteger(found.get(), FC_WEIGHT, 0, &weight) == FcResultMatch)
    outline.bold = weight >= FC_WEIGHT_DEMIBOLD;
  int slant = FC_SLANT_ROMAN;
  // Oblique counts as italic too.
  if (FcPatternGetInteger(found.get(), FC_SLANT, 0, &slant) == FcResultMatch)
    outline.italic = slant != FC_SLANT_ROMAN;
  return outline;
}

}  // namespace pm
