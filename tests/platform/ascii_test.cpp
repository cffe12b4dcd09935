// SPDX-License-Identifier: MIT
// Letter case and white space: only A to Z fold, only the six C white-space
// characters are white, for every byte value.
#include "platform/helpers/ascii.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <string>

namespace {

TEST(Ascii, OnlyTheLettersAToZChangeCase) {
  for (int value = 0; value < 256; ++value) {
    SCOPED_TRACE(value);
    const char c = static_cast<char>(value);
    const bool upper = value >= 'A' && value <= 'Z';
    const bool lower = value >= 'a' && value <= 'z';
    EXPECT_EQ(AsciiLower(c), upper ? static_cast<char>(value + 32) : c);
    EXPECT_EQ(AsciiUpper(c), lower ? static_cast<char>(value - 32) : c);
    // Code points of 16 bits fold the same way and keep their high bytes.
    const auto wide = static_cast<std::uint16_t>(value | 0x100);
    EXPECT_EQ(AsciiUpper(wide), wide);
  }
}

// The eight-byte form folds as AsciiLower does on each byte: every byte
// value in every place, beside every value of the other bytes.
TEST(Ascii, EachByteOfAWordFoldsAsOneByteDoes) {
  const auto foldedByteByByte = [](std::uint64_t word) {
    std::uint64_t folded = 0;
    for (int place = 0; place < 8; ++place) {
      const auto byte = static_cast<unsigned char>(word >> (8 * place));
      folded |= std::uint64_t{AsciiLower(byte)} << (8 * place);
    }
    return folded;
  };
  int mismatches = 0;
  for (int place = 0; place < 8; ++place) {
    for (std::uint64_t value = 0; value < 256; ++value) {
      for (std::uint64_t beside = 0; beside < 256; ++beside) {
        const std::uint64_t word =
            (beside * 0x0101010101010101u & ~(std::uint64_t{0xFF} << (8 * place))) |
            value << (8 * place);
        if (AsciiLowerEachByte(word) != foldedByteByByte(word) && ++mismatches <= 10)
          ADD_FAILURE() << std::hex << "word 0x" << word << " folds to 0x"
                        << AsciiLowerEachByte(word) << ", byte by byte 0x"
                        << foldedByteByByte(word);
      }
    }
  }
  EXPECT_EQ(mismatches, 0);
}

TEST(Ascii, NamesMatchIgnoringTheCaseOfAToZOnly) {
  struct Case {
    std::string a, b;
    bool equal;
  };
  const Case cases[] = {
      {"Tms Rmn", "TMS rmn", true},
      {"colour", "COLOUR", true},
      {"", "", true},
      {"helv", "helv ", false},
      {"\x8E", "\x84", false},  // code page 850 A and a with diaeresis
      {"@[`{", "`{@[", false},  // the neighbours of the letters do not fold
      {std::string("a\0b", 3), std::string("A\0B", 3), true},
      {std::string("a\0b", 3), "a", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.a + " / " + c.b);
    EXPECT_EQ(EqualIgnoringAsciiCase(c.a, c.b), c.equal);
    EXPECT_EQ(EqualIgnoringAsciiCase(c.b, c.a), c.equal);
  }
  EXPECT_EQ(AsciiLowerCopy("Nimbus SANS-Bold \xC9"), "nimbus sans-bold \xC9");
  EXPECT_EQ(AsciiUpperCopy("Tms rmn 12"), "TMS RMN 12");
}

TEST(Ascii, WhiteSpaceIsTheSixCharactersOfTheCLocale) {
  const std::string white = " \t\n\v\f\r";
  for (int value = 0; value < 256; ++value) {
    SCOPED_TRACE(value);
    // The no-break space of code page 850 (0xFF) is no white space either.
    const bool expected = white.find(static_cast<char>(value)) != std::string::npos;
    EXPECT_EQ(IsAsciiWhiteSpace(static_cast<char>(value)), expected);
    EXPECT_EQ(IsAsciiWhiteSpace(value), expected);
  }
  EXPECT_FALSE(IsAsciiWhiteSpace(EOF));
}

}  // namespace
