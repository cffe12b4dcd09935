// SPDX-License-Identifier: MIT
// GpiCreateLogFont's resolution of font attributes into a logical font.
#pragma once

#include "platform/devfonts/logical_font.h"

namespace pm {

struct LogicalFontMade {
  LogicalFont font;
  LONG result;  // FONT_MATCH, or FONT_DEFAULT when the face is unknown
};

// lMatch of a bitmap font of the named face: that font, with bold and
// italic from the family's own files where it has them, else synthesised.
// Otherwise the face's outline font, sized by the character box. A face
// the registry does not know gets the default font.
LogicalFontMade MakeLogicalFont(const FATTRS& attrs);

}  // namespace pm
