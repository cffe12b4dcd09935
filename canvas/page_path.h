// SPDX-License-Identifier: MIT
// Where a page entry's bitmap file is looked for.
#pragma once

#include <string>
#include <string_view>
#include <vector>

// The paths to try for a page entry's path, in order: a relative path first
// in the folder of the presentation file, then as written (from the current
// directory); an absolute path only as written.
std::vector<std::string> PageBitmapCandidates(std::string_view pagePath,
                                              std::string_view presentationPath);
