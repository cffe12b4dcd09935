// SPDX-License-Identifier: MIT
// Which characters no installed font has.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "platform/font_coverage.h"
#include "platform/helpers/codepage.h"

namespace {

// Each row gives a text, its code page and the first character that no installed font has, or
// nothing when all are covered. The results depend on the fonts of the machine, which must cover
// the symbols used here.
struct CoverageCase {
  const char* what;
  std::string text;
  std::uint32_t codePage;
  std::optional<char32_t> missing;
};

TEST(FontCoverage, FirstCharacterNoInstalledFontHas) {
  const CoverageCase cases[] = {
      {"empty", "", pm::kCodePageUtf8, std::nullopt},
      {"ASCII", "Hello, world", pm::kCodePageUtf8, std::nullopt},
      {"beyond 850", "\xE2\x82\xAC \xE2\x80\x94 \xCF\x89 \xD0\x96 \xE2\x9C\x93", pm::kCodePageUtf8,
       std::nullopt},
      {"box drawing of 850", "\xB0\xB1\xB2\xC9\xCD\xBB\xDB", pm::kCodePage850, std::nullopt},
      {"unassigned code point", "ok \xCD\xB8 and \xF4\x8F\xBF\xBF", pm::kCodePageUtf8, U'\u0378'},
      {"the highest value after it", "ok \xF4\x8F\xBF\xBF", pm::kCodePageUtf8, U'\U0010FFFF'},
      {"a control character", "a\x01z", pm::kCodePage850, U'\x01'},
      {"same bytes read as 850", "ok \xCD\xB8", pm::kCodePage850, std::nullopt},
  };
  // The bytes CD B8 are the unassigned U+0378 in UTF-8 but two covered characters in 850.
  for (const CoverageCase& c : cases)
    EXPECT_EQ(pm::FirstCharacterNoFontHas(c.text, c.codePage), c.missing) << c.what;
}

}  // namespace
