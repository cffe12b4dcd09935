// SPDX-License-Identifier: MIT
// Measuring and drawing strings in the current font, decoded by the
// presentation space's code page. Each character comes from the font, or
// from its fallback for a character the font lacks; the text box, the
// underscore and the strikeout keep the font's own lines. Characters are
// placed in file order, one after the other, except combining marks, which
// are drawn over their base and take no room.
#include <algorithm>
#include <string_view>

#include "platform/devfonts/combining_marks.h"
#include "platform/devfonts/realised_font.h"
#include "platform/gpi/internal.h"
#include "platform/helpers/codepage.h"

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

// One character placed on the line: who draws it, and its pen relative to
// the start of the text.
struct Placed {
  char32_t character;
  RealisedFont* source;
  std::int64_t penX;
};

// Places each character of the text, calling place for it; the advance of
// the whole text. A combining mark that takes no room in its font is drawn
// where the pen stands, as the font designed it; one that does (as in
// monospaced fonts) is centred over its base.
template <typename Place>
std::int64_t PlaceCharacters(RealisedFont& font, std::string_view text, ULONG codePage,
                             Place&& place) {
  std::int64_t advanced = 0;
  std::int64_t basePen = 0;
  std::int32_t baseAdvance = 0;
  for (std::size_t at = 0; at < text.size();) {
    // ASCII reads the same in both code pages, and holds no combining mark.
    const auto byte = static_cast<unsigned char>(text[at]);
    if (byte < 0x80) {
      ++at;
      const auto [source, advance] = font.Place(byte);
      place(Placed{byte, source, advanced});
      basePen = advanced;
      baseAdvance = advance;
      advanced += advance;
      continue;
    }
    const char32_t character = NextCharacter(text, at, codePage);
    const auto [source, advance] = font.Place(character);
    if (IsCombiningMark(character)) {
      place(Placed{character, source,
                   advance == 0 ? advanced : basePen + (baseAdvance - advance) / 2});
      continue;
    }
    place(Placed{character, source, advanced});
    basePen = advanced;
    baseAdvance = advance;
    advanced += advance;
  }
  return advanced;
}

Measured Measure(RealisedFont* font, std::string_view text, ULONG codePage) {
  Measured measured;
  if (!font) return measured;
  measured.ascender = font->Metrics().ascender;
  measured.descender = font->Metrics().descender;
  measured.width = PlaceCharacters(*font, text, codePage, [](const Placed&) {});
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
    const bool rowInRange = originY > INT32_MIN && originY < INT32_MAX;
    advanced = pm::PlaceCharacters(
        *font, pm::Bytes(count, text), ps->codePage, [&](const pm::Placed& placed) {
          const std::int64_t penX = originX + placed.penX;
          if (bitmap && rowInRange && penX > INT32_MIN && penX < INT32_MAX)
            placed.source->Draw(placed.character, *bitmap, static_cast<std::int32_t>(penX),
                                static_cast<std::int32_t>(originY), value);
        });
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
