// Realised fonts on FreeType. Small sizes keep every glyph they have drawn
// as runs of set pels. Large sizes skip a glyph whose outline box misses the
// target, and rasterise only the part of a glyph around the target, kept as
// runs for the copies drawn nearby: time and memory follow the target's
// size, not the glyph's.
#include "platform/devfonts/realised_font.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H
#include FT_SIZES_H
#include FT_ADVANCES_H
#include FT_TRUETYPE_TABLES_H

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <string>
#include <tuple>

#include "platform/codepage.h"
#include "platform/devfonts/font_file_data.h"
#include "platform/devfonts/outline_simplify.h"

namespace pm {
namespace {

// Above this many pels of em, glyphs are rendered into the target directly.
constexpr std::uint32_t kLargestCachedEm = 256;
constexpr std::uint32_t kLargestBox = 65535;
// Slant of a synthesised italic: one pel right for every four up.
constexpr FT_Fixed kSyntheticItalicSlant = 0x4000;
constexpr int kSyntheticItalicRise = 4;
// Steepest shear honoured: sixteen pels right for every one up.
constexpr std::int64_t kSteepestShear = std::int64_t{16} << 16;
// Coverage at or above which a pel is set: half of full.
constexpr unsigned char kCoverageThreshold = 128;

// A box side of the character box in pels; FIXED read as unsigned 16.16
// so that boxes up to 65535 pels hold.
std::uint32_t BoxPels(FIXED side) {
  const std::uint32_t pels = (static_cast<std::uint32_t>(side) + 0x8000u) >> 16;
  return std::clamp<std::uint32_t>(pels, 1, kLargestBox);
}

// The shear as the x moved per unit of y, in 16.16; (x, 0) is upright.
FT_Fixed ShearSlant(const POINTL& shear) {
  if (shear.y == 0) return 0;
  const std::int64_t slant = (std::int64_t{shear.x} << 16) / shear.y;
  return static_cast<FT_Fixed>(std::clamp(slant, -kSteepestShear, kSteepestShear));
}

std::int32_t RoundedScale(std::int64_t units, std::int64_t pels, std::int64_t unitsPerEm) {
  if (unitsPerEm <= 0) return 0;
  const std::int64_t scaled = units * pels;
  const std::int64_t rounded = scaled >= 0 ? (scaled + unitsPerEm / 2) / unitsPerEm
                                           : -((-scaled + unitsPerEm / 2) / unitsPerEm);
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(rounded, INT32_MIN, INT32_MAX));
}

std::int32_t FloorDiv(std::int32_t a, std::int32_t b) {
  return a >= 0 ? a / b : -((-a + b - 1) / b);
}

struct RealisationKey {
  std::string file;
  long faceIndex;
  std::uint32_t width;
  std::uint32_t height;
  FT_Fixed slant;
  bool scalable;
  bool bold;
  bool italic;
  auto operator<=>(const RealisationKey&) const = default;
};

// Span collection for glyphs kept as runs, moved by (dx, dy).
struct SpanSink {
  std::vector<GlyphSpan>* spans;
  std::int32_t dx = 0;
  std::int32_t dy = 0;
};

void CollectSpans(int rasterY, int count, const FT_Span* spans, void* user) {
  auto* sink = static_cast<SpanSink*>(user);
  const std::int32_t y = rasterY + sink->dy;
  for (int i = 0; i < count; ++i) {
    if (spans[i].coverage < kCoverageThreshold) continue;
    const std::int32_t x0 = spans[i].x + sink->dx;
    const std::int32_t x1 = x0 + spans[i].len;
    std::vector<GlyphSpan>& out = *sink->spans;
    if (!out.empty() && out.back().y == y && out.back().x1 == x0)
      out.back().x1 = x1;
    else
      out.push_back(GlyphSpan{y, x0, x1});
  }
}

// The widest area rasterised at once: the rasteriser's runs start at 16-bit x.
constexpr std::int64_t kWidestPiece = 32768;

// A rectangle of pels, right and top exclusive, in 64-bit arithmetic.
struct PelRect {
  std::int64_t left = 0, bottom = 0, right = 0, top = 0;
  bool Empty() const { return left >= right || bottom >= top; }
};

PelRect Intersection(const PelRect& a, const PelRect& b) {
  return {std::max(a.left, b.left), std::max(a.bottom, b.bottom), std::min(a.right, b.right),
          std::min(a.top, b.top)};
}

std::int64_t FloorPels(FT_Pos pos) { return pos >= 0 ? pos / 64 : -((-pos + 63) / 64); }
std::int64_t CeilPels(FT_Pos pos) { return -FloorPels(-pos); }

// The runs of set pels of a large glyph over one area of it, relative to the
// pen, sorted by row, with where each row's runs start.
struct GlyphPiece {
  PelRect area;
  std::uint64_t lastUse = 0;  // when it was last drawn from
  std::vector<GlyphSpan> spans;
  std::vector<std::size_t> rowStarts;  // area rows + 1 entries

  bool Holds(const PelRect& rect) const {
    return !area.Empty() && rect.left >= area.left && rect.right <= area.right &&
           rect.bottom >= area.bottom && rect.top <= area.top;
  }
  void Index() {
    std::sort(spans.begin(), spans.end(), [](const GlyphSpan& a, const GlyphSpan& b) {
      return a.y != b.y ? a.y < b.y : a.x0 < b.x0;
    });
    const auto rows = static_cast<std::size_t>(std::max<std::int64_t>(area.top - area.bottom, 0));
    rowStarts.assign(rows + 1, 0);
    std::size_t i = 0;
    for (std::size_t row = 0; row <= rows; ++row) {
      while (i < spans.size() && spans[i].y < area.bottom + static_cast<std::int64_t>(row)) ++i;
      rowStarts[row] = i;
    }
  }
  std::pair<std::size_t, std::size_t> Row(std::int64_t row) const {
    const auto at = static_cast<std::size_t>(row - area.bottom);
    return {rowStarts[at], rowStarts[at + 1]};
  }
};

// A glyph above the cached sizes: its outline's box (26.6, relative to the
// pen) and its pels' bounds.
struct LargeGlyph {
  bool known = false;   // the outline was looked at
  bool loaded = false;  // and could be loaded
  FT_BBox box{};
  PelRect pels;
};

// The pieces of large glyphs rasterised last, all of one realisation: the
// copies of one line (shadow, depth, text) are drawn in one font, and a
// line may show one letter at several places. Whoever rasterises in
// another font takes the store over, so the pieces of every font together
// never exceed kMaxPieces.
struct PieceStore {
  static constexpr std::size_t kMaxPieces = 8;
  const void* owner = nullptr;
  std::vector<std::pair<unsigned char, GlyphPiece>> pieces;
  std::uint64_t clock = 0;
  std::uint64_t rasterisations = 0;  // pieces made so far

  GlyphPiece* Holding(const void* font, unsigned char byte, const PelRect& rect) {
    if (owner != font) return nullptr;
    for (auto& [glyph, piece] : pieces)
      if (glyph == byte && piece.Holds(rect)) return &piece;
    return nullptr;
  }
  // A place for a new piece of the font's glyph.
  GlyphPiece& Place(const void* font, unsigned char byte) {
    if (owner != font) {
      pieces.clear();
      owner = font;
    }
    if (pieces.size() < kMaxPieces) return pieces.emplace_back(byte, GlyphPiece{}).second;
    auto& oldest = *std::min_element(pieces.begin(), pieces.end(), [](const auto& a, const auto& b) {
      return a.second.lastUse < b.second.lastUse;
    });
    oldest.first = byte;
    return oldest.second;
  }
  void Forget(const void* font) {
    if (owner != font) return;
    pieces.clear();
    owner = nullptr;
  }
};

class FreeTypeFont final : public RealisedFont {
 public:
  FreeTypeFont(FT_Face face, const RealisationKey& key, PieceStore& pieces)
      : face_(face), key_(key), pieces_(pieces) {
    if (FT_New_Size(face_, &size_) != 0) size_ = nullptr;
    Activate();
    scalable_ = FT_IS_SCALABLE(face_) != 0;
    if (scalable_) {
      FT_Set_Pixel_Sizes(face_, key.width, key.height);
      direct_ = key.width > kLargestCachedEm || key.height > kLargestCachedEm;
    } else {
      SelectNearestStrike(key.height);
    }
    matrix_ = {0x10000, 0, 0, 0x10000};
    if (scalable_) matrix_.xy = key.slant + (key.italic ? kSyntheticItalicSlant : 0);
    Activate();
    MeasureLines();
  }
  ~FreeTypeFont() override {
    pieces_.Forget(this);
    if (size_) FT_Done_Size(size_);
  }
  FreeTypeFont(const FreeTypeFont&) = delete;
  FreeTypeFont& operator=(const FreeTypeFont&) = delete;

  void Draw(unsigned char byte, Bitmap& bitmap, std::int32_t penX, std::int32_t penY,
            std::uint32_t value) override {
    if (direct_) {
      DrawDirect(byte, bitmap, penX, penY, value);
      return;
    }
    const GlyphImage& glyph = Glyph(byte);
    if (glyph.spans.empty()) return;
    const std::int64_t left = std::int64_t{penX} + glyph.left;
    const std::int64_t right = std::int64_t{penX} + glyph.right;
    const std::int64_t bottom = std::int64_t{penY} + glyph.bottom;
    const std::int64_t top = std::int64_t{penY} + glyph.top;
    if (right <= 0 || left >= bitmap.width || top <= 0 || bottom >= bitmap.height) return;
    if (left >= 0 && right <= bitmap.width && bottom >= 0 && top <= bitmap.height) {
      // Wholly inside: the runs go straight into the pels.
      if (bitmap.Indexed())
        FillInside(bitmap.indices.data(), bitmap.width, glyph, penX, penY,
                   static_cast<std::uint8_t>(value));
      else
        FillInside(bitmap.rgb.data(), bitmap.width, glyph, penX, penY, value);
      bitmap.Touch();
      return;
    }
    for (const GlyphSpan& span : glyph.spans)
      FillSpan(bitmap, penY + span.y, penX + span.x0, penX + span.x1, value);
  }

  bool HasGlyph(unsigned char byte) override { return GlyphIndex(byte) != 0; }

  std::int32_t DrawnAdvance(unsigned char byte) override {
    return direct_ ? 0 : LoadedGlyph(byte).advance + (key_.bold ? 1 : 0);
  }

 protected:
  // Widths come from the glyph's metrics, loaded as drawing loads them but
  // never rendered, so measuring text draws nothing.
  void LoadAdvance(unsigned char byte) override {
    const std::int32_t bold = key_.bold ? 1 : 0;
    if (!direct_) {
      SetAdvance(byte, MetricsAdvance(byte) + bold);
      return;
    }
    // Large sizes: from the unscaled advance, without loading the outline.
    FT_Fixed units = 0;
    if (FT_Get_Advance(face_, GlyphIndex(byte), FT_LOAD_NO_SCALE, &units) != 0) units = 0;
    SetAdvance(byte, RoundedScale(units, key_.width, face_->units_per_EM) + bold);
  }

 private:
  struct CachedGlyph {
    GlyphImage image;
    std::int32_t advance = 0;
  };

  void Activate() {
    if (size_) FT_Activate_Size(size_);
    FT_Set_Transform(face_, &matrix_, nullptr);
  }

  FT_UInt GlyphIndex(unsigned char byte) const {
    return FT_Get_Char_Index(face_, static_cast<FT_ULong>(Cp850ToUnicode(byte)));
  }

  void SelectNearestStrike(std::uint32_t em) {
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

  void MeasureLines() {
    const std::int64_t em = key_.height;
    const std::int64_t upem = face_->units_per_EM;
    if (scalable_) {
      metrics_.ascender = RoundedScale(face_->ascender, em, upem);
      metrics_.descender = RoundedScale(-face_->descender, em, upem);
      const std::int32_t thickness =
          std::max(1, RoundedScale(face_->underline_thickness, em, upem));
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

  const CachedGlyph& LoadedGlyph(unsigned char byte) {
    if (!glyphKnown_[byte]) {
      glyphs_[byte] = RenderGlyph(byte);
      glyphKnown_.set(byte);
    }
    return glyphs_[byte];
  }
  const GlyphImage& Glyph(unsigned char byte) { return LoadedGlyph(byte).image; }

  // The advance a glyph load with the drawing's own options gives: the
  // same hinting, transform and strike, without the raster.
  std::int32_t MetricsAdvance(unsigned char byte) {
    if (glyphKnown_[byte]) return glyphs_[byte].advance;
    Activate();
    const FT_Int32 options = scalable_ ? kOutlineLoad : kStrikeLoad | FT_LOAD_BITMAP_METRICS_ONLY;
    if (FT_Load_Glyph(face_, GlyphIndex(byte), options) != 0) return 0;
    return static_cast<std::int32_t>((face_->glyph->advance.x + 32) >> 6);
  }

  static constexpr FT_Int32 kOutlineLoad = FT_LOAD_NO_BITMAP | FT_LOAD_TARGET_MONO;
  static constexpr FT_Int32 kStrikeLoad = FT_LOAD_TARGET_MONO;

  CachedGlyph RenderGlyph(unsigned char byte) {
    CachedGlyph glyph;
    Activate();
    const FT_UInt index = GlyphIndex(byte);
    glyph.image.notdef = index == 0;
    std::vector<GlyphSpan>& spans = glyph.image.spans;
    if (scalable_) {
      if (FT_Load_Glyph(face_, index, kOutlineLoad) != 0) return glyph;
      FT_Outline& outline = face_->glyph->outline;
      FT_BBox box;
      FT_Outline_Get_CBox(&outline, &box);
      SpanSink sink{&spans};
      FT_Raster_Params params{};
      params.source = &outline;
      params.flags = FT_RASTER_FLAG_AA | FT_RASTER_FLAG_DIRECT | FT_RASTER_FLAG_CLIP;
      params.gray_spans = CollectSpans;
      params.user = &sink;
      params.clip_box = {box.xMin >> 6, box.yMin >> 6, (box.xMax + 63) >> 6, (box.yMax + 63) >> 6};
      FT_Outline_Render(face_->glyph->library, &outline, &params);
    } else {
      if (FT_Load_Glyph(face_, index, kStrikeLoad | FT_LOAD_RENDER) != 0) return glyph;
      BitmapToSpans(face_->glyph, spans);
    }
    glyph.advance = static_cast<std::int32_t>((face_->glyph->advance.x + 32) >> 6);
    if (key_.bold)
      for (GlyphSpan& span : spans) ++span.x1;  // a second pass one pel right
    Bound(glyph.image);
    return glyph;
  }

  // Rows of a mono bitmap glyph as runs; a synthesised italic shifts each
  // row right by its height over the baseline.
  void BitmapToSpans(FT_GlyphSlot slot, std::vector<GlyphSpan>& spans) const {
    const FT_Bitmap& image = slot->bitmap;
    if (image.pixel_mode != FT_PIXEL_MODE_MONO || !image.buffer) return;
    const int pitch = std::abs(image.pitch);
    for (unsigned row = 0; row < image.rows; ++row) {
      const unsigned stored = image.pitch >= 0 ? row : image.rows - 1 - row;
      const unsigned char* bits = image.buffer + static_cast<std::size_t>(stored) * pitch;
      const std::int32_t y = slot->bitmap_top - 1 - static_cast<std::int32_t>(row);
      const std::int32_t shift = key_.italic ? FloorDiv(y, kSyntheticItalicRise) : 0;
      std::int32_t runStart = -1;
      for (unsigned column = 0; column <= image.width; ++column) {
        const bool set = column < image.width && (bits[column >> 3] & (0x80 >> (column & 7)));
        if (set && runStart < 0) runStart = static_cast<std::int32_t>(column);
        if (!set && runStart >= 0) {
          const std::int32_t x = slot->bitmap_left + shift;
          spans.push_back(GlyphSpan{y, x + runStart, x + static_cast<std::int32_t>(column)});
          runStart = -1;
        }
      }
    }
  }

  static void Bound(GlyphImage& image) {
    if (image.spans.empty()) return;
    image.left = image.bottom = INT32_MAX;
    image.right = image.top = INT32_MIN;
    for (const GlyphSpan& span : image.spans) {
      image.left = std::min(image.left, span.x0);
      image.right = std::max(image.right, span.x1);
      image.bottom = std::min(image.bottom, span.y);
      image.top = std::max(image.top, span.y + 1);
    }
  }

  void DrawDirect(unsigned char byte, Bitmap& bitmap, std::int32_t penX, std::int32_t penY,
                  std::uint32_t value) {
    // No outline is loaded for a glyph that cannot reach the target: its
    // ink lies within a few ems (and the shear's lean) of the pen.
    const std::int64_t reach = 2 * (std::int64_t{key_.width} + key_.height) +
                               ((std::abs(matrix_.xy) * std::int64_t{key_.height}) >> 16);
    if (penX - reach > bitmap.width || penX + reach < 0 || penY - reach > bitmap.height ||
        penY + reach < 0)
      return;
    LargeGlyph& glyph = Large(byte);
    if (!glyph.loaded) return;
    // A glyph whose outline box misses the target is skipped before it is
    // rasterised.
    const FT_BBox& box = glyph.box;
    const FT_Pos x = FT_Pos{penX} * 64;
    const FT_Pos y = FT_Pos{penY} * 64;
    if (x + box.xMax <= 0 || y + box.yMax <= 0 || x + box.xMin >= FT_Pos{bitmap.width} * 64 ||
        y + box.yMin >= FT_Pos{bitmap.height} * 64)
      return;
    // The part of the glyph's pels that lands in the target, relative to
    // the pen; a piece rasterised before is used again while it holds it.
    const PelRect needed = Intersection(
        glyph.pels, {-std::int64_t{penX}, -std::int64_t{penY},
                     std::int64_t{bitmap.width} - penX, std::int64_t{bitmap.height} - penY});
    if (needed.Empty()) return;
    GlyphPiece* piece = pieces_.Holding(this, byte, needed);
    if (!piece) {
      piece = &pieces_.Place(this, byte);
      RasterisePiece(byte, glyph, needed, bitmap, *piece);
      ++pieces_.rasterisations;
    }
    piece->lastUse = ++pieces_.clock;
    BlitPiece(*piece, bitmap, penX, penY, value, key_.bold ? 1 : 0);
  }

  // The outline's box of a large glyph, loaded once.
  LargeGlyph& Large(unsigned char byte) {
    LargeGlyph& glyph = large_[byte];
    if (glyph.known) return glyph;
    glyph.known = true;
    Activate();
    if (FT_Load_Glyph(face_, GlyphIndex(byte), FT_LOAD_NO_BITMAP | FT_LOAD_NO_HINTING) != 0)
      return glyph;
    glyph.loaded = true;
    FT_Outline_Get_CBox(&face_->glyph->outline, &glyph.box);
    glyph.pels = {FloorPels(glyph.box.xMin), FloorPels(glyph.box.yMin), CeilPels(glyph.box.xMax),
                  CeilPels(glyph.box.yMax)};
    return glyph;
  }

  // Rasterises the glyph over the needed pels and a margin of one target's
  // size each way, so that copies drawn a few pels apart (depth, shadow)
  // reuse one rasterisation.
  void RasterisePiece(unsigned char byte, const LargeGlyph& glyph, const PelRect& needed,
                      const Bitmap& target, GlyphPiece& piece) {
    const std::int64_t marginX =
        std::min<std::int64_t>(target.width, (kWidestPiece - (needed.right - needed.left)) / 2);
    const std::int64_t marginY =
        std::min<std::int64_t>(target.height, (kWidestPiece - (needed.top - needed.bottom)) / 2);
    const PelRect wanted{needed.left - marginX, needed.bottom - marginY, needed.right + marginX,
                         needed.top + marginY};
    piece = GlyphPiece{};
    piece.area = Intersection(glyph.pels, wanted);
    Activate();
    if (FT_Load_Glyph(face_, GlyphIndex(byte), FT_LOAD_NO_BITMAP | FT_LOAD_NO_HINTING) != 0) {
      piece.area = {};
      return;
    }
    // The area is rasterised with its lower-left pel at the origin and the
    // runs moved back.
    FT_Outline& outline = face_->glyph->outline;
    FT_Outline_Translate(&outline, static_cast<FT_Pos>(-piece.area.left * 64),
                         static_cast<FT_Pos>(-piece.area.bottom * 64));
    const auto width = static_cast<FT_Pos>(piece.area.right - piece.area.left);
    const auto height = static_cast<FT_Pos>(piece.area.top - piece.area.bottom);
    // Outside the area, edges are moved to a pel beyond it, so that the
    // rasteriser does not walk their cells far outside.
    OwnedOutline owned = SimplifiedForBox(outline, {-64, -64, (width + 1) * 64, (height + 1) * 64});
    FT_Outline simplified = owned.View();
    SpanSink sink{&piece.spans, static_cast<std::int32_t>(piece.area.left),
                  static_cast<std::int32_t>(piece.area.bottom)};
    FT_Raster_Params params{};
    params.source = &simplified;
    params.flags = FT_RASTER_FLAG_AA | FT_RASTER_FLAG_DIRECT | FT_RASTER_FLAG_CLIP;
    params.gray_spans = CollectSpans;
    params.user = &sink;
    params.clip_box = {0, 0, width, height};
    FT_Outline_Render(face_->glyph->library, &simplified, &params);
    piece.Index();
  }

  // The piece's runs that lie in the target's rows, clipped as the
  // rasteriser clips to the target: a run that misses the target leaves no
  // pel, and synthetic bold widens a run by one pel within the target.
  static void BlitPiece(const GlyphPiece& piece, Bitmap& bitmap, std::int32_t penX,
                        std::int32_t penY, std::uint32_t value, std::int32_t boldExtra) {
    const std::int64_t firstRow = std::max<std::int64_t>(piece.area.bottom, -std::int64_t{penY});
    const std::int64_t lastRow =
        std::min<std::int64_t>(piece.area.top, std::int64_t{bitmap.height} - penY);
    for (std::int64_t row = firstRow; row < lastRow; ++row) {
      const auto [first, last] = piece.Row(row);
      const auto y = static_cast<std::int32_t>(std::int64_t{penY} + row);
      for (std::size_t i = first; i < last; ++i) {
        const std::int64_t x0 = std::int64_t{penX} + piece.spans[i].x0;
        const std::int64_t x1 = std::int64_t{penX} + piece.spans[i].x1;
        if (x1 <= 0 || x0 >= bitmap.width) continue;
        FillSpan(bitmap, y, static_cast<std::int32_t>(std::max<std::int64_t>(x0, 0)),
                 static_cast<std::int32_t>(std::min<std::int64_t>(x1 + boldExtra, bitmap.width)),
                 value);
      }
    }
  }

  template <typename Pel>
  static void FillInside(Pel* pels, std::int32_t width, const GlyphImage& glyph, std::int32_t penX,
                         std::int32_t penY, Pel value) {
    for (const GlyphSpan& span : glyph.spans) {
      Pel* row = pels + static_cast<std::size_t>(penY + span.y) * static_cast<std::size_t>(width);
      std::fill(row + penX + span.x0, row + penX + span.x1, value);
    }
  }

  FT_Face face_;
  FT_Size size_ = nullptr;
  RealisationKey key_;
  FT_Matrix matrix_{0x10000, 0, 0, 0x10000};
  bool scalable_ = false;
  bool direct_ = false;
  std::array<CachedGlyph, 256> glyphs_{};
  std::bitset<256> glyphKnown_;
  std::array<LargeGlyph, 256> large_{};
  PieceStore& pieces_;
};

// The FreeType library with every face and realisation of the layer; they
// live until the program ends.
class FontLibrary {
 public:
  FontLibrary() {
    if (FT_Init_FreeType(&library_) != 0) library_ = nullptr;
  }
  ~FontLibrary() {
    Close();
    if (library_) FT_Done_FreeType(library_);
  }

  void Close() {
    realised_.clear();  // sizes go before their faces
    for (auto& [key, face] : faces_)
      if (face.face) FT_Done_Face(face.face);
    faces_.clear();
    ++generation_;
  }
  FontLibrary(const FontLibrary&) = delete;
  FontLibrary& operator=(const FontLibrary&) = delete;

  RealisedFont* Find(const RealisationKey& key) {
    const auto found = realised_.find(key);
    if (found != realised_.end()) return Used(found->second.get());
    if (realised_.size() >= kMaxRealisations) DropOldest();
    FT_Face face = Face(key.file, key.faceIndex);
    std::unique_ptr<RealisedFont> font;
    if (face) font = std::make_unique<FreeTypeFont>(face, key, pieces_);
    return Used(realised_.emplace(key, std::move(font)).first->second.get());
  }

  RealisedFont* Used(RealisedFont* font) {
    if (font) font->lastUse = ++useClock_;
    return font;
  }

  std::size_t Count() const { return realised_.size(); }
  std::uint64_t Rasterisations() const { return pieces_.rasterisations; }
  // Goes up whenever a realisation is dropped: pointers kept from before
  // are then looked up again.
  std::uint64_t Generation() const { return generation_; }

 private:
  // A face with the bytes it reads from, when they are held in memory
  // (the face must go before them).
  struct OpenFace {
    FT_Face face = nullptr;
    std::vector<unsigned char> bytes;
  };

  // Opened when a text first needs it, then kept.
  FT_Face Face(const std::string& file, long index) {
    const auto key = std::make_pair(file, index);
    const auto found = faces_.find(key);
    if (found != faces_.end()) return found->second.face;
    OpenFace& open = faces_[key];
    if (!library_) return nullptr;
    if (IsGzipFontFile(file)) {
      if (auto bytes = InflatedFontFile(file, kMaxInflatedFontBytes)) {
        open.bytes = std::move(*bytes);
        if (FT_New_Memory_Face(library_, open.bytes.data(), static_cast<FT_Long>(open.bytes.size()),
                               index, &open.face) != 0) {
          open.face = nullptr;
          open.bytes.clear();
        }
      }
    }
    if (!open.face && FT_New_Face(library_, file.c_str(), index, &open.face) != 0)
      open.face = nullptr;
    FT_Face face = open.face;
    if (face && FT_Select_Charmap(face, FT_ENCODING_UNICODE) != 0 && face->num_charmaps > 0)
      FT_Set_Charmap(face, face->charmaps[0]);
    return face;
  }

  // Drops the realisation used longest ago (one without a font first).
  void DropOldest() {
    auto oldest = realised_.begin();
    for (auto it = realised_.begin(); it != realised_.end(); ++it) {
      const std::uint64_t use = it->second ? it->second->lastUse : 0;
      const std::uint64_t oldestUse = oldest->second ? oldest->second->lastUse : 0;
      if (use < oldestUse) oldest = it;
    }
    if (oldest == realised_.end()) return;
    realised_.erase(oldest);
    ++generation_;
  }

  FT_Library library_ = nullptr;
  std::uint64_t useClock_ = 0;
  std::uint64_t generation_ = 0;
  std::map<std::pair<std::string, long>, OpenFace> faces_;
  PieceStore pieces_;  // before the realisations, which forget theirs
  std::map<RealisationKey, std::unique_ptr<RealisedFont>> realised_;
};

FontLibrary& Library() {
  static FontLibrary library;
  return library;
}

}  // namespace

std::size_t RealisationCount() { return Library().Count(); }
std::uint64_t LargeGlyphRasterisations() { return Library().Rasterisations(); }

void CloseFontFiles() { Library().Close(); }

RealisedFont* Realise(LogicalFont& font, const PresentationSpace& ps) {
  if (font.file.empty()) return nullptr;
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  FT_Fixed slant = 0;
  if (font.scalable) {
    width = BoxPels(ps.charBox.cx);
    height = BoxPels(ps.charBox.cy);
    slant = ShearSlant(ps.charShear);
  } else {
    width = height = static_cast<std::uint32_t>(std::clamp<LONG>(font.fixedEm, 1, kLargestBox));
  }
  FontLibrary& library = Library();
  if (font.lastRealised && font.lastGeneration == library.Generation() &&
      font.lastWidth == width && font.lastHeight == height && font.lastShear == slant)
    return library.Used(font.lastRealised);
  const RealisationKey key{font.file,  font.faceIndexInFile, width,
                           height,     slant,                font.scalable,
                           font.synthesiseBold, font.synthesiseItalic};
  RealisedFont* realised = library.Find(key);
  font.lastRealised = realised;
  font.lastGeneration = library.Generation();
  font.lastWidth = width;
  font.lastHeight = height;
  font.lastShear = slant;
  return realised;
}

}  // namespace pm
