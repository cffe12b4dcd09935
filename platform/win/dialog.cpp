// SPDX-License-Identifier: MIT
// Dialog boxes from dialog templates: a Qt dialog (frameless with a thin
// border unless the template asks for a title bar), its static texts, icon and push buttons laid out in dialog units
// from lower-left corners, run in a nested modal loop of the layer that goes
// on dispatching the queue until WinDismissDlg.
#include <QCloseEvent>
#include <QDialog>
#include <QGuiApplication>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QWindow>

#include <string_view>

#include "platform/win/dialog_metrics.h"
#include "platform/win/layer.h"
#include "platform/win/menu.h"
#include "platform/win/widgets.h"

namespace pm::win {

namespace {

// The source of a WM_COMMAND, in the low word of mp2.
constexpr USHORT kCommandFromOther = 0;
constexpr USHORT kCommandFromButton = 1;

constexpr ULONG kStaticKindMask = 0x000F;  // SS_TEXT, SS_ICON, ...
constexpr int kIconSide = 32;

class DialogWidget : public QDialog {
 public:
  DialogWidget(HWND dialog, ULONG frameFlags)
      : dialog_(dialog), titled_((frameFlags & FCF_TITLEBAR) != 0) {
    Qt::WindowFlags flags = Qt::Dialog;
    if (!titled_)
      flags |= Qt::FramelessWindowHint;
    else
      flags |= Qt::CustomizeWindowHint | Qt::WindowTitleHint;
    if (titled_ && (frameFlags & FCF_SYSMENU))
      flags |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
    setWindowFlags(flags);
  }

  // Escape: the dialog procedure decides, as for a button.
  void reject() override {
    Send(dialog_, WM_COMMAND, MPFROMSHORT(static_cast<USHORT>(DID_CANCEL)),
         MPFROM2SHORT(kCommandFromOther, 0));
  }
  // Only WinDismissDlg ends the dialog.
  void accept() override {}
  void done(int) override {}

 protected:
  bool event(QEvent* event) override {
    HandlerScope scope;
    return QDialog::event(event);
  }
  void closeEvent(QCloseEvent* event) override {
    event->ignore();
    reject();
  }
  // The thin border of FS_DLGBORDER, where no window manager draws one.
  void paintEvent(QPaintEvent* event) override {
    QDialog::paintEvent(event);
    if (titled_) return;
    QPainter painter(this);
    painter.setPen(palette().color(QPalette::WindowText));
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
  }

 private:
  HWND dialog_;
  bool titled_;
};

// An SS_ICON static: the icon at its own size, inverting pels inverted.
class IconStatic : public QWidget {
 public:
  IconStatic(const PointerTemplate& icon, QWidget* parent)
      : QWidget(parent), image_(IconImage(icon)), inverting_(IconInvertingMask(icon)) {
    setFixedSize(kIconSide, kIconSide);
    // Inverting pels are left to the second pass.
    for (int y = 0; y < kIconSide; ++y)
      for (int x = 0; x < kIconSide; ++x)
        if (qAlpha(inverting_.pixel(x, y))) image_.setPixel(x, y, qRgba(0, 0, 0, 0));
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.drawImage(0, 0, image_);
    painter.setCompositionMode(QPainter::CompositionMode_Difference);
    painter.drawImage(0, 0, inverting_);
  }

 private:
  QImage image_;
  QImage inverting_;
};

// "#1" names icon 1.
const PointerTemplate* IconOfText(const ResourceSet& set, const char* text) {
  if (!text || text[0] != '#') return nullptr;
  ULONG id = 0;
  for (const char* c = text + 1; *c; ++c) {
    if (*c < '0' || *c > '9' || id > 0xFFFF) return nullptr;
    id = id * 10 + static_cast<ULONG>(*c - '0');
  }
  return FindIcon(set, id);
}

QWidget* MakeStatic(const DialogItemTemplate& item, const ResourceSet& set, QWidget& dialog) {
  if ((item.style & kStaticKindMask) == SS_ICON) {
    const PointerTemplate* icon = IconOfText(set, item.text);
    return icon ? new IconStatic(*icon, &dialog) : nullptr;
  }
  auto* label = new QLabel(FromCp850(item.text), &dialog);
  label->setTextFormat(Qt::PlainText);
  const Qt::Alignment horizontal = (item.style & DT_CENTER) ? Qt::AlignHCenter : Qt::AlignLeft;
  label->setAlignment(horizontal | Qt::AlignTop);
  return label;
}

QWidget* MakeButton(const DialogItemTemplate& item, HWND dialogHandle, QWidget& dialog) {
  auto* button = new QPushButton(MenuTextToQt(item.text), &dialog);
  button->setDefault((item.style & BS_DEFAULT) != 0);
  const USHORT id = static_cast<USHORT>(item.id);
  QObject::connect(button, &QPushButton::clicked, [dialogHandle, id] {
    Send(dialogHandle, WM_COMMAND, MPFROMSHORT(id), MPFROM2SHORT(kCommandFromButton, 0));
  });
  return button;
}

void AddControl(const DialogItemTemplate& item, const ResourceSet& set, HWND dialogHandle,
                QWidget& dialog) {
  QWidget* control = nullptr;
  if (item.windowClass == WC_STATIC)
    control = MakeStatic(item, set, dialog);
  else if (item.windowClass == WC_BUTTON)
    control = MakeButton(item, dialogHandle, dialog);
  if (!control) return;
  const QRect place = DialogUnitsToQt(item.x, item.y, item.cx, item.cy, dialog.height());
  if (control->minimumSize() == control->maximumSize()) {
    // Fixed-size controls (the icon) keep their size at the lower-left corner.
    control->move(place.x(), place.y() + place.height() - control->height());
  } else {
    control->setGeometry(place);
  }
  control->setVisible((item.style & WS_VISIBLE) != 0);
}

// The dialog's top-left corner on the screen: its lower-left corner lies
// (x, y) dialog units from the lower-left corner of the owner's client area,
// from the mouse pointer (FS_MOUSEALIGN), or from the screen's lower-left
// corner (FS_SCREENALIGN, or no owner).
QPoint DialogPosition(const DialogItemTemplate& frame, QWidget* ownerArea, QSize size) {
  const QSize offset = DialogUnitsToPels(frame.x, frame.y);
  QPoint lowerLeft;
  if (frame.style & FS_MOUSEALIGN) {
    lowerLeft = QCursor::pos();
  } else if (ownerArea && !(frame.style & FS_SCREENALIGN)) {
    lowerLeft = ownerArea->mapToGlobal(QPoint(0, ownerArea->height()));
  } else if (const QScreen* screen = QGuiApplication::primaryScreen()) {
    lowerLeft = screen->geometry().bottomLeft() + QPoint(0, 1);
  }
  return QPoint(lowerLeft.x() + offset.width(), lowerLeft.y() - offset.height() - size.height());
}

}  // namespace

}  // namespace pm::win

using namespace pm::win;

ULONG WinDlgBox(HWND, HWND owner, PFNWP dialogProc, HMODULE resources, ULONG dialogId,
                void* createParams) {
  Layer& layer = TheLayer();
  const ResourceSet* set = ResourcesOf(resources);
  const DialogTemplate* dialogTemplate = set ? FindDialog(*set, dialogId) : nullptr;
  if (!layer.initialised || !dialogTemplate || !dialogProc) return DID_ERROR;

  const HWND handle = layer.nextWindow++;
  auto* dialog = new DialogWidget(handle, dialogTemplate->frame.frameFlags);
  WindowRecord record;
  record.kind = WindowKind::Dialog;
  record.proc = dialogProc;
  record.widget = dialog;
  record.topLevel.reset(dialog);
  record.owner = owner;
  record.text = dialogTemplate->frame.text ? dialogTemplate->frame.text : "";
  layer.windows.emplace(handle, std::move(record));

  const DialogItemTemplate& frame = dialogTemplate->frame;
  const QSize size = DialogUnitsToPels(frame.cx, frame.cy);
  dialog->setFixedSize(size);
  dialog->setWindowTitle(FromCp850(frame.text));
  const WindowRecord* ownerRecord = LookUpWindow(owner);
  QWidget* ownerArea = ownerRecord ? ownerRecord->widget.data() : nullptr;
  dialog->move(DialogPosition(frame, ownerArea, size));
  for (const DialogItemTemplate& control : dialogTemplate->controls)
    AddControl(control, *set, handle, *dialog);

  Send(handle, WM_INITDLG, 0, reinterpret_cast<MPARAM>(createParams));
  const QPointer<QWidget> ownerWindow = TopLevelOf(owner);
  bool quit = false;
  if (const WindowRecord* again = LookUpWindow(handle); again && !again->dismissed) {
    dialog->winId();
    if (ownerWindow && ownerWindow->windowHandle() && dialog->windowHandle())
      dialog->windowHandle()->setTransientParent(ownerWindow->windowHandle());
    if (ownerWindow) ownerWindow->setEnabled(false);
    ShowActive(*dialog);
    quit = !RunModalLoop(dialog, [handle] {
      const WindowRecord* r = LookUpWindow(handle);
      return !r || r->dismissed;
    });
  }
  const WindowRecord* finished = LookUpWindow(handle);
  const ULONG result = quit ? DID_CANCEL : finished ? finished->result : DID_ERROR;
  WinDestroyWindow(handle);
  if (ownerWindow) ownerWindow->setEnabled(true);
  return result;
}

BOOL WinDismissDlg(HWND hwnd, ULONG result) {
  WindowRecord* record = LookUpWindow(hwnd);
  if (!record || record->kind != WindowKind::Dialog) return FALSE;
  record->dismissed = true;
  record->result = result;
  if (record->widget) record->widget->hide();
  return TRUE;
}

MRESULT WinDefDlgProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM) {
  switch (msg) {
    case WM_COMMAND: WinDismissDlg(hwnd, SHORT1FROMMP(mp1)); return 0;
    case WM_CLOSE: WinDismissDlg(hwnd, DID_CANCEL); return 0;
    default: return 0;
  }
}
