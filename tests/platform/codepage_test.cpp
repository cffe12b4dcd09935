// UTF-8 sequences, characters and conversions between the two code pages.
#include "platform/codepage.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using pm::kCodePage850;
using pm::kCodePageUtf8;

struct SequenceCase {
  const char* name;
  std::string bytes;
  std::size_t length;  // of the sequence at the first byte; 0 for none
};

TEST(Utf8SequenceLength, ValidFormsOnly) {
  const SequenceCase cases[] = {
      {"Ascii", "A", 1},
      {"Nul", std::string(1, '\0'), 1},
      {"TwoBytes", "\xC3\xA9", 2},
      {"LowestTwoBytes", "\xC2\x80", 2},
      {"ThreeBytes", "\xE2\x82\xAC", 3},
      {"LowestThreeBytes", "\xE0\xA0\x80", 3},
      {"LastBeforeSurrogates", "\xED\x9F\xBF", 3},
      {"FirstAfterSurrogates", "\xEE\x80\x80", 3},
      {"FourBytes", "\xF0\x9F\x98\x80", 4},
      {"Highest", "\xF4\x8F\xBF\xBF", 4},
      {"ContinuationAlone", "\x80", 0},
      {"OverlongTwoBytes", "\xC0\xAF", 0},
      {"OverlongC1", "\xC1\xBF", 0},
      {"OverlongThreeBytes", "\xE0\x80\xAF", 0},
      {"OverlongFourBytes", "\xF0\x80\x80\xAF", 0},
      {"SurrogateHigh", "\xED\xA0\x80", 0},
      {"SurrogateLow", "\xED\xBF\xBF", 0},
      {"AboveTheLast", "\xF4\x90\x80\x80", 0},
      {"F5Lead", "\xF5\x80\x80\x80", 0},
      {"FFByte", "\xFF", 0},
      {"CutShort", "\xE2\x82", 0},
      {"BrokenByAscii", "\xE2\x82" "A", 0},
      {"ThirdByteNoContinuation", "\xF0\x9F\x98" "A", 0},
  };
  for (const SequenceCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(pm::Utf8SequenceLength(c.bytes, 0), c.length);
    EXPECT_EQ(pm::IsValidUtf8(c.bytes), c.length == c.bytes.size());
  }
}

TEST(NextCharacter, DecodesByTheCodePage) {
  struct Case {
    const char* name;
    std::string bytes;
    std::uint16_t codePage;
    std::u32string characters;
  };
  const Case cases[] = {
      {"Cp850UpperHalf", "\x82\xFA\xB0", kCodePage850, U"\u00E9\u00B7\u2591"},
      {"Utf8Mixed", "a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80", kCodePageUtf8, U"a\u00E9\u20AC\U0001F600"},
      {"Utf8BadBytesOneEach", "\xE2\x82" "A\xFF", kCodePageUtf8, U"\uFFFD\uFFFDA\uFFFD"},
      {"Utf8Surrogate", "\xED\xA0\x80", kCodePageUtf8, U"\uFFFD\uFFFD\uFFFD"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::u32string decoded;
    for (std::size_t position = 0; position < c.bytes.size();)
      decoded += pm::NextCharacter(c.bytes, position, c.codePage);
    EXPECT_EQ(decoded, c.characters);
    EXPECT_EQ(pm::CharacterCount(c.bytes, c.codePage), c.characters.size());
  }
}

TEST(CutToCharacters, KeepsWholeCharacters) {
  struct Case {
    std::string text;
    std::size_t count;
    std::uint16_t codePage;
    std::string kept;
  };
  const Case cases[] = {
      {"abc", 2, kCodePageUtf8, "ab"},
      {"abc", 5, kCodePageUtf8, "abc"},
      {"\xC3\xA9\xE2\x82\xAC!", 2, kCodePageUtf8, "\xC3\xA9\xE2\x82\xAC"},
      {"\xC3\xA9\xE2\x82\xAC!", 1, kCodePageUtf8, "\xC3\xA9"},
      {"\xC3\xA9\xE2\x82\xAC!", 0, kCodePageUtf8, ""},
      {"\xF0\x9F\x98\x80x", 1, kCodePageUtf8, "\xF0\x9F\x98\x80"},
      {"\xC3\xA9\xE2\x82\xAC!", 2, kCodePage850, "\xC3\xA9"},
      {"\xFF\xFFz", 2, kCodePageUtf8, "\xFF\xFF"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text + " " + std::to_string(c.count));
    EXPECT_EQ(pm::CutToCharacters(c.text, c.count, c.codePage), c.kept);
  }
}

TEST(WithoutCutSequence, DropsOnlyAnUnfinishedLastSequence) {
  struct Case {
    std::string text;
    std::string kept;
  };
  const Case cases[] = {
      {"ab", "ab"},
      {"a\xC3\xA9", "a\xC3\xA9"},
      {"a\xC3", "a"},
      {"a\xE2\x82", "a"},
      {"a\xE2\x82\xAC", "a\xE2\x82\xAC"},
      {"a\xF0\x9F\x98", "a"},
      {"a\xF0\x9F\x98\x80", "a\xF0\x9F\x98\x80"},
      {"", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(pm::WithoutCutSequence(c.text), c.kept);
  }
}

TEST(TextToUtf8, AlwaysValid) {
  EXPECT_EQ(pm::TextToUtf8("Caf\x82", kCodePage850), "Caf\xC3\xA9");
  EXPECT_EQ(pm::TextToUtf8("Caf\xC3\xA9", kCodePageUtf8), "Caf\xC3\xA9");
  EXPECT_EQ(pm::TextToUtf8("a\xC0\xAF" "b", kCodePageUtf8), "a\xEF\xBF\xBD\xEF\xBF\xBD" "b");
  // Every byte of code page 850 turns into its character and back.
  for (int byte = 1; byte < 256; ++byte) {
    const std::string one(1, static_cast<char>(byte));
    const std::string utf8 = pm::TextToUtf8(one, kCodePage850);
    EXPECT_TRUE(pm::IsValidUtf8(utf8)) << byte;
    EXPECT_EQ(pm::ConvertText(utf8, kCodePageUtf8, kCodePage850), one) << byte;
  }
}

TEST(ConvertText, CharactersCodePage850LacksBecomeQuestionMarks) {
  EXPECT_EQ(pm::ConvertText("\xE2\x82\xAC 5 \xC3\xA9", kCodePageUtf8, kCodePage850), "? 5 \x82");
  EXPECT_EQ(pm::ConvertText("\x82", kCodePage850, kCodePageUtf8), "\xC3\xA9");
  EXPECT_EQ(pm::ConvertText("\x82", kCodePage850, kCodePage850), "\x82");
}

}  // namespace
