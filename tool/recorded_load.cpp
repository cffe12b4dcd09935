// SPDX-License-Identifier: MIT
// The tool's way into the program's reader.
#include "tool/recorded_load.h"

#include "presentation/model.h"
#include "presentation/read_observer.h"
#include "presentation/reader.h"
#include "presentation/record_store.h"
#include "canvas/canvas.h"
#include "canvas/page_background.h"

void PrepareCanvas() {
  static const bool prepared = [] {
    CreateCanvas(NULLHANDLE);
    return true;
  }();
  (void)prepared;
}

int LoadForTool(const std::string& path, ReadObserver& observer) {
  PrepareCanvas();
  // Each file starts from an empty presentation, as the first file of a run
  // of the program does.
  presentation = Presentation{};
  PageBackground.loaded = 0;
  const int result = LoadPresentation(path.c_str(), observer);
  // Nothing refers to the records of an earlier file any more.
  ReleaseEarlierRecords();
  return result;
}

LoadOutcome LoadForTool(const std::string& path) {
  MessageRecorder recorder;
  const int result = LoadForTool(path, recorder);
  return {result, recorder.texts()};
}
