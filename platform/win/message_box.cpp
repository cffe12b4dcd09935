// The message box: a Qt message box with the text, the caption as its
// title, the warning icon and one "Enter" button. Owned by the desktop, it
// leaves the main window usable, and its nested loop keeps dispatching the
// queue while it waits.
#include <QMessageBox>
#include <QPushButton>

#include "platform/win/layer.h"

using namespace pm::win;

ULONG WinMessageBox(HWND, HWND owner, PCSZ text, PCSZ caption, ULONG, ULONG) {
  // Without the window services there is no box to show.
  if (!TheLayer().initialised) return MBID_ERROR;
  QMessageBox box;
  box.setWindowModality(Qt::NonModal);
  box.setTextFormat(Qt::PlainText);
  box.setIcon(QMessageBox::Warning);
  box.setWindowTitle(FromQueueText(caption));
  box.setText(FromQueueText(text));
  QPushButton* enter = box.addButton(QStringLiteral("Enter"), QMessageBox::AcceptRole);
  box.setDefaultButton(enter);
  box.setEscapeButton(enter);
  // Above a frame that presents on a whole screen, where it would be hidden.
  if (LookUpWindow(TheLayer().presentingFrame))
    box.setWindowFlag(Qt::WindowStaysOnTopHint);
  // An owner other than the desktop is disabled while the box is up.
  const QPointer<QWidget> ownerWindow = owner != HWND_DESKTOP ? TopLevelOf(owner) : nullptr;
  if (ownerWindow) ownerWindow->setEnabled(false);
  bool finished = false;
  QObject::connect(&box, &QMessageBox::finished, [&finished] { finished = true; });
  box.show();
  RunModalLoop(&box, [&finished] { return finished; });
  if (ownerWindow) ownerWindow->setEnabled(true);
  return MBID_ENTER;
}
