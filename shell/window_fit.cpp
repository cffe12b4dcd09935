// SPDX-License-Identifier: MIT
// Fitting the frame to the page of the presentation just read.
#include "presentation/model.h"
#include "shell/presentation_code_page.h"
#include "shell/tavolux.h"

namespace {

// The low 16 bits of a value, taken as signed.
constexpr LONG Low16(LONG value) {
  return static_cast<SHORT>(static_cast<USHORT>(static_cast<ULONG>(value) & 0xFFFF));
}

}  // namespace

std::string WindowTitle(const std::optional<std::string>& title) {
  if (!title) return kProgramName;
  return std::string(kProgramName) + " : " + *title;
}

SIZEL FrameSizeForPage(LONG pageWidth, LONG pageHeight, LONG titleBarHeight, LONG menuHeight) {
  return {Low16(pageWidth), Low16(Low16(pageHeight) + titleBarHeight + menuHeight)};
}

void FitWindowToPage() {
  // Two statements, so that the title bar is asked for before the menu bar;
  // the order of function arguments would leave that to the compiler.
  const LONG titleBarHeight = WinQuerySysValue(HWND_DESKTOP, SV_CYTITLEBAR);
  const LONG menuHeight = WinQuerySysValue(HWND_DESKTOP, SV_CYMENU);
  const SIZEL frame =
      FrameSizeForPage(presentation.width, presentation.height, titleBarHeight, menuHeight);
  const std::string title = WindowTitle(presentation.title);
  {
    const PresentationCodePage codePage;
    WinSetWindowText(programState.frameWindow, title.c_str());
  }
  // A presenting frame keeps filling its screen.
  if (programState.presenting.presenting) return;
  WinSetWindowPos(programState.frameWindow, HWND_TOP, 0, 0, frame.cx, frame.cy, SWP_SIZE);
}
