#include "shell/message_boxes.h"

#include <string>

#include "platform/pm.h"
#include "version/version.h"

void MessageBoxes::Tell(std::string_view message) {
  const std::string text(message);
  WinMessageBox(HWND_DESKTOP, HWND_DESKTOP, text.c_str(), kProgramName, 0,
                MB_ENTER | MB_ICONEXCLAMATION);
}
