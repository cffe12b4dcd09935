// SPDX-License-Identifier: MIT
// Face names of the layer.
#include "platform/devfonts/face_map.h"

#include "platform/helpers/ascii.h"

namespace pm {

// Resolves a face name by a linear search of the mapping table that ignores ASCII case; a name
// without a row gives a null mapping but still gets an outline family, the fallback one.
bool SameFaceName(std::string_view a, std::string_view b) { return EqualIgnoringAsciiCase(a, b); }

const FaceMapping* FindFaceMapping(std::string_view faceName) {
  for (const FaceMapping& mapping : kFaceMappings)
    if (SameFaceName(mapping.faceName, faceName)) return &mapping;
  return nullptr;
}

const char* OutlineFamilyOf(std::string_view faceName) {
  const FaceMapping* mapping = FindFaceMapping(faceName);
  return mapping ? mapping->outlineFamily : kFallbackOutlineFamily;
}

}  // namespace pm
