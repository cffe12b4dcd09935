#include "shell/message_boxes.h"

#include <string>

#include "platform/pm.h"
#include "shell/presentation_code_page.h"
#include "version/version.h"

void ShowLoadMessage(std::string_view message) {
  const std::string text(message);
  // The reader's messages quote the file in its code page.
  const PresentationCodePage codePage;
  WinMessageBox(HWND_DESKTOP, HWND_DESKTOP, text.c_str(), kProgramName, 0,
                MB_ENTER | MB_ICONEXCLAMATION);
}
