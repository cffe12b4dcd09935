// SPDX-License-Identifier: MIT
// What a client drawn by the program reads as on the accessibility bus: the
// document it was last handed and its parts, kept with its window record.
// The accessible objects themselves are made by Qt, through the factory
// installed here, only once a client of the bus asks for them.
#pragma once

#include <vector>

#include "platform/pm_win.h"

namespace pm::win {

struct AccessibleContent {
  AccessibleSheet sheet;  // the client itself
  std::vector<AccessiblePart> parts;
  int focusedPart = -1;  // the part that takes the client's focus; -1 none
};

// Makes Qt ask the layer for the accessible object of each client widget.
// Qt forgets its factories with the application, so each application is
// told; Qt keeps one of each however often it is told.
void InstallAccessibleFactory();

}  // namespace pm::win
