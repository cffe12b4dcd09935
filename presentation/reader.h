// The presentation file reader.
#pragma once

#include <cstdint>
#include <string_view>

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

class ReadObserver;

// Reads the file into the presentation; 1 on success, 0 on failure. What is
// read, each failure and each message for the user go to observer as they
// happen (a failure's message is told before 0 is returned).
int LoadPresentation(const char* path, ReadObserver& observer);
// The code of the keyword table, or kUnknownKeyword.
int LookUpKeyword(std::string_view word);
// Prepares the presentation for a new file.
void ResetPresentation();
// Sets width and height of the presentation as far as the argument allows.
void ParsePageSize(std::string_view argument);
std::uint16_t ParseTypeBits(std::string_view argument);
std::uint16_t ParseFxBits(std::string_view argument);
// The colour index of a colour name; CLR_BLACK for a name not in the table.
std::int32_t LookUpColour(std::string_view argument);
// A number of a sheet, next or point entry: optional sign and digits; no
// digit gives 0. The value is cut to 32 bits; callers keep the low 16.
std::int32_t ParseNumber(std::string_view argument);
