// Measuring and drawing strings in the current font, decoded by the
// presentation space's code page. Each character comes from the font, or
// from its fallback for a character the font lacks; the text box, the
// underscore and the strikeout keep the font's own lines.
#include <algorithm>
#include <string_view>

#include "platform/codepage.h"
#include "platform/devfonts/realised_font.h"
#include "platform/gpi/internal.h"

namespace pm {
namespace {

struct Measured {
  std::int64_t width = 0;
  std::int32_t ascender = 0;
  std::int32_t descender = 0;
};

RealisedFont* CurrentRealisedFont(PresentationSpace& ps) {
  LogicalFont* font = CurrentLogicalFont(ps);
  return font ? Realise(*font, ps) : nullptr;
}

std::string_view Bytes(LONG count, PCSZ text) {
  return count > 0 ? std::string_view(text, static_cast<std::size_t>(count)) : std::string_view();
}

Measured Measure(RealisedFont* font, std::string_view text, ULONG codePage) {
  Measured measured;
  if (!font) return measured;
  measured.ascender = font->Metrics().ascender;
  measured.descender = font->Metrics().descender;
  for (std::size_t at = 0; at < text.size();) {
    const char32_t character = NextCharacter(text, at, codePage);
    measured.width += font->FontFor(character).Advance(character);
  }
  return measured;
}

LONG Clamped(std::int64_t value) {
  return static_cast<LONG>(std::clamp<std::int64_t>(value, INT32_MIN, INT32_MAX));
}

// Rows bottom .. bottom + size - 1 from x0 to x1, clipped to the bitmap.
void FillRows(Bitmap& bitmap, std::int64_t bottom, std::int32_t size, std::int64_t x0,
              std::int64_t x1, std::uint32_t value) {
  const std::int64_t left = std::max<std::int64_t>(x0, 0);
  const std::int64_t right = std::min<std::int64_t>(x1, bitmap.width);
  if (left >= right) return;
  const std::int64_t first = std::max<std::int64_t>(bottom, 0);
  const std::int64_t last = std::min<std::int64_t>(bottom + size, bitmap.height);
  for (std::int64_t y = first; y < last; ++y)
    FillSpan(bitmap, static_cast<std::int32_t>(y), static_cast<std::int32_t>(left),
             static_cast<std::int32_t>(right), value);
}

}  // namespace
}  // namespace pm

BOOL GpiQueryTextBox(HPS hps, LONG count, PCSZ text, LONG points, POINTL* box) {
  pm::PresentationSpace* ps = pm::LookUpPS(hps);
  if (!ps || count < 0 || points < 0 || (count > 0 && !text) || (points > 0 && !box)) return FALSE;
  const pm::Measured measured =
      pm::Measure(pm::CurrentRealisedFont(*ps), pm::Bytes(count, text), ps->codePage);
  const LONG width = pm::Clamped(measured.width);
  const POINTL corners[TXTBOX_COUNT] = {{0, measured.ascender},
                                        {0, -measured.descender},
                                        {width, measured.ascender},
                                        {width, -measured.descender},
                                        {width, 0}};
  std::copy_n(corners, std::min<LONG>(points, TXTBOX_COUNT), box);
  return TRUE;
}

LONG GpiCharStringAt(HPS hps, const POINTL* start, LONG count, PCSZ text) {
  pm::PresentationSpace* ps = pm::LookUpPS(hps);
  if (!ps || !start || count < 0 || (count > 0 && !text)) return GPI_ERROR;
  pm::LogicalFont* logical = pm::CurrentLogicalFont(*ps);
  pm::RealisedFont* font = logical ? pm::Realise(*logical, *ps) : nullptr;
  pm::Bitmap* bitmap = pm::LookUpBitmap(ps->bitmap);

  std::int64_t advanced = 0;
  if (font) {
    const std::uint32_t value = bitmap ? pm::PelValueFor(*bitmap, ps->colour) : 0;
    const std::int64_t originX = std::int64_t{start->x} - ps->origin.x;
    const std::int64_t originY = std::int64_t{start->y} - ps->origin.y;
    const std::string_view bytes = pm::Bytes(count, text);
    for (std::size_t at = 0; at < bytes.size();) {
      const char32_t character = pm::NextCharacter(bytes, at, ps->codePage);
      pm::RealisedFont& source = font->FontFor(character);
      const std::int64_t penX = originX + advanced;
      if (bitmap && penX > INT32_MIN && penX < INT32_MAX && originY > INT32_MIN && originY < INT32_MAX)
        source.Draw(character, *bitmap, static_cast<std::int32_t>(penX),
                    static_cast<std::int32_t>(originY), value);
      advanced += source.Advance(character);
    }
    if (bitmap && logical->underscore) {
      const pm::LineMetrics& m = font->Metrics();
      pm::FillRows(*bitmap, originY + m.underscorePosition - m.underscoreSize + 1, m.underscoreSize,
                   originX, originX + advanced, value);
    }
    if (bitmap && logical->strikeout) {
      const pm::LineMetrics& m = font->Metrics();
      pm::FillRows(*bitmap, originY + m.strikeoutPosition, m.strikeoutSize, originX,
                   originX + advanced, value);
    }
  }
  ps->position = {pm::Clamped(std::int64_t{start->x} + advanced), start->y};
  return GPI_OK;
}
