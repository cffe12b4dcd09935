// WinMessageBox goes through a replaceable provider, so that the program's
// reader and page loader can report failures where no window system runs
// (the tool, the suites of the graphics half): the window services install
// the real message box while they run.
#include <cstdio>

#include "platform/pm.h"

namespace {

// Without a window system the text goes to standard error and the box counts
// as confirmed at once.
ULONG StandardErrorMessageBox(void*, HWND, HWND, PCSZ text, PCSZ caption, ULONG, ULONG) {
  std::fprintf(stderr, "%s: %s\n", caption ? caption : "", text ? text : "");
  return MBID_ENTER;
}

constexpr MessageBoxProvider kStandardError{StandardErrorMessageBox, nullptr};

MessageBoxProvider& CurrentProvider() {
  static MessageBoxProvider provider = kStandardError;
  return provider;
}

}  // namespace

MessageBoxProvider SetMessageBoxProvider(MessageBoxProvider provider) {
  MessageBoxProvider& current = CurrentProvider();
  const MessageBoxProvider before = current;
  current = provider.show ? provider : kStandardError;
  return before;
}

ULONG WinMessageBox(HWND parent, HWND owner, PCSZ text, PCSZ caption, ULONG windowId,
                    ULONG style) {
  const MessageBoxProvider& provider = CurrentProvider();
  return provider.show(provider.context, parent, owner, text, caption, windowId, style);
}
