// A message box that records what it is shown instead of showing it, for
// suites that run the reader and the page loader without a window system.
#pragma once

#include <string>
#include <vector>

#include "platform/pm.h"

struct ShownMessage {
  HWND parent;
  HWND owner;
  std::string text;
  std::string caption;
  ULONG windowId;
  ULONG style;
};

// Installs itself as the message box provider for its lifetime and puts
// back the one before when it goes.
class MessageRecorder {
 public:
  MessageRecorder();
  ~MessageRecorder();
  MessageRecorder(const MessageRecorder&) = delete;
  MessageRecorder& operator=(const MessageRecorder&) = delete;

  // Every message box shown since it was made or last cleared, in order.
  const std::vector<ShownMessage>& messages() const { return messages_; }
  std::vector<std::string> texts() const;
  void clear() { messages_.clear(); }

 private:
  static ULONG Record(void* context, HWND parent, HWND owner, PCSZ text, PCSZ caption,
                      ULONG windowId, ULONG style);

  std::vector<ShownMessage> messages_;
  MessageBoxProvider before_;
};

// Installs a provider that shows nothing and confirms every box at once,
// for benchmarks and fuzz targets that read faulty files by the thousand.
void SilenceMessageBoxes();
