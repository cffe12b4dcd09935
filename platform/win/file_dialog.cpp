// SPDX-License-Identifier: MIT
// The standard file dialog: Qt's own file dialog (the same on every
// platform), modal to its owner, run in a nested loop of the layer that
// goes on dispatching the queue.
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QScreen>
#include <QWindow>

#include <cstring>

#include "platform/win/file_dialog.h"
#include "platform/win/layer.h"

namespace pm::win {

namespace {

bool IsPattern(const QString& name) { return name.contains(u'*') || name.contains(u'?'); }

// FDS_CENTER: the dialog stands in the middle of its owner's frame, or of
// the screen when the desktop owns it.
void CentreOver(QWidget& dialog, const QWidget* owner) {
  const QScreen* screen = dialog.screen();
  const QRect area = owner    ? owner->frameGeometry()
                     : screen ? screen->availableGeometry()
                              : QRect();
  if (area.isEmpty()) return;
  QRect frame = dialog.frameGeometry();
  frame.moveCenter(area.center());
  dialog.move(frame.topLeft());
}

}  // namespace

bool StoreChosenPath(FILEDLG& record, const QByteArray& path) {
  if (path.isEmpty() || static_cast<std::size_t>(path.size()) >= CCHMAXPATH) return false;
  std::memcpy(record.szFullFile, path.constData(), static_cast<std::size_t>(path.size()));
  record.szFullFile[path.size()] = '\0';
  return true;
}

}  // namespace pm::win

using namespace pm::win;

HWND WinFileDlg(HWND, HWND owner, FILEDLG* record) {
  if (!record || !TheLayer().initialised) return 0;
  record->lReturn = 0;
  // The initial file: a pattern filters the names shown, a name is chosen.
  const std::size_t length = strnlen(record->szFullFile, CCHMAXPATH);
  const QString initial =
      QFile::decodeName(QByteArray(record->szFullFile, static_cast<qsizetype>(length)));
  QFileDialog dialog(nullptr, FromCp850(record->pszTitle), QDir::currentPath());
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  // Names match the pattern in any letter case.
  dialog.setFilter(dialog.filter() & ~QDir::CaseSensitive);
  if (record->fl & FDS_SAVEAS_DIALOG) {
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
  } else {
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
  }
  if (record->pszOKButton) dialog.setLabelText(QFileDialog::Accept, FromCp850(record->pszOKButton));
  if (IsPattern(initial))
    dialog.setNameFilter(initial);
  else if (!initial.isEmpty())
    dialog.selectFile(initial);

  const QPointer<QWidget> ownerWindow = owner != HWND_DESKTOP ? TopLevelOf(owner) : nullptr;
  dialog.winId();
  if (ownerWindow && ownerWindow->windowHandle() && dialog.windowHandle())
    dialog.windowHandle()->setTransientParent(ownerWindow->windowHandle());
  if (ownerWindow) ownerWindow->setEnabled(false);
  bool finished = false;
  QObject::connect(&dialog, &QDialog::finished, [&finished] { finished = true; });
  ShowActive(dialog);
  if (record->fl & FDS_CENTER) CentreOver(dialog, ownerWindow);
  const bool quit = !RunModalLoop(&dialog, [&finished] { return finished; });
  if (ownerWindow) ownerWindow->setEnabled(true);

  if (!quit && dialog.result() == QDialog::Accepted && !dialog.selectedFiles().isEmpty() &&
      StoreChosenPath(*record, QFile::encodeName(dialog.selectedFiles().first()))) {
    record->lReturn = static_cast<LONG>(DID_OK);
  }
  // The handle the dialog had; it names no window any more.
  return TheLayer().nextWindow++;
}
