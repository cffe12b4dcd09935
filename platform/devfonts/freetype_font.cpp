// SPDX-License-Identifier: MIT
#include "platform/devfonts/freetype_font.h"

#include FT_OUTLINE_H
#include FT_SIZES_H
#include FT_ADVANCES_H
#include FT_TRUETYPE_TABLES_H

#include <algorithm>
#include <cstdlib>

#include "platform/devfonts/fallback_fonts.h"
#include "platform/devfonts/font_library.h"

namespace pm {
namespace {

// Above this many pels of em, glyphs are rendered into the target directly.
constexpr std::uint32_t kLargestCachedEm = 256;
// Slant of a synthesised italic: one pel right for every four up.
constexpr FT_Fixed kSyntheticItalicSlant = 0x4000;
constexpr std::int32_t kSyntheticItalicRise = 4;

constexpr FT_Int32 kOutlineLoad = FT_LOAD_NO_BITMAP | FT_LOAD_TARGET_MONO;
constexpr FT_Int32 kStrikeLoad = FT_LOAD_TARGET_MONO;

std::int32_t RoundedScale(std::int64_t units, std::int64_t pels, std::int64_t unitsPerEm) {
  if (unitsPerEm <= 0) return 0;
  const std::int64_t scaled = units * pels;
  const std::int64_t rounded = scaled >= 0 ? (scaled + unitsPerEm / 2) / unitsPerEm
                                           : -((-scaled + unitsPerEm / 2) / unitsPerEm);
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(rounded, INT32_MIN, INT32_MAX));
}

}  // namespace

FreeTypeFont::FreeTypeFont(FaceSlot& slot, const RealisationKey& key, FontLibrary& library)
    : slot_(slot), serial_(slot.serial), face_(slot.face), key_(key), library_(library) {
  scalable_ = FT_IS_SCALABLE(face_) != 0;
  direct_ = scalable_ && (key.width > kLargestCachedEm || key.height > kLargestCachedEm);
  matrix_ = {0x10000, 0, 0, 0x10000};
  if (scalable_) matrix_.xy = key.slant + (key.italic ? kSyntheticItalicSlant : 0);
  MakeSize();
  MeasureLines();
}

FreeTypeFont::~FreeTypeFont() {
  fallbacks_.clear();
  library_.Pieces().Forget(this);
  if (size_ && FaceOpen()) FT_Done_Size(size_);  // else it went with its face
}

bool FreeTypeFont::FaceOpen() const { return slot_.face && slot_.serial == serial_; }

// This realisation's size of the face, with its transform active.
void FreeTypeFont::MakeSize() {
  if (FT_New_Size(face_, &size_) != 0) size_ = nullptr;
  Activate();
  if (scalable_)
    FT_Set_Pixel_Sizes(face_, key_.width, key_.height);
  else
    SelectNearestStrike(key_.height);
  Activate();
}

bool FreeTypeFont::Ready() {
  FT_Face face = library_.FaceOf(slot_);
  if (slot_.serial != serial_) {  // opened again: the old size went with the old face
    serial_ = slot_.serial;
    face_ = face;
    size_ = nullptr;
    if (face_) MakeSize();
  }
  if (!face_) return false;
  Activate();
  return true;
}

const Latin1Strike* FreeTypeFont::HeldStrike(char32_t character) const {
  if (!slot_.closable || character >= CharacterTable<CachedGlyph>::kDirect) return nullptr;
  return slot_.latin1.Empty() ? nullptr : &slot_.latin1;
}

bool FreeTypeFont::HasGlyph(char32_t character) {
  if (const Latin1Strike* strike = HeldStrike(character)) return strike->Has(character);
  return Ready() && GlyphIndex(character) != 0;
}

RealisedFont& FreeTypeFont::FontFor(char32_t character) {
  if (key_.fallback) return *this;
  if (RealisedFont** known = sources_.Find(character)) return **known;
  RealisedFont* source = this;
  if (!HasGlyph(character))
    if (RealisedFont* fallback = Fallback(character)) source = fallback;
  return *sources_.Put(character, source);
}

RealisedFont* FreeTypeFont::Fallback(char32_t character) {
  const FallbackFile* file =
      FallbackFileFor(key_.fallbackFamily, key_.styleBold, key_.styleItalic, character);
  if (!file || (file->file == key_.file && file->faceIndex == key_.faceIndex)) return nullptr;
  std::unique_ptr<RealisedFont>& fallback = fallbacks_[{file->file, file->faceIndex}];
  if (!fallback) {
    // The same pels of em, slant and style as this font; what the file
    // lacks of the style is synthesised.
    RealisationKey key = key_;
    key.file = file->file;
    key.faceIndex = file->faceIndex;
    key.scalable = true;
    key.bold = key_.styleBold && !file->bold;
    key.italic = key_.styleItalic && !file->italic;
    key.fallback = true;
    fallback = library_.Make(key);
  }
  return fallback && fallback->HasGlyph(character) ? fallback.get() : nullptr;
}

void FreeTypeFont::Draw(char32_t character, Bitmap& bitmap, std::int32_t penX, std::int32_t penY,
                        std::uint32_t value) {
  if (direct_)
    DrawDirect(character, bitmap, penX, penY, value);
  else if (const Latin1Strike* strike = HeldStrike(character))
    FillMonoGlyph(strike->Glyph(character), key_.italic ? kSyntheticItalicRise : 0,
                  key_.bold ? 1 : 0, bitmap, penX, penY, value);
  else
    FillGlyph(LoadedGlyph(character).image, bitmap, penX, penY, value);
}

std::int32_t FreeTypeFont::DrawnAdvance(char32_t character) {
  const std::int32_t bold = key_.bold ? 1 : 0;
  if (direct_) return 0;
  if (const Latin1Strike* strike = HeldStrike(character))
    return strike->Glyph(character).advance + bold;
  return LoadedGlyph(character).advance + bold;
}

// Widths come from the glyph's metrics, loaded as drawing loads them but
// never rendered, so measuring text draws nothing; but a character beyond
// Latin-1 of a closable face measured while it is open has its glyph made
// now, which gives the same advance and spares opening the face again to
// draw it.
std::int32_t FreeTypeFont::LoadAdvance(char32_t character) {
  const std::int32_t bold = key_.bold ? 1 : 0;
  if (const Latin1Strike* strike = HeldStrike(character))
    return strike->Glyph(character).advance + bold;
  if (slot_.closable) return LoadedGlyph(character).advance + bold;
  if (!direct_) return MetricsAdvance(character) + bold;
  // Large sizes: from the unscaled advance, without loading the outline.
  if (!Ready()) return bold;
  FT_Fixed units = 0;
  if (FT_Get_Advance(face_, GlyphIndex(character), FT_LOAD_NO_SCALE, &units) != 0) units = 0;
  return RoundedScale(units, key_.width, face_->units_per_EM) + bold;
}

void FreeTypeFont::Activate() {
  if (size_) FT_Activate_Size(size_);
  FT_Set_Transform(face_, &matrix_, nullptr);
}

void FreeTypeFont::SelectNearestStrike(std::uint32_t em) {
  if (face_->num_fixed_sizes <= 0) return;
  int best = 0;
  for (int i = 1; i < face_->num_fixed_sizes; ++i) {
    const auto distance = [&](int strike) {
      return std::abs(static_cast<long>(face_->available_sizes[strike].height) -
                      static_cast<long>(em));
    };
    if (distance(i) < distance(best)) best = i;
  }
  FT_Select_Size(face_, best);
}

void FreeTypeFont::MeasureLines() {
  const std::int64_t em = key_.height;
  const std::int64_t upem = face_->units_per_EM;
  if (scalable_) {
    metrics_.ascender = RoundedScale(face_->ascender, em, upem);
    metrics_.descender = RoundedScale(-face_->descender, em, upem);
    const std::int32_t thickness = std::max(1, RoundedScale(face_->underline_thickness, em, upem));
    const std::int32_t centre = RoundedScale(face_->underline_position, em, upem);
    metrics_.underscoreSize = thickness;
    metrics_.underscorePosition = std::min(-1, centre + thickness / 2);
    const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(face_, FT_SFNT_OS2));
    if (os2 && os2->yStrikeoutSize > 0) {
      metrics_.strikeoutSize = std::max(1, RoundedScale(os2->yStrikeoutSize, em, upem));
      metrics_.strikeoutPosition = RoundedScale(os2->yStrikeoutPosition, em, upem);
    } else {
      metrics_.strikeoutSize = thickness;
      metrics_.strikeoutPosition = metrics_.ascender / 3;
    }
  } else {
    const FT_Size_Metrics& size = face_->size->metrics;
    metrics_.ascender = static_cast<std::int32_t>((size.ascender + 32) >> 6);
    metrics_.descender = static_cast<std::int32_t>((-size.descender + 32) >> 6);
    const std::int32_t pels = std::max<std::int32_t>(1, metrics_.ascender + metrics_.descender);
    metrics_.underscoreSize = std::max(1, pels / 14);
    metrics_.underscorePosition = -std::max(1, metrics_.descender / 2);
    metrics_.strikeoutSize = metrics_.underscoreSize;
    metrics_.strikeoutPosition = std::max(1, metrics_.ascender / 3);
  }
  metrics_.ascender = std::max(metrics_.ascender, 1);
  metrics_.descender = std::max(metrics_.descender, 0);
}

const FreeTypeFont::CachedGlyph& FreeTypeFont::LoadedGlyph(char32_t character) {
  if (const CachedGlyph* known = glyphs_.Find(character)) return *known;
  return glyphs_.Put(character, RenderGlyph(character));
}

// The advance a glyph load with the drawing's own options gives: the same
// hinting, transform and strike, without the raster.
std::int32_t FreeTypeFont::MetricsAdvance(char32_t character) {
  if (const CachedGlyph* known = glyphs_.Find(character)) return known->advance;
  if (!Ready()) return 0;
  return StrikeAdvance(GlyphIndex(character));
}

// The advance of the glyph at the active size, without its raster.
std::int32_t FreeTypeFont::StrikeAdvance(FT_UInt index) {
  const FT_Int32 options = scalable_ ? kOutlineLoad : kStrikeLoad | FT_LOAD_BITMAP_METRICS_ONLY;
  if (FT_Load_Glyph(face_, index, options) != 0) return 0;
  return static_cast<std::int32_t>((face_->glyph->advance.x + 32) >> 6);
}

FreeTypeFont::CachedGlyph FreeTypeFont::RenderGlyph(char32_t character) {
  CachedGlyph glyph;
  if (!Ready()) {
    glyph.image.notdef = true;
    return glyph;
  }
  const FT_UInt index = GlyphIndex(character);
  glyph.image.notdef = index == 0;
  std::vector<GlyphSpan>& spans = glyph.image.spans;
  if (scalable_) {
    if (FT_Load_Glyph(face_, index, kOutlineLoad) != 0) return glyph;
    FT_Outline& outline = face_->glyph->outline;
    FT_BBox box;
    FT_Outline_Get_CBox(&outline, &box);
    SpanSink sink{&spans};
    RasteriseOutline(face_->glyph->library, outline,
                     {box.xMin >> 6, box.yMin >> 6, (box.xMax + 63) >> 6, (box.yMax + 63) >> 6},
                     sink);
  } else {
    if (FT_Load_Glyph(face_, index, kStrikeLoad | FT_LOAD_RENDER) != 0) return glyph;
    if (const std::optional<MonoGlyph> mono = MonoGlyphOf(face_->glyph))
      BitmapToSpans(*mono, key_.italic ? kSyntheticItalicRise : 0, spans);
  }
  glyph.advance = static_cast<std::int32_t>((face_->glyph->advance.x + 32) >> 6);
  FinishImage(glyph.image);
  spans.shrink_to_fit();  // kept as long as the realisation: no room to grow
  return glyph;
}

// Synthesised bold and the ink bounds of a glyph's runs just made.
void FreeTypeFont::FinishImage(GlyphImage& image) const {
  if (key_.bold)
    for (GlyphSpan& span : image.spans) ++span.x1;  // a second pass one pel right
  BoundGlyph(image);
}

void FreeTypeFont::DrawDirect(char32_t character, Bitmap& bitmap, std::int32_t penX,
                              std::int32_t penY, std::uint32_t value) {
  // No outline is loaded for a glyph that cannot reach the target: its ink
  // lies within a few ems (and the shear's lean) of the pen.
  const std::int64_t reach = 2 * (std::int64_t{key_.width} + key_.height) +
                             ((std::abs(matrix_.xy) * std::int64_t{key_.height}) >> 16);
  if (penX - reach > bitmap.width || penX + reach < 0 || penY - reach > bitmap.height ||
      penY + reach < 0)
    return;
  const LargeGlyph& glyph = Large(character);
  if (!glyph.loaded) return;
  // A glyph whose outline box misses the target is skipped before it is
  // rasterised.
  const FT_BBox& box = glyph.box;
  const FT_Pos x = FT_Pos{penX} * 64;
  const FT_Pos y = FT_Pos{penY} * 64;
  if (x + box.xMax <= 0 || y + box.yMax <= 0 || x + box.xMin >= FT_Pos{bitmap.width} * 64 ||
      y + box.yMin >= FT_Pos{bitmap.height} * 64)
    return;
  // The part of the glyph's pels that lands in the target, relative to the
  // pen; a piece rasterised before is used again while it holds it.
  const PelRect needed = Intersection(
      glyph.pels, {-std::int64_t{penX}, -std::int64_t{penY}, std::int64_t{bitmap.width} - penX,
                   std::int64_t{bitmap.height} - penY});
  if (needed.Empty()) return;
  PieceStore& pieces = library_.Pieces();
  GlyphPiece* piece = pieces.Holding(this, character, needed);
  if (!piece) {
    if (!Ready()) return;
    piece = &pieces.Place(this, character);
    RasterisePiece(face_, GlyphIndex(character), glyph, needed, bitmap, *piece);
    ++pieces.rasterisations;
  }
  piece->lastUse = ++pieces.clock;
  BlitPiece(*piece, bitmap, penX, penY, value, key_.bold ? 1 : 0);
}

// The outline's box of a large glyph, loaded once.
const LargeGlyph& FreeTypeFont::Large(char32_t character) {
  if (const LargeGlyph* known = large_.Find(character)) return *known;
  if (!Ready()) return large_.Put(character, LargeGlyph{});
  return large_.Put(character, LoadLargeGlyph(face_, GlyphIndex(character)));
}

}  // namespace pm
