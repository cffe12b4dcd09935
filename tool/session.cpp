// The tool's way into the program's reader.
#include "tool/session.h"

#include "platform/pm.h"
#include "presentation/model.h"
#include "presentation/reader.h"
#include "render/canvas/canvas.h"

namespace {

// The message box provider is a plain function, so the messages of the load
// in progress are kept here while a MessageRecorder is alive.
std::vector<std::string>* recordedMessages = nullptr;

ULONG RecordMessage(HWND, HWND, PCSZ text, PCSZ, ULONG, ULONG) {
  if (recordedMessages != nullptr) recordedMessages->emplace_back(text != nullptr ? text : "");
  return MBID_ENTER;
}

// Installs the recording provider for its lifetime.
class MessageRecorder {
 public:
  explicit MessageRecorder(std::vector<std::string>& into)
      : before_(SetMessageBoxProvider(RecordMessage)) {
    recordedMessages = &into;
  }
  ~MessageRecorder() {
    recordedMessages = nullptr;
    SetMessageBoxProvider(before_);
  }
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

LoadOutcome LoadForTool(const std::string& path) {
  PrepareCanvas();
  LoadOutcome outcome;
  // Each file starts from an empty presentation, as the first file of a run
  // of the program does; earlier records stay alive in the model's keeping.
  presentation = Presentation{};
  PageBackground.loaded = 0;
  MessageRecorder recorder(outcome.messages);
  outcome.result = LoadPresentation(path.c_str());
  return outcome;
}
