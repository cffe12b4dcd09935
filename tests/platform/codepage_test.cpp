// SPDX-License-Identifier: MIT
// Code pages 850 and 1208: decoding, counting and cutting text.
#include <gtest/gtest.h>

#include <unistd.h>

#include <clocale>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "gpi_test_util.h"
#include "platform/helpers/codepage.h"
#include "platform/pm.h"

namespace {

// The tests check text in code page 850 and in UTF-8 (1208) as it is decoded to code points,
// counted, cut to a number of characters and converted from one to the other. Most run through a
// table of byte strings with their expected results, and invalid UTF-8 is expected to give this
// replacement character, U+FFFD. Counting and cutting have to agree with decoding on what one
// character is. The locale tests at the end change the locale of the whole process, and one of
// them LOCPATH as well, and put the old values back when they finish.
constexpr char32_t kBad = pm::kReplacementCharacter;

struct DecodeCase {
  const char* what;
  std::string bytes;
  std::u32string characters;
};

// A start of a sequence that is valid so far but breaks off gives one replacement for all its
// bytes: E2 82 before "A" gives one, and the "A" is kept. A byte that can't continue what came
// before is replaced on its own: 80 may not follow E0, so E0 80 80 gives three.
TEST(CodePage, Utf8DecodesEveryFormAndReplacesEachInvalidPart) {
  // clang-format off
  const DecodeCase cases[] = {
      {"empty", "", U""},
      {"ASCII", "Abc ~", U"Abc ~"},
      {"NUL stays a character", std::string("a\0b", 3), std::u32string(U"a\0b", 3)},
      {"two bytes", "\xC3\xA9", U"\u00E9"},
      {"three bytes", "\xE2\x82\xAC", U"\u20AC"},
      {"four bytes", "\xF0\x9F\x98\x80", U"\U0001F600"},
      {"highest value", "\xF4\x8F\xBF\xBF", U"\U0010FFFF"},
      {"byte-order mark is a character", "\xEF\xBB\xBFx", U"\uFEFFx"},
      {"lone continuation", "\x80", {kBad}},
      {"C0 and C1 never lead", "\xC0\x80\xC1\xBF", {kBad, kBad, kBad, kBad}},
      {"overlong three bytes", "\xE0\x80\x80", {kBad, kBad, kBad}},
      {"overlong four bytes", "\xF0\x8F\xBF\xBF", {kBad, kBad, kBad, kBad}},
      {"surrogate", "\xED\xA0\x80", {kBad, kBad, kBad}},
      {"above U+10FFFF", "\xF4\x90\x80\x80", {kBad, kBad, kBad, kBad}},
      {"F5 and FF never lead", "\xF5\xFF", {kBad, kBad}},
      {"cut at the end: one replacement", "a\xE2\x82", {U'a', kBad}},
      {"cut by ASCII: the ASCII stays", "\xE2\x82" "A", {kBad, U'A'}},
      {"cut four-byte form", "\xF0\x9F\x98" "x", {kBad, U'x'}},
      {"lead after lead", "\xC3\xC3\xA9", {kBad, U'\u00E9'}},
  };
  // clang-format on
  for (const DecodeCase& c : cases)
    EXPECT_EQ(pm::DecodeText(c.bytes, pm::kCodePageUtf8), c.characters) << c.what;
}

TEST(CodePage, DecodingStopsAtTheEndOfTheView) {
  const std::string euro = "\xE2\x82\xAC";
  // The view ends inside the sequence; the byte after it completes it, but
  // is never read.
  const std::string_view cut(euro.data(), 2);
  EXPECT_EQ(pm::DecodeText(cut, pm::kCodePageUtf8), std::u32string(1, kBad));
  EXPECT_EQ(pm::CountCharacters(cut, pm::kCodePageUtf8), 1u);
  // Asking for more characters than there are returns the whole view, here the two bytes of the
  // unfinished sequence.
  EXPECT_EQ(pm::CutToCharacters(cut, 5, pm::kCodePageUtf8).size(), 2u);
}

TEST(CodePage, EveryByteOf850ReadsTheSameAsItsUtf8Form) {
  std::string all;
  for (int byte = 0; byte < 256; ++byte) all += static_cast<char>(byte);
  const std::u32string from850 = pm::DecodeText(all, pm::kCodePage850);
  // This must stop the test on failure, because the checks below index up to 255.
  ASSERT_EQ(from850.size(), 256u);
  const std::string utf8 = pm::TextToUtf8(all, pm::kCodePage850);
  EXPECT_EQ(pm::DecodeText(utf8, pm::kCodePageUtf8), from850);
  // Bytes from 0x80 up take two or three bytes each in UTF-8, so the text is longer than 256 bytes
  // while its count stays 256.
  EXPECT_EQ(pm::CountCharacters(utf8, pm::kCodePageUtf8), 256u);
  // A few characters of the upper half, by their bytes.
  EXPECT_EQ(from850[0x80], U'\u00C7');
  EXPECT_EQ(from850[0xB0], U'\u2591');
  EXPECT_EQ(from850[0xC9], U'\u2554');
  EXPECT_EQ(from850[0xD5], U'\u0131');
  EXPECT_EQ(from850[0xFF], U'\u00A0');
  // Going back from each character to its byte shows that no two bytes of the page share a
  // character, control characters included.
  for (int byte = 0; byte < 256; ++byte)
    EXPECT_EQ(pm::UnicodeToCp850(from850[static_cast<std::size_t>(byte)]), byte);
}

TEST(CodePage, Utf8OfInvalidValuesIsTheReplacement) {
  // AppendUtf8 adds to the end, so one string collects all three results: a surrogate and the
  // first value past the range, each as a replacement, then the highest valid value as itself.
  std::string out;
  pm::AppendUtf8(out, 0xD800);
  pm::AppendUtf8(out, 0x110000);
  pm::AppendUtf8(out, 0x10FFFF);
  EXPECT_EQ(out, "\xEF\xBF\xBD\xEF\xBF\xBD\xF4\x8F\xBF\xBF");
  // As bytes the same surrogate gives three replacements, one for each byte, where the value
  // 0xD800 above gave one.
  EXPECT_EQ(pm::TextToUtf8("\xED\xA0\x80", pm::kCodePageUtf8),
            "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD");
}

struct CutCase {
  std::string text;
  std::size_t characters;
  std::uint32_t codePage;
  std::string kept;
  std::size_t count;  // characters in the whole text
};

// The mixed text has characters of 1, 2, 3, 4 and 1 bytes, 11 in all. A limit of 3 therefore keeps
// 1 + 2 + 3 = 6 bytes as UTF-8 but only 3 bytes as code page 850, and a limit past the end keeps
// everything.
TEST(CodePage, CutKeepsWholeCharactersAndCounts) {
  const std::string mixed = "a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80z";  // a é € 😀 z
  // clang-format off
  const CutCase cases[] = {
      {mixed, 0, pm::kCodePageUtf8, "", 5},
      {mixed, 1, pm::kCodePageUtf8, "a", 5},
      {mixed, 2, pm::kCodePageUtf8, "a\xC3\xA9", 5},
      {mixed, 3, pm::kCodePageUtf8, "a\xC3\xA9\xE2\x82\xAC", 5},
      {mixed, 4, pm::kCodePageUtf8, "a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80", 5},
      {mixed, 5, pm::kCodePageUtf8, mixed, 5},
      {mixed, 99, pm::kCodePageUtf8, mixed, 5},
      // In code page 850 every byte is a character.
      {mixed, 3, pm::kCodePage850, "a\xC3\xA9", mixed.size()},
      // An invalid part counts as the one character it decodes to.
      {"\xE2\x82" "b", 1, pm::kCodePageUtf8, "\xE2\x82", 2},
      {"\xFF\xFE" "c", 2, pm::kCodePageUtf8, "\xFF\xFE", 3},
  };
  // clang-format on
  for (const CutCase& c : cases) {
    EXPECT_EQ(pm::CutToCharacters(c.text, c.characters, c.codePage), c.kept)
        << c.characters << " of " << c.text;
    // The count is of the whole text and doesn't depend on the limit, so the rows for one text and
    // code page share it.
    EXPECT_EQ(pm::CountCharacters(c.text, c.codePage), c.count) << c.text;
  }
}

TEST(CodePage, PresentationSpacesTakeOnly850And1208) {
  const HPS ps = gpitest::MakePS();
  EXPECT_EQ(GpiQueryCp(ps), 850u);
  EXPECT_TRUE(GpiSetCp(ps, 1208));
  EXPECT_EQ(GpiQueryCp(ps), 1208u);
  // The space is at 1208 here and not at its initial 850, so a refused call that fell back to the
  // initial code page would be noticed.
  for (const ULONG refused : {0ul, 437ul, 1252ul, 65001ul}) {
    EXPECT_FALSE(GpiSetCp(ps, refused)) << refused;
    EXPECT_EQ(GpiQueryCp(ps), 1208u) << refused;
  }
  EXPECT_TRUE(GpiSetCp(ps, 850));
  EXPECT_EQ(GpiQueryCp(ps), 850u);
  // A null handle is refused when setting and reads as code page 0, which no real space reports.
  EXPECT_FALSE(GpiSetCp(0, 850));
  EXPECT_EQ(GpiQueryCp(0), 0u);
  // Each presentation space has its own.
  const HPS other = gpitest::MakePS();
  EXPECT_TRUE(GpiSetCp(other, 1208));
  EXPECT_EQ(GpiQueryCp(ps), 850u);
}

// Each row holds one sequence, or one broken attempt at one, and the test relies on that to derive
// the validity of the whole string from the length.
struct SequenceCase {
  const char* name;
  std::string bytes;
  std::size_t length;  // of the sequence at the first byte; 0 for none
};

TEST(Utf8SequenceLength, ValidFormsOnly) {
  // clang-format off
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
  // clang-format on
  for (const SequenceCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(pm::Utf8SequenceLength(c.bytes, 0), c.length);
    // The string is valid exactly when its one sequence fills it: E2 82 AC has length 3 of 3,
    // while E2 82 has 0 of 2. A row with two valid characters, such as "AB", would fail here with
    // length 1 of 2, so such text belongs in another test.
    EXPECT_EQ(pm::IsValidUtf8(c.bytes), c.length == c.bytes.size());
  }
}

// A last sequence that lacks bytes is removed whole, lead byte included: "a" F0 9F 98 becomes "a".
// Once the fourth byte is there, nothing is dropped.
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

TEST(ConvertText, CharactersCodePage850LacksBecomeQuestionMarks) {
  // The euro sign takes three bytes in UTF-8 but becomes a single question mark, so the
  // replacement is per character and not per byte.
  EXPECT_EQ(pm::ConvertText("\xE2\x82\xAC 5 \xC3\xA9", pm::kCodePageUtf8, pm::kCodePage850),
            "? 5 \x82");
  EXPECT_EQ(pm::ConvertText("\x82", pm::kCodePage850, pm::kCodePageUtf8), "\xC3\xA9");
  // With the same code page on both sides the byte comes back as it was.
  EXPECT_EQ(pm::ConvertText("\x82", pm::kCodePage850, pm::kCodePage850), "\x82");
}

TEST(ConvertText, EveryByteOf850GoesThroughUtf8AndBack) {
  // Each byte is converted as a string of its own, so a failure names the byte that doesn't
  // survive the round trip.
  for (int byte = 1; byte < 256; ++byte) {
    const std::string one(1, static_cast<char>(byte));
    const std::string utf8 = pm::TextToUtf8(one, pm::kCodePage850);
    EXPECT_TRUE(pm::IsValidUtf8(utf8)) << byte;
    EXPECT_EQ(pm::ConvertText(utf8, pm::kCodePageUtf8, pm::kCodePage850), one) << byte;
  }
}

}  // namespace

// Names and system texts in the locale's encoding, shown as UTF-8: under a
// UTF-8 locale and under the C locale (ASCII) a valid UTF-8 name shows as
// it is, and a byte that is no UTF-8 (Latin-1, a cut sequence) as U+FFFD.
TEST(LocaleText, NamesShowAsTheLocaleWritesThem) {
  struct Case {
    const char* locale;
    std::string text;
    std::string shown;
  };
  const Case cases[] = {
      {"C.UTF-8", "Caf\xC3\xA9 \xE2\x82\xAC.tvx", "Caf\xC3\xA9 \xE2\x82\xAC.tvx"},
      {"C", "Caf\xC3\xA9 \xE2\x82\xAC.tvx", "Caf\xC3\xA9 \xE2\x82\xAC.tvx"},
      {"C.UTF-8", "Caf\xE9.tvx", "Caf\xEF\xBF\xBD.tvx"},
      {"C", "Caf\xE9.tvx", "Caf\xEF\xBF\xBD.tvx"},
      {"C.UTF-8", "Caf\xC3", "Caf\xEF\xBF\xBD"},
      {"C", "plain.tvx", "plain.tvx"},
  };
  // Copied into a string, because a later setlocale call may overwrite the text that the returned
  // pointer refers to.
  const std::string saved = std::setlocale(LC_CTYPE, nullptr);
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.locale) + ": " + c.text);
    // The result depends on LC_CTYPE at the time of the call, so the locale has to be set before
    // each conversion.
    ASSERT_NE(std::setlocale(LC_CTYPE, c.locale), nullptr);
    EXPECT_EQ(pm::LocaleTextToUtf8(c.text), c.shown);
  }
  std::setlocale(LC_CTYPE, saved.c_str());
}

// Under a locale of another encoding the names are read in it: a Latin-1
// locale, made for the test with localedef, reads 0xE9 as é and 0xA4 as ¤.
TEST(LocaleText, NamesOfALatin1LocaleAreReadInLatin1) {
  // The process id in the name keeps test runs that go on at the same time out of each other's
  // folder.
  const std::filesystem::path folder =
      std::filesystem::temp_directory_path() / ("tavolux_locale_" + std::to_string(getpid()));
  std::filesystem::create_directories(folder);
  const std::string made = "localedef -i en_US -f ISO-8859-1 '" +
                           (folder / "en_US.ISO-8859-1").string() + "' >/dev/null 2>&1";
  // Any status but zero, be it a missing program or missing locale sources, skips the test. The
  // folder is removed first because the skip returns from the test at once.
  if (std::system(made.c_str()) != 0) {
    std::filesystem::remove_all(folder);
    GTEST_SKIP() << "localedef cannot make a Latin-1 locale here";
  }
  const char* before = std::getenv("LOCPATH");
  // The value is copied before setenv replaces it, since the pointer from getenv may not outlive
  // that.
  const std::string savedPath = before != nullptr ? before : "";
  const std::string saved = std::setlocale(LC_CTYPE, nullptr);
  // LOCPATH tells the C library where to look for locales, so it has to be set before setlocale
  // asks for the new one by name.
  setenv("LOCPATH", folder.c_str(), 1);
  ASSERT_NE(std::setlocale(LC_CTYPE, "en_US.ISO-8859-1"), nullptr);
  // 0xE9 and 0xA4 are no valid UTF-8 here, so reading the name as UTF-8 would give U+FFFD twice.
  // 0xA4 also tells Latin-1 from Latin-9, where it is the euro sign.
  EXPECT_EQ(pm::LocaleTextToUtf8("Caf\xE9 \xA4.tvx"), "Caf\xC3\xA9 \xC2\xA4.tvx");
  EXPECT_EQ(pm::LocaleTextToUtf8("plain.tvx"), "plain.tvx");
  std::setlocale(LC_CTYPE, saved.c_str());
  // An unset variable and an empty one are different states, so the variable is removed again if
  // it wasn't there before.
  if (before != nullptr)
    setenv("LOCPATH", savedPath.c_str(), 1);
  else
    unsetenv("LOCPATH");
  std::filesystem::remove_all(folder);
}
