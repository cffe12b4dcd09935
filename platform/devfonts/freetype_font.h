// The realised font on FreeType. Small sizes keep every glyph they have
// drawn as runs of set pels; large sizes skip a glyph whose outline box
// misses the target and rasterise only the part around it (large_glyphs.h).
#pragma once

#include <ft2build.h>
#include FT_FREETYPE_H

#include <compare>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include "platform/devfonts/large_glyphs.h"
#include "platform/devfonts/realised_font.h"

namespace pm {

struct RealisationKey {
  std::string file;
  long faceIndex;
  std::uint32_t width;
  std::uint32_t height;
  FT_Fixed slant;
  bool scalable;
  bool bold;    // synthesised: a second pass one pel right
  bool italic;  // synthesised: sheared
  // What a fallback is looked up for: the face's family and the style the
  // text is meant to have (from the file or synthesised).
  std::string_view fallbackFamily;
  bool styleBold;
  bool styleItalic;
  bool fallback;  // a fallback of another realisation, which has none itself
  auto operator<=>(const RealisationKey&) const = default;
};

class FontLibrary;

class FreeTypeFont final : public RealisedFont {
 public:
  FreeTypeFont(FT_Face face, const RealisationKey& key, FontLibrary& library);
  ~FreeTypeFont() override;
  FreeTypeFont(const FreeTypeFont&) = delete;
  FreeTypeFont& operator=(const FreeTypeFont&) = delete;

  RealisedFont& FontFor(char32_t character) override;
  void Draw(char32_t character, Bitmap& bitmap, std::int32_t penX, std::int32_t penY,
            std::uint32_t value) override;
  bool HasGlyph(char32_t character) override { return GlyphIndex(character) != 0; }
  std::int32_t DrawnAdvance(char32_t character) override;

 protected:
  std::int32_t LoadAdvance(char32_t character) override;

 private:
  struct CachedGlyph {
    GlyphImage image;
    std::int32_t advance = 0;
  };

  void Activate();
  FT_UInt GlyphIndex(char32_t character) const {
    return FT_Get_Char_Index(face_, static_cast<FT_ULong>(character));
  }
  void SelectNearestStrike(std::uint32_t em);
  void MeasureLines();
  const CachedGlyph& LoadedGlyph(char32_t character);
  std::int32_t MetricsAdvance(char32_t character);
  CachedGlyph RenderGlyph(char32_t character);
  void DrawDirect(char32_t character, Bitmap& bitmap, std::int32_t penX, std::int32_t penY,
                  std::uint32_t value);
  const LargeGlyph& Large(char32_t character);
  RealisedFont* Fallback(char32_t character);

  FT_Face face_;
  FT_Size size_ = nullptr;
  RealisationKey key_;
  FontLibrary& library_;
  FT_Matrix matrix_{0x10000, 0, 0, 0x10000};
  bool scalable_ = false;
  bool direct_ = false;
  CharacterTable<CachedGlyph> glyphs_;
  CharacterTable<LargeGlyph> large_;
  // Who draws each character looked up so far, and the fallbacks by file.
  CharacterTable<RealisedFont*> sources_;
  std::map<std::pair<std::string, long>, std::unique_ptr<RealisedFont>> fallbacks_;
};

}  // namespace pm
