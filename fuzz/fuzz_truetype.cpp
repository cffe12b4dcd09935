// SPDX-License-Identifier: MIT
// Fuzzes the TrueType reader and subsetter of the PDF notes on raw bytes:
// a face of a file or of a collection, its character map, advances and
// composites, and a subset, which must itself read as a face again.
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <set>
#include <vector>

#include "tool/truetype_face.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::vector<std::uint8_t> bytes(data, data + size);
  for (long index = 0; index < 2; ++index) {
    const std::optional<TrueTypeFace> face = ParseTrueTypeFace(bytes, index, "Fuzz");
    if (!face) continue;
    std::set<std::uint16_t> used;
    for (const char32_t character : {U'A', U'B', U' ', U'\u05D0', U'\u4E2D', U'\U0001F600'}) {
      const std::uint16_t glyph = GlyphOf(*face, character);
      if (glyph != 0 && glyph >= face->glyphCount) std::abort();
      used.insert(glyph);
    }
    std::set<std::uint16_t> parts;
    for (const std::uint16_t glyph : used) {
      (void)AdvanceOf(*face, glyph);
      (void)OutlineBytes(*face, glyph);
      for (const std::uint16_t part : ComponentsOf(*face, glyph)) parts.insert(part);
    }
    for (const std::uint16_t part : parts) (void)AdvanceOf(*face, part);
    const std::vector<std::uint8_t> subset = SubsetTrueTypeFace(*face, used);
    if (subset.empty()) continue;
    const std::optional<TrueTypeFace> again = ParseTrueTypeFace(subset, 0, "Subset");
    if (!again || again->glyphCount != face->glyphCount) std::abort();
  }
  return 0;
}
