// SPDX-License-Identifier: MIT
// The dump command: the loaded presentation as JSON.
#pragma once

#include <string>

#include "tool/recorded_load.h"

// The program's presentation, page background and the outcome of its load
// as a JSON document (UTF-8, ending in a line feed).
std::string DumpPresentationJson(const LoadOutcome& outcome);
