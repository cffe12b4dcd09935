// SPDX-License-Identifier: MIT
// The presentation file reader.
#pragma once

#include <string_view>

#include "presentation/format.h"

class ReadObserver;

// Reads the file into the presentation; 1 on success, 0 on failure. What is
// read, each failure and each message for the user go to observer as they
// happen (a failure's message is told before 0 is returned).
int LoadPresentation(const char* path, ReadObserver& observer);
// Prepares the presentation for a new file.
void ResetPresentation();
// Sets width and height of the presentation as far as the argument allows.
void ParsePageSize(std::string_view argument);
