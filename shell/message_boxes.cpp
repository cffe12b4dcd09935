// SPDX-License-Identifier: MIT
#include "shell/message_boxes.h"

#include <string>

#include "platform/helpers/codepage.h"
#include "platform/pm.h"
#include "shell/presentation_code_page.h"
#include "version/version.h"

void ShowLoadMessage(std::string_view message) {
  const std::string text(message);
  // The message comes as UTF-8, its file's words and its names each decoded
  // already by their own encodings.
  const QueueCodePage codePage(pm::kCodePageUtf8);
  WinMessageBox(HWND_DESKTOP, HWND_DESKTOP, text.c_str(), kProgramName, 0,
                MB_ENTER | MB_ICONEXCLAMATION);
}
