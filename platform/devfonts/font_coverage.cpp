#include "platform/font_coverage.h"

#include "platform/codepage.h"
#include "platform/devfonts/fallback_fonts.h"

namespace pm {

std::optional<char32_t> FirstCharacterNoFontHas(std::string_view text, std::uint32_t codePage) {
  for (std::size_t at = 0; at < text.size();) {
    const char32_t character = NextCharacter(text, at, codePage);
    if (!AnyFontHasCharacter(character)) return character;
  }
  return std::nullopt;
}

}  // namespace pm
