// SPDX-License-Identifier: MIT
// Loading a presentation the way the program does, without a window system:
// the canvas and the font catalogue once per process, then the program's own
// reader, with the messages it tells recorded instead of shown.
#pragma once

#include <string>
#include <vector>

class ReadObserver;

struct LoadOutcome {
  int result = 0;                     // what LoadPresentation returned
  std::vector<std::string> messages;  // the messages the program would show, in order
};

// Makes the canvas and runs the font catalogue on the first call; later
// calls do nothing.
void PrepareCanvas();
// Loads the file into the program's presentation, starting from an empty
// presentation (each file stands alone), and records the messages of the
// load. The records of files loaded before are released.
LoadOutcome LoadForTool(const std::string& path);
// The same, with observer following the reading (its messages included);
// returns what LoadPresentation returned.
int LoadForTool(const std::string& path, ReadObserver& observer);
