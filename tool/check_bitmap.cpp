// SPDX-License-Identifier: MIT
// Reasons for page bitmaps that cannot be loaded.
#include "tool/check_bitmap.h"

#include <cstring>

std::string DescribeBitmapProblem(const PageBitmapError& failure) {
  // The loader opens a page bitmap as a regular file only; one it opened
  // but refused has no errno.
  if (failure.reason == "cannot open")
    return failure.systemError != 0 ? std::strerror(failure.systemError) : "not a regular file";
  if (!failure.form.empty()) return failure.form + "; " + failure.remedy;
  return failure.reason;
}
