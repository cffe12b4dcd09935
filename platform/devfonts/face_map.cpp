// Face names of the layer.
#include "platform/devfonts/face_map.h"

namespace pm {

bool SameFaceName(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  constexpr auto fold = [](char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; };
  for (std::size_t i = 0; i < a.size(); ++i)
    if (fold(a[i]) != fold(b[i])) return false;
  return true;
}

const FaceMapping* FindFaceMapping(std::string_view faceName) {
  for (const FaceMapping& mapping : kFaceMappings)
    if (SameFaceName(mapping.faceName, faceName)) return &mapping;
  return nullptr;
}

}  // namespace pm
