// SPDX-License-Identifier: MIT
// The hooks of window_hooks.h, on the layer's records and its observer.
#include "tests/support/window/window_hooks.h"

#include <QAction>
#include <QBackingStore>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QMainWindow>
#include <QMenuBar>
#include <QPixmap>

#include <map>

#include "platform/win/dialog_metrics.h"
#include "platform/win/layer.h"

using namespace pm::win;

namespace {

// Gives the widget only when the handle's record is of one of the listed kinds, so the lookups
// built on it turn down handles of another sort. An unknown handle gives null.
QWidget* WidgetOfKind(HWND hwnd, std::initializer_list<WindowKind> kinds) {
  const WindowRecord* record = LookUpWindow(hwnd);
  if (!record) return nullptr;
  for (const WindowKind kind : kinds)
    if (record->kind == kind) return record->widget.data();
  return nullptr;
}

// Runs the pending modal action and counts the paints of each client. A
// client's count goes when its widget does, so a handle given out again
// after WinTerminate starts from 0.
class HookObserver final : public LayerObserver {
 public:
  void ModalLoopStarted(QWidget* modal) override {
    if (!modalStartAction_) return;
    // The action leaves the member before it runs, so it runs once and may itself set an action
    // for a loop nested inside it. Clearing the member after the call would drop that new one.
    auto action = std::move(modalStartAction_);
    // A moved-from std::function is left in an unspecified state, so it is emptied by hand.
    modalStartAction_ = nullptr;
    action(modal);
  }

  void ClientPainting(HWND client) override {
    // added is true on the client's first paint alone, when the count goes from 0 to 1. Later
    // paints stop after counting, so the destroyed signal is connected once per widget.
    auto [count, added] = paintCounts_.try_emplace(client, 0);
    ++count->second;
    if (!added) return;
    if (QWidget* widget = ClientWidgetForTesting(client))
      QObject::connect(widget, &QObject::destroyed, [this, client] { paintCounts_.erase(client); });
  }

  void ClientShown(HWND client, const RECTL* rects, int count) override {
    std::vector<RECTL>& shown = shownRects_[client];
    shown.insert(shown.end(), rects, rects + count);
  }

  std::vector<RECTL> TakeShown(HWND client) {
    // For a client with nothing shown, the index makes an empty list, which the erase takes away
    // again.
    std::vector<RECTL> shown = std::move(shownRects_[client]);
    shownRects_.erase(client);
    return shown;
  }

  void SetModalStartAction(std::function<void(QWidget*)> action) {
    modalStartAction_ = std::move(action);
  }

  int PaintCount(HWND client) const {
    // The lookup must not insert: an entry made here would make the first paint look like a later
    // one, and the count would then outlive its widget.
    const auto found = paintCounts_.find(client);
    return found == paintCounts_.end() ? 0 : found->second;
  }

 private:
  std::function<void(QWidget*)> modalStartAction_;
  std::map<HWND, int> paintCounts_;
  std::map<HWND, std::vector<RECTL>> shownRects_;
};

// Installed before main, so that the counts cover every paint.
HookObserver& Hooks() {
  // Built on the first call, so the observer exists when the constant below is initialised.
  static HookObserver observer;
  return observer;
}
const bool hooksInstalled = [] {
  SetLayerObserver(&Hooks());
  return true;
}();

}  // namespace

QWidget* FrameWidgetForTesting(HWND frame) {
  return WidgetOfKind(frame, {WindowKind::Frame, WindowKind::Dialog});
}

QWidget* ClientWidgetForTesting(HWND client) { return WidgetOfKind(client, {WindowKind::Client}); }

QWidget* WidgetForTesting(HWND hwnd) {
  return WidgetOfKind(hwnd, {WindowKind::Frame, WindowKind::Client, WindowKind::Dialog});
}

HWND FrameOfClientForTesting(HWND client) {
  const WindowRecord* record = LookUpWindow(client);
  return record && record->kind == WindowKind::Client ? record->frame : 0;
}

HWND ClientOfFrameForTesting(HWND frame) {
  const WindowRecord* record = LookUpWindow(frame);
  return record && record->kind == WindowKind::Frame ? record->client : 0;
}

std::vector<HWND> FrameWindowsForTesting() {
  std::vector<HWND> frames;
  for (const auto& [hwnd, record] : TheLayer().windows)
    if (record.kind == WindowKind::Frame) frames.push_back(hwnd);
  return frames;
}

QAction* MenuActionForTesting(HWND frame, SHORT id) {
  auto* window = qobject_cast<QMainWindow*>(FrameWidgetForTesting(frame));
  // menuWidget gives null for a window without a menu, where menuBar would create one.
  if (!window || !window->menuWidget()) return nullptr;
  // The search is recursive, so it reaches the actions of submenus. An action without data is
  // passed over first, since its toInt would give 0 and match an id of 0.
  for (QAction* action : window->menuWidget()->findChildren<QAction*>())
    if (!action->menu() && action->data().isValid() && action->data().toInt() == id) return action;
  return nullptr;
}

int LivePointerCountForTesting() { return static_cast<int>(TheLayer().pointers.size()); }

HPOINTER CurrentPointerForTesting() { return TheLayer().currentPointer; }

QWidget* ActiveModalForTesting() {
  const auto& stack = TheLayer().modalStack;
  return stack.empty() ? nullptr : stack.back().data();
}

void WhenModalLoopStartsForTesting(std::function<void(QWidget*)> action) {
  Hooks().SetModalStartAction(std::move(action));
}

bool ChooseFileForTesting(QWidget* fileDialog, const QString& name) {
  auto* dialog = qobject_cast<QFileDialog*>(fileDialog);
  if (!dialog) return false;
  // These are the object names Qt's own file dialog gives its children. When either is absent the
  // call fails before anything is typed.
  auto* field = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
  auto* buttons = dialog->findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"));
  if (!field || !buttons) return false;
  field->setText(name);
  QPushButton* open =
      buttons->button(dialog->acceptMode() == QFileDialog::AcceptOpen ? QDialogButtonBox::Open
                                                                      : QDialogButtonBox::Save);
  if (!open) return false;
  open->click();
  return true;
}

void ProcessQueueForTesting() {
  Layer& layer = TheLayer();
  // Pending Qt events run first, since handling them can put messages in the queue.
  QCoreApplication::processEvents(QEventLoop::AllEvents);
  while (!layer.queue.empty() && layer.queue.front().msg != WM_QUIT) {
    // The message is copied and popped before the dispatch, because its handler may post to or
    // drain the same queue. A handler that posts a new message each time keeps this loop going.
    const QMSG qmsg = layer.queue.front();
    layer.queue.pop_front();
    WinDispatchMsg(1, &qmsg);
    QCoreApplication::processEvents(QEventLoop::AllEvents);
  }
}

std::vector<QMSG> QueuedMessagesForTesting() {
  const auto& queue = TheLayer().queue;
  return {queue.begin(), queue.end()};
}

void ClearQueueForTesting() { TheLayer().queue.clear(); }

QImage ClientImageForTesting(HWND client) {
  QWidget* widget = ClientWidgetForTesting(client);
  if (!widget) return {};
  return widget->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

int PaintCountForTesting(HWND client) {
  (void)hooksInstalled;
  return Hooks().PaintCount(client);
}

HMODULE ResourceModuleForTesting(const ResourceSet& resources) {
  auto& modules = TheLayer().modules;
  modules.push_back(&resources);
  // The handle is the position counted from 1: the first set in an empty list gets 1. So 0 is
  // never given out and keeps meaning the program's own resources.
  return modules.size();
}

int DialogCharWidthForTesting() { return DialogCharSize().width(); }
int DialogCharHeightForTesting() { return DialogCharSize().height(); }

void FreezeClockForTesting() {
  LayerClock& clock = TheLayer().clock;
  // A second call keeps the first readings, so time already held does not jump.
  if (clock.frozen) return;
  clock.frozenSteady = std::chrono::steady_clock::now();
  clock.frozenWall = std::chrono::system_clock::now();
  clock.frozen = true;
}

void AdvanceClockForTesting(ULONG milliseconds) {
  // The clock moves before the timers are looked at, so they are judged by the new time. Advances
  // add up: 100 and then 50 leave it 150 ms further on.
  TheLayer().clock.advanced += std::chrono::milliseconds(milliseconds);
  PostTimersDue();
}

int RunningTimerCountForTesting() { return static_cast<int>(TheLayer().timers.size()); }

// Reads what earlier paints left in the backing store and causes no paint itself, unlike
// ClientImageForTesting, which renders the widget anew.
QImage ShownImageForTesting(HWND client) {
  QWidget* widget = ClientWidgetForTesting(client);
  if (widget == nullptr || widget->backingStore() == nullptr) return {};
  QPaintDevice* device = widget->backingStore()->paintDevice();
  // The cast below holds only when the paint device is a QImage, so a store of another kind gives
  // a null image.
  if (device == nullptr || device->devType() != QInternal::Image) return {};
  const auto& store = static_cast<const QImage&>(*device);
  // The store covers the whole top-level window, so the client's corner is mapped into it. A
  // client 20 pixels below the window's top is copied from y 20 on.
  const QRect area(widget->mapTo(widget->window(), QPoint(0, 0)), widget->size());
  return store.copy(area).convertToFormat(QImage::Format_RGB32);
}

std::vector<RECTL> TakeShownRectsForTesting(HWND client) { return Hooks().TakeShown(client); }
