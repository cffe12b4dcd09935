// The tool's way into the program's reader.
#include "tool/recorded_load.h"

#include "platform/pm.h"
#include "presentation/model.h"
#include "presentation/record_store.h"
#include "presentation/reader.h"
#include "canvas/canvas.h"

namespace {

ULONG RecordMessage(void* context, HWND, HWND, PCSZ text, PCSZ, ULONG, ULONG) {
  static_cast<std::vector<std::string>*>(context)->emplace_back(text != nullptr ? text : "");
  return MBID_ENTER;
}

// Installs a provider that records the texts into a list for its lifetime.
class MessageRecorder {
 public:
  explicit MessageRecorder(std::vector<std::string>& into)
      : before_(SetMessageBoxProvider({RecordMessage, &into})) {}
  ~MessageRecorder() { SetMessageBoxProvider(before_); }
  MessageRecorder(const MessageRecorder&) = delete;
  MessageRecorder& operator=(const MessageRecorder&) = delete;

 private:
  MessageBoxProvider before_;
};

}  // namespace

void PrepareCanvas() {
  static const bool prepared = [] {
    CreateCanvas();
    return true;
  }();
  (void)prepared;
}

LoadOutcome LoadForTool(const std::string& path, ReadObserver* observer) {
  PrepareCanvas();
  LoadOutcome outcome;
  // Each file starts from an empty presentation, as the first file of a run
  // of the program does.
  presentation = Presentation{};
  PageBackground.loaded = 0;
  MessageRecorder recorder(outcome.messages);
  outcome.result = LoadPresentation(path.c_str(), observer);
  // Nothing refers to the records of an earlier file any more.
  ReleaseEarlierRecords();
  return outcome;
}
