// SPDX-License-Identifier: MIT
#include "platform/devfonts/realised_font.h"

namespace pm {

// Reached for unplaced ASCII and for every other character. The advance is asked of the source, so
// a fallback's glyph takes its own width.
const RealisedFont::Placement& RealisedFont::PlaceAfresh(char32_t character) {
  const bool ascii = character < ascii_.size();
  if (!ascii)
    if (const Placement* known = placements_.Find(character)) return *known;
  RealisedFont& source = FontFor(character);
  const Placement placement{&source, source.Advance(character)};
  if (ascii) return ascii_[character] = placement;
  return placements_.Put(character, placement);
}

}  // namespace pm
