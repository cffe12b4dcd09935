/*
 * Stands in for the system's message boxes through a provider that keeps what each box would have
 * shown and answers MBID_ENTER at once, until the destructor puts the earlier provider back.
 */
#include "tests/support/message_recorder.h"

MessageRecorder::MessageRecorder() : before_(SetMessageBoxProvider({Record, this})) {}

MessageRecorder::~MessageRecorder() { SetMessageBoxProvider(before_); }

std::vector<std::string> MessageRecorder::texts() const {
  std::vector<std::string> texts;
  for (const ShownMessage& message : messages_) texts.push_back(message.text);
  return texts;
}

ULONG MessageRecorder::Record(void* context, HWND parent, HWND owner, PCSZ text, PCSZ caption,
                              ULONG windowId, ULONG style) {
  // A null text or caption is kept as an empty string, since std::string cannot be made from null.
  static_cast<MessageRecorder*>(context)->messages_.push_back(
      {parent, owner, text ? text : "", caption ? caption : "", windowId, style});
  return MBID_ENTER;
}

void SilenceMessageBoxes() {
  SetMessageBoxProvider({[](void*, HWND, HWND, PCSZ, PCSZ, ULONG, ULONG) -> ULONG {
                           return MBID_ENTER;
                         },
                         nullptr});
}
