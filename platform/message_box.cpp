// WinMessageBox goes through a replaceable provider, so that the graphics
// half (and the program's reader) can report failures before, and without,
// the window services: those install the real message box when they start.
#include <cstdio>

#include "platform/pm.h"

namespace {

// Without a window system the text goes to standard error and the box counts
// as confirmed at once.
ULONG StandardErrorMessageBox(HWND, HWND, PCSZ text, PCSZ caption, ULONG, ULONG) {
  std::fprintf(stderr, "%s: %s\n", caption ? caption : "", text ? text : "");
  return MBID_ENTER;
}

MessageBoxProvider currentProvider = StandardErrorMessageBox;

}  // namespace

MessageBoxProvider SetMessageBoxProvider(MessageBoxProvider provider) {
  MessageBoxProvider before = currentProvider;
  currentProvider = provider ? provider : StandardErrorMessageBox;
  return before;
}

ULONG WinMessageBox(HWND parent, HWND owner, PCSZ text, PCSZ caption, ULONG windowId,
                    ULONG style) {
  return currentProvider(parent, owner, text, caption, windowId, style);
}
