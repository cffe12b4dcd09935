// SPDX-License-Identifier: MIT
// The realised font on FreeType. Small sizes keep every glyph they have
// drawn as runs of set pels; large sizes skip a glyph whose outline box
// misses the target and rasterise only the part around it (large_glyphs.h).
// A bitmap face the library may close (font_library.h) keeps its Latin-1
// glyphs beside it (latin1_strike.h): those characters are measured and
// drawn from there, open or closed, without runs kept for them; a
// character beyond them measured while the face is open has its glyph made
// at once, so the text that was measured draws without opening the face
// again.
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
#include "platform/devfonts/latin1_strike.h"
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
struct FaceSlot;

class FreeTypeFont final : public RealisedFont {
 public:
  FreeTypeFont(FaceSlot& slot, const RealisationKey& key, FontLibrary& library);
  ~FreeTypeFont() override;
  FreeTypeFont(const FreeTypeFont&) = delete;
  FreeTypeFont& operator=(const FreeTypeFont&) = delete;

  RealisedFont& FontFor(char32_t character) override;
  void Draw(char32_t character, Bitmap& bitmap, std::int32_t penX, std::int32_t penY,
            std::uint32_t value) override;
  bool HasGlyph(char32_t character) override;
  std::int32_t DrawnAdvance(char32_t character) override;

 protected:
  std::int32_t LoadAdvance(char32_t character) override;

 private:
  struct CachedGlyph {
    GlyphImage image;
    std::int32_t advance = 0;
  };

  // The face with this realisation's size and transform active, opened
  // again if the library closed it; false when it cannot be opened.
  bool Ready();
  bool FaceOpen() const;
  void MakeSize();
  // The kept Latin-1 glyphs of a closable face when they hold the
  // character, else null.
  const Latin1Strike* HeldStrike(char32_t character) const;
  std::int32_t StrikeAdvance(FT_UInt index);
  void Activate();
  FT_UInt GlyphIndex(char32_t character) const {
    return FT_Get_Char_Index(face_, static_cast<FT_ULong>(character));
  }
  void SelectNearestStrike(std::uint32_t em);
  void MeasureLines();
  const CachedGlyph& LoadedGlyph(char32_t character);
  std::int32_t MetricsAdvance(char32_t character);
  CachedGlyph RenderGlyph(char32_t character);
  void FinishImage(GlyphImage& image) const;
  void DrawDirect(char32_t character, Bitmap& bitmap, std::int32_t penX, std::int32_t penY,
                  std::uint32_t value);
  const LargeGlyph& Large(char32_t character);
  RealisedFont* Fallback(char32_t character);

  FaceSlot& slot_;
  std::uint64_t serial_;  // the slot's serial the size was made for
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
