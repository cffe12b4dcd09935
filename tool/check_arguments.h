// Checks of single entries' arguments: what the program accepts but an author
// surely did not mean. Each returns the warning texts (UTF-8), none when the
// argument is fine.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// Limits of the format.
inline constexpr std::size_t kMaxKeywordLength = 11;
inline constexpr std::size_t kMaxArgumentLength = 79;
inline constexpr std::size_t kMaxFaceLength = 19;

// A number as the reader takes it: white space, an optional sign, digits.
struct NumberScan {
  bool hasDigits = false;
  bool negative = false;
  std::uint64_t magnitude = 0;  // saturates far beyond 32 bits
  std::size_t end = 0;          // position after the digits
};
NumberScan ScanNumber(std::string_view text, std::size_t from = 0);

// Equal when equal but for the case of the letters A to Z.
bool EqualsFoldingAsciiLetters(std::string_view a, std::string_view b);

enum class NumberField { kSheetNumber, kPointSize };
// A next or point argument (a sheet argument goes through the sheet rules).
std::vector<std::string> CheckNumberArgument(std::string_view keyword, std::string_view argument,
                                             NumberField field);
// A sheet or next number that does not fit 16 bits.
std::vector<std::string> CheckNumberWidth(std::string_view keyword, std::string_view argument,
                                          NumberField field);
std::vector<std::string> CheckSizeArgument(std::string_view argument);
std::vector<std::string> CheckColourArgument(std::string_view argument);
std::vector<std::string> CheckFaceArgument(std::string_view argument);
std::vector<std::string> CheckTypeArgument(std::string_view argument);
std::vector<std::string> CheckFxArgument(std::string_view argument);
std::vector<std::string> CheckAlignArgument(std::string_view argument);
