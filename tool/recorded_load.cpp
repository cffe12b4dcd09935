// The tool's way into the program's reader.
#include "tool/recorded_load.h"

#include <string_view>

#include "presentation/model.h"
#include "presentation/read_observer.h"
#include "presentation/reader.h"
#include "presentation/record_store.h"
#include "canvas/canvas.h"

namespace {

// Keeps the messages of a load instead of showing them.
class MessageRecorder : public ReadObserver {
 public:
  explicit MessageRecorder(std::vector<std::string>& into) : into_(into) {}
  void Tell(std::string_view message) override { into_.emplace_back(message); }

 private:
  std::vector<std::string>& into_;
};

}  // namespace

void PrepareCanvas() {
  static const bool prepared = [] {
    CreateCanvas();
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
  LoadOutcome outcome;
  MessageRecorder recorder(outcome.messages);
  outcome.result = LoadForTool(path, recorder);
  return outcome;
}
