// SPDX-License-Identifier: MIT
// Which installed families stand for the five Presentation Manager faces.
#pragma once

#include <array>
#include <string_view>

namespace pm {

struct FaceMapping {
  const char* faceName;       // as the face list spells it
  const char* foundry;        // XLFD foundry of the bitmap fonts
  const char* family;         // XLFD family of the bitmap fonts
  const char* addStyle;       // XLFD add-style ("sans" picks Lucida Sans)
  const char* familyName;     // szFamilyname of the bitmap fonts
  const char* outlineFamily;  // fontconfig family of the outline font
};

inline constexpr std::array<FaceMapping, 5> kFaceMappings{{
    {"System Proportional", "b&h", "lucida", "sans", "Lucida Sans", "DejaVu Sans"},
    {"Courier", "adobe", "courier", "", "Courier", "Nimbus Mono PS"},
    {"Helv", "adobe", "helvetica", "", "Helvetica", "Nimbus Sans"},
    {"Tms Rmn", "adobe", "times", "", "Times", "Nimbus Roman"},
    {"System Monospaced", "b&h", "lucidatypewriter", "sans", "Lucida Typewriter",
     "DejaVu Sans Mono"},
}};

// The family that stands in for any face the layer does not know.
inline constexpr const char* kFallbackOutlineFamily = "DejaVu Sans";

// Equal face names: whole strings, the case of A to Z ignored.
bool SameFaceName(std::string_view a, std::string_view b);
// The mapping of the face, or null.
const FaceMapping* FindFaceMapping(std::string_view faceName);
// The fontconfig family of the face's outline font, which also names the
// fonts tried for the characters it lacks; the stand-in's for a face the
// layer does not know.
const char* OutlineFamilyOf(std::string_view faceName);

}  // namespace pm
