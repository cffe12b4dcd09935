// SPDX-License-Identifier: MIT
// The check command: reads a presentation file as the program does and
// reports, with the line of each entry's keyword, what stops the program
// (errors) and what it accepts but an author surely did not mean (warnings).
#pragma once

#include <string>
#include <vector>

#include "tool/diagnostics.h"

// The findings for one file, in file order.
std::vector<Diagnostic> CheckPresentationFile(const std::string& path);
