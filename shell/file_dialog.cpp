// SPDX-License-Identifier: MIT
// The Open command's file dialog.
#include <cstring>

#include "shell/tavolux.h"

namespace {

constexpr ULONG kFileDialogSize = 328;
constexpr char kFileDialogTitle[] = "Select presentation file";
constexpr char kPresentationPattern[] = "*.TVX";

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
