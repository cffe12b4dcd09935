// SPDX-License-Identifier: MIT
// Checks of single entries' arguments: what the program accepts but an author
// surely did not mean. Each returns the warning texts (UTF-8), none when the
// argument is fine.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "presentation/format.h"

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
