// SPDX-License-Identifier: MIT
#include "platform/font_files.h"

#include "platform/devfonts/face_map.h"
#include "platform/devfonts/fallback_fonts.h"

namespace pm {

std::optional<TrueTypeFontFile> TrueTypeFontFileFor(std::string_view faceName, char32_t character) {
  // The sorted list of the face's outline family starts with that family's
  // own file, so one look-up gives the face's font or its fallback.
  const FallbackFile* file =
      TrueTypeFallbackFileFor(OutlineFamilyOf(faceName), false, false, character);
  if (file == nullptr) return std::nullopt;
  return TrueTypeFontFile{file->file, file->faceIndex};
}

}  // namespace pm
