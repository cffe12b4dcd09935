// SPDX-License-Identifier: MIT
// The rules of the presentation file format in one place: the keyword
// table, the colour names, the letters of align, mode, type and fx, the reading of
// numbers and the format's limits (faces are looked up by FaceIndexOf). The reader carries them out and
// the authors' tool judges files by them.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/pm_gpi.h"
#include "presentation/model.h"

// Codes of the keyword table, as LookUpKeyword gives them.
enum KeywordCode : int {
  kTitle = 0,
  kSize = 1,
  kPage = 2,
  kSheet = 3,
  kMode = 4,
  kNext = 5,
  kLine = 6,
  kAlign = 7,
  kFont = 8,
  kType = 9,
  kPoint = 10,
  kColour = 11,
  kSub = 12,
  kBitmap = 13,
  kFx = 14,
};
inline constexpr int kUnknownKeyword = 256;

// The keywords in the order of their codes, in small letters.
inline constexpr std::array<std::string_view, 15> kKeywords = {
    "title", "size", "page",  "sheet",  "mode", "next",   "line", "align",
    "font",  "type", "point", "colour", "sub",  "bitmap", "fx"};
static_assert(kKeywords.size() == kFx + 1 && kKeywords[kColour] == "colour");

struct ColourName {
  std::string_view name;
  std::int32_t index;
};

// The colour names of a colour entry; any other name is black.
inline constexpr std::array<ColourName, 16> kColours = {{
    {"white", CLR_WHITE},
    {"black", CLR_BLACK},
    {"blue", CLR_BLUE},
    {"red", CLR_RED},
    {"pink", CLR_PINK},
    {"green", CLR_GREEN},
    {"cyan", CLR_CYAN},
    {"yellow", CLR_YELLOW},
    {"darkgray", CLR_DARKGRAY},
    {"darkblue", CLR_DARKBLUE},
    {"darkred", CLR_DARKRED},
    {"darkpink", CLR_DARKPINK},
    {"darkgreen", CLR_DARKGREEN},
    {"darkcyan", CLR_DARKCYAN},
    {"brown", CLR_BROWN},
    {"palegray", CLR_PALEGRAY},
}};

struct LetterBit {
  char letter;  // upper case; the lower-case letter sets the same bit
  std::uint16_t bit;
  const char* meaning;
};

// The letters of a type entry and of an fx entry; other characters mean
// nothing.
inline constexpr std::array<LetterBit, 4> kTypeLetters = {{
    {'B', FATTR_SEL_BOLD, "bold"},
    {'I', FATTR_SEL_ITALIC, "italic"},
    {'U', FATTR_SEL_UNDERSCORE, "underscore"},
    {'S', FATTR_SEL_STRIKEOUT, "strikeout"},
}};
inline constexpr std::array<LetterBit, 2> kFxLetters = {{
    {'S', kFxShadow, "shadow"},
    {'D', kFxDepth, "depth"},
}};

// The letters of an align entry, its first character in capitals only: the
// line centred, at the left margin (after the bullet when its sheet has
// bullets) or at the right margin. Any other character keeps the place of
// the line before. Until an align entry comes, lines are centred.
inline constexpr char kAlignCentre = 'C';
inline constexpr char kAlignLeft = 'L';
inline constexpr char kAlignRight = 'R';
inline constexpr std::array<char, 3> kAlignLetters = {kAlignCentre, kAlignLeft, kAlignRight};

// The letter of a mode entry, its first character in either case, that gives
// a bullet to every left-aligned line of the sheet and the sheets after it;
// the reader keeps it in capitals.
inline constexpr char kModeBullets = 'B';

// Limits of the format: the reader takes longer words and arguments whole.
inline constexpr std::size_t kMaxKeywordLength = 11;
inline constexpr std::size_t kMaxArgumentLength = 79;
inline constexpr std::size_t kMaxFaceLength = 19;

// A number as the format reads it: white space, an optional sign, decimal
// digits. Without a digit there is no number.
struct NumberScan {
  bool hasDigits = false;
  bool negative = false;
  std::uint64_t magnitude = 0;  // the digits' value; saturates far beyond 32 bits
  std::int32_t value = 0;       // what the reader takes: the value wrapped at 32 bits
  std::size_t end = 0;          // the position after the digits; from when there are none
};
inline constexpr std::uint64_t kNumberSaturation = std::uint64_t{1} << 40;
NumberScan ScanNumber(std::string_view text, std::size_t from = 0);

// The code of the keyword table for the first word of an entry, compared
// whole without regard to the case of A to Z, or kUnknownKeyword.
int LookUpKeyword(std::string_view word);
// The bits that the letters of a type or fx argument set.
std::uint16_t ParseTypeBits(std::string_view argument);
std::uint16_t ParseFxBits(std::string_view argument);
// The colour index of a colour name; CLR_BLACK for a name not in the table.
std::int32_t LookUpColour(std::string_view argument);
// Whether the argument is a name of the colour table (black included).
bool IsColourName(std::string_view argument);
// A number of a sheet, next or point entry: optional sign and digits; no
// digit gives 0. The value is cut to 32 bits; callers keep the low 16.
std::int32_t ParseNumber(std::string_view argument);
