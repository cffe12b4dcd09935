// SPDX-License-Identifier: MIT
// Window classes and standard windows: a Qt top-level frame with the menu
// bar and icon of the resources, and a client widget whose window procedure
// is the class's.
#include <QCoreApplication>
#include <QIcon>
#include <QMenuBar>
#include <QPixmap>

#include <array>
#include <cstring>

#include "platform/helpers/codepage.h"
#include "platform/win/layer.h"
#include "platform/win/menu.h"
#include "platform/win/widgets.h"

namespace pm::win {

namespace {

// The frame's menu bar. Qt's styles give it an icon of their own resources
// (the button for menus that do not fit), a PNG file its built-in reader
// reads; but asked with the plugin folders in place, Qt loads every
// image-format plugin installed to ask each whether it reads the file. Made
// with no plugin folder, the icon is read the same, and the folders are
// given back at once for any other image (a theme's icons in a dialog).
QMenuBar& MadeMenuBar(QMainWindow& frame) {
  const QStringList folders = QCoreApplication::libraryPaths();
  QCoreApplication::setLibraryPaths({});
  QMenuBar& bar = *frame.menuBar();
  QCoreApplication::setLibraryPaths(folders);
  return bar;
}

// Frame creation flags and the Qt window hints they stand for. There is
// deliberately no maximise hint unless FCF_MAXBUTTON asks for it.
struct FrameHint {
  ULONG flag;
  Qt::WindowType hint;
};
// One flag may fill several rows: FCF_SYSMENU gives both the system menu and the close button, so
// the search must not stop at its first match.
constexpr std::array<FrameHint, 5> kFrameHints{{
    {FCF_TITLEBAR, Qt::WindowTitleHint},
    {FCF_SYSMENU, Qt::WindowSystemMenuHint},
    {FCF_SYSMENU, Qt::WindowCloseButtonHint},
    {FCF_MINBUTTON, Qt::WindowMinimizeButtonHint},
    {FCF_MAXBUTTON, Qt::WindowMaximizeButtonHint},
}};

// The first client size the layer chooses for FCF_SHELLPOSITION.
constexpr QSize kShellClientSize{640, 480};

Qt::WindowFlags FrameWindowFlags(ULONG frameFlags) {
  // CustomizeWindowHint turns off the hints Qt would add by itself. FCF_TITLEBAR with FCF_SYSMENU
  // thus gives a title, a system menu and a close button, but no minimise button.
  Qt::WindowFlags flags = Qt::Window | Qt::CustomizeWindowHint;
  for (const FrameHint& entry : kFrameHints)
    if (frameFlags & entry.flag) flags |= entry.hint;
  if (!(frameFlags & FCF_TITLEBAR)) flags |= Qt::FramelessWindowHint;
  return flags;
}

}  // namespace

}  // namespace pm::win

using namespace pm::win;

BOOL WinRegisterClass(HAB, PCSZ className, PFNWP windowProc, ULONG, ULONG) {
  if (!className || !windowProc) return FALSE;
  // Registering a name again changes the procedure for windows created later; existing ones keep
  // the one stored in their record.
  TheLayer().classes[className] = windowProc;
  return TRUE;
}

HWND WinCreateStdWindow(HWND, ULONG frameStyle, ULONG* frameFlags, PCSZ clientClass, PCSZ title,
                        ULONG, HMODULE resources, ULONG resourceId, HWND* client) {
  Layer& layer = TheLayer();
  if (client) *client = 0;
  if (!layer.initialised || !clientClass) return 0;
  auto proc = layer.classes.find(clientClass);
  if (proc == layer.classes.end()) return 0;
  const ULONG flags = frameFlags ? *frameFlags : 0;
  const ResourceSet* set = ResourcesOf(resources);

  const HWND frameHandle = layer.nextWindow++;
  const HWND clientHandle = layer.nextWindow++;
  auto* frame = new FrameWidget(frameHandle);
  auto* clientWidget = new ClientWidget(clientHandle);

  WindowRecord frameRecord;
  frameRecord.kind = WindowKind::Frame;
  frameRecord.widget = frame;
  frameRecord.topLevel.reset(frame);
  frameRecord.client = clientHandle;
  frameRecord.text = title ? title : "";
  frame->setWindowTitle(ShownTitle(frameRecord.text));
  layer.windows.emplace(frameHandle, std::move(frameRecord));

  WindowRecord clientRecord;
  clientRecord.kind = WindowKind::Client;
  clientRecord.proc = proc->second;
  clientRecord.widget = clientWidget;
  clientRecord.frame = frameHandle;
  clientRecord.syncPaint = (frameStyle & WS_SYNCPAINT) != 0;
  layer.windows.emplace(clientHandle, std::move(clientRecord));

  frame->setWindowFlags(FrameWindowFlags(flags));
  frame->setMaximumSize(kMaxFrameSide, kMaxFrameSide);
  frame->setCentralWidget(clientWidget);
  if ((flags & FCF_MENU) && set)
    if (const MenuTemplate* menu = FindMenu(*set, resourceId))
      BuildMenuBar(MadeMenuBar(*frame), *menu, clientHandle);
  if ((flags & FCF_ICON) && set)
    if (const PointerTemplate* icon = FindIcon(*set, resourceId))
      frame->setWindowIcon(QIcon(QPixmap::fromImage(IconImage(*icon))));
  frame->setMinimumSize(MinimumInnerSize(*frame));
  if (flags & FCF_SHELLPOSITION) {
    const int menuHeight = frame->menuWidget() ? frame->menuWidget()->sizeHint().height() : 0;
    frame->resize(kShellClientSize.width(), kShellClientSize.height() + menuHeight);
  }

  if (client) *client = clientHandle;
  // A client that answers WM_CREATE with TRUE stops the creation, as does
  // one that destroyed its frame meanwhile.
  if (Send(clientHandle, WM_CREATE, 0, 0) != 0 || !LookUpWindow(frameHandle)) {
    WinDestroyWindow(frameHandle);
    if (client) *client = 0;
    return 0;
  }
  if (frameStyle & WS_VISIBLE) ShowActive(*frame);
  return frameHandle;
}

BOOL WinDestroyWindow(HWND hwnd) {
  Layer& layer = TheLayer();
  WindowRecord* record = LookUpWindow(hwnd);
  if (!record) return FALSE;
  if (record->destroying) return TRUE;
  record->destroying = true;
  // A window procedure may destroy windows from its WM_DESTROY, so records
  // are looked up afresh after every message.
  const WindowKind kind = record->kind;
  if (kind == WindowKind::Frame) {
    const HWND client = record->client;
    if (WindowRecord* clientRecord = LookUpWindow(client);
        clientRecord && !clientRecord->destroying) {
      clientRecord->destroying = true;
      Send(client, WM_DESTROY, 0, 0);
      if (layer.pointerTarget == client) layer.pointerTarget = 0;
      StopTimersOf(client);
      layer.watches.erase(client);
      layer.windows.erase(client);
    }
  } else {
    Send(hwnd, WM_DESTROY, 0, 0);
    if (WindowRecord* again = LookUpWindow(hwnd); again && kind == WindowKind::Client) {
      if (WindowRecord* frame = LookUpWindow(again->frame)) frame->client = 0;
      WidgetDeleter{}(again->widget.data());
    }
  }
  if (layer.pointerTarget == hwnd) layer.pointerTarget = 0;
  layer.watches.erase(hwnd);
  // Erasing the record deletes the widgets it owns.
  StopTimersOf(hwnd);
  if (WindowRecord* again = LookUpWindow(hwnd)) {
    OwnedWidget widget = std::move(again->topLevel);
    layer.windows.erase(hwnd);
    widget.reset();
  }
  return TRUE;
}

MRESULT WinDefWindowProc(HWND hwnd, ULONG msg, MPARAM, MPARAM) {
  switch (msg) {
    case WM_CLOSE: WinPostMsg(hwnd, WM_QUIT, 0, 0); return 0;
    case WM_ERASEBACKGROUND: return FALSE;
    default: return 0;
  }
}

HWND WinQueryWindow(HWND hwnd, LONG code) {
  const WindowRecord* record = LookUpWindow(hwnd);
  if (!record) return 0;
  switch (code) {
    case QW_PARENT: return record->kind == WindowKind::Client ? record->frame : HWND_DESKTOP;
    case QW_OWNER: return record->owner;
    default: return 0;
  }
}

BOOL WinSetWindowText(HWND hwnd, PCSZ text) {
  WindowRecord* record = LookUpWindow(hwnd);
  if (!record || !record->widget) return FALSE;
  record->text = text ? text : "";
  record->widget->setWindowTitle(ShownTitle(record->text));
  return TRUE;
}

LONG WinQueryWindowText(HWND hwnd, LONG length, PSZ buffer) {
  const WindowRecord* record = LookUpWindow(hwnd);
  if (!record || !buffer || length <= 0) return 0;
  // The length includes the closing zero: with 5, "Window" is cut to "Wind" and 4 is returned. The
  // check above keeps length - 1 from going below 0.
  std::string_view kept =
      std::string_view(record->text).substr(0, static_cast<std::size_t>(length) - 1);
  // In UTF-8 a text cut short ends with a whole character.
  if (TheLayer().queueCodePage == pm::kCodePageUtf8 && kept.size() < record->text.size())
    kept = pm::WithoutCutSequence(kept);
  const std::size_t count = kept.size();
  std::memcpy(buffer, record->text.data(), count);
  buffer[count] = '\0';
  return static_cast<LONG>(count);
}
