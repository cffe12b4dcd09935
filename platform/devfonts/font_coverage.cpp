// SPDX-License-Identifier: MIT
#include "platform/font_coverage.h"

#include "platform/devfonts/character_table.h"
#include "platform/devfonts/fallback_fonts.h"
#include "platform/helpers/codepage.h"

namespace pm {
namespace {

// The answers so far, by character: checking a file asks about every
// character of every text.
bool AnyFontHasCharacterKept(char32_t character) {
  static CharacterTable<bool> known;
  if (const bool* answer = known.Find(character)) return *answer;
  return known.Put(character, AnyFontHasCharacter(character));
}

}  // namespace

std::optional<char32_t> FirstCharacterNoFontHas(std::string_view text, std::uint32_t codePage) {
  for (std::size_t at = 0; at < text.size();) {
    const char32_t character = NextCharacter(text, at, codePage);
    if (!AnyFontHasCharacterKept(character)) return character;
  }
  return std::nullopt;
}

}  // namespace pm
