// The Open command's file dialog, and fitting the frame to the page of the
// presentation just read.
#include <cstring>

#include "presentation/model.h"
#include "presentation/reader.h"
#include "shell/message_boxes.h"
#include "shell/presentation_code_page.h"
#include "shell/presenting.h"
#include "shell/tavolux.h"

namespace {

constexpr ULONG kFileDialogSize = 328;
constexpr char kFileDialogTitle[] = "Select presentation file";
constexpr char kPresentationPattern[] = "*.TVX";

// The low 16 bits of a value, taken as signed.
constexpr LONG Low16(LONG value) {
  return static_cast<SHORT>(static_cast<USHORT>(static_cast<ULONG>(value) & 0xFFFF));
}

}  // namespace

std::optional<std::string> ChooseFile(HWND owner) {
  FILEDLG dialog;
  std::memset(&dialog, 0, sizeof dialog);
  dialog.cbSize = kFileDialogSize;
  dialog.fl = FDS_OPEN_DIALOG | FDS_CENTER;
  char title[sizeof kFileDialogTitle];
  std::memcpy(title, kFileDialogTitle, sizeof title);
  dialog.pszTitle = title;
  static_assert(sizeof kPresentationPattern <= sizeof dialog.szFullFile);
  std::memcpy(dialog.szFullFile, kPresentationPattern, sizeof kPresentationPattern);

  WinFileDlg(HWND_DESKTOP, owner, &dialog);
  if (dialog.lReturn != static_cast<LONG>(DID_OK)) return std::nullopt;
  // The path is whatever the dialog gave; keep it terminated within the field.
  dialog.szFullFile[sizeof dialog.szFullFile - 1] = '\0';
  return std::string(dialog.szFullFile);
}

void ReadPresentation(const char* path) {
  MessageBoxes boxes;
  if (LoadPresentation(path, boxes)) FitWindowToPage();
}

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
    WinSetWindowText(frameWindow, title.c_str());
  }
  // A presenting frame keeps filling its screen.
  if (presentingState.presenting) return;
  WinSetWindowPos(frameWindow, HWND_TOP, 0, 0, frame.cx, frame.cy, SWP_SIZE);
}
