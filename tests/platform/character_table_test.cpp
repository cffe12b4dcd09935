// SPDX-License-Identifier: MIT
// Values kept per character: nothing before a value is put, the value put
// after, in the direct part and beside it, and the part beside it emptied
// when full while the direct part stays.
#include <gtest/gtest.h>

#include <string>

#include "platform/devfonts/character_table.h"

namespace {

using Table = pm::CharacterTable<std::string>;

TEST(CharacterTable, FindsWhatWasPutAndNothingElse) {
  struct Case {
    char32_t character;
    const char* value;
  };
  constexpr Case cases[] = {{U'\0', "nul"},         {U'A', "capital a"}, {U'\xff', "y diaeresis"},
                            {U'\x100', "a macron"}, {U'\x20ac', "euro"}, {U'\x1f600', "smile"}};
  for (const Case& c : cases) {
    Table table;
    SCOPED_TRACE(c.value);
    EXPECT_EQ(table.Find(c.character), nullptr);
    EXPECT_EQ(table.Put(c.character, c.value), c.value);
    const std::string* found = table.Find(c.character);
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(*found, c.value);
    // Neighbours in either part stay unknown.
    for (const char32_t other : {U'B', U'\x101', static_cast<char32_t>(c.character + 1)}) {
      if (other == c.character) continue;
      EXPECT_EQ(table.Find(other), nullptr) << static_cast<long>(other);
    }
    EXPECT_EQ(table.Put(c.character, "again"), "again");
    EXPECT_EQ(*table.Find(c.character), "again");
  }
}

// Every place of the direct part, filled in an order of its own, keeps the
// value put for it however many came before.
TEST(CharacterTable, KeepsEveryDirectCharacterApart) {
  Table table;
  for (char32_t i = 0; i < Table::kDirect; ++i) {
    const char32_t c = (i * 97 + 13) % Table::kDirect;
    table.Put(c, std::to_string(c));
  }
  table.Put(U'7', "seven");
  for (char32_t c = 0; c < Table::kDirect; ++c) {
    const std::string* found = table.Find(c);
    ASSERT_NE(found, nullptr) << static_cast<long>(c);
    EXPECT_EQ(*found, c == U'7' ? "seven" : std::to_string(c)) << static_cast<long>(c);
  }
  EXPECT_EQ(table.Find(Table::kDirect), nullptr);
}

TEST(CharacterTable, EmptiesThePartBesideWhenFullAndKeepsTheDirectPart) {
  Table table;
  table.Put(U'a', "kept");
  const char32_t first = 0x10000;
  for (char32_t c = first; c < first + Table::kMaxOthers; ++c) table.Put(c, "other");
  ASSERT_NE(table.Find(first), nullptr);
  table.Put(first + Table::kMaxOthers, "last");
  EXPECT_EQ(table.Find(first), nullptr);
  ASSERT_NE(table.Find(first + Table::kMaxOthers), nullptr);
  EXPECT_EQ(*table.Find(first + Table::kMaxOthers), "last");
  ASSERT_NE(table.Find(U'a'), nullptr);
  EXPECT_EQ(*table.Find(U'a'), "kept");
}

}  // namespace
