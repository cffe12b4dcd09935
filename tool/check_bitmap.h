// SPDX-License-Identifier: MIT
// Why a page bitmap could not be loaded, for the check command.
#pragma once

#include <string>

#include "canvas/page_bitmap.h"

// The reason a page bitmap could not be loaded, from the loader's failure:
// the system's reason when it cannot be opened or read, what a whole file of
// a form that cannot be used is and what would work, the decoder's reason
// when it is malformed.
std::string DescribeBitmapProblem(const PageBitmapError& failure);
