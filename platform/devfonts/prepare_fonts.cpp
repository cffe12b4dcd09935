// SPDX-License-Identifier: MIT
// Readying the fonts ahead of the first text: fontconfig's configuration,
// the registry of the installed fonts and each face's outline files are all
// made on first use; made here, that first use finds them.
#include <fontconfig/fontconfig.h>

#include "platform/devfonts/face_map.h"
#include "platform/devfonts/registry.h"

namespace pm {

void PrepareFonts() {
  FcInit();
  const FontRegistry& registry = PublicFonts();
  // One look-up of a face resolves the outline files of all its styles.
  for (const FaceMapping& face : kFaceMappings) registry.OutlineFont(face.faceName, 0);
}

}  // namespace pm
