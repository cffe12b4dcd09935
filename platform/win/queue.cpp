// SPDX-License-Identifier: MIT
// The anchor block, the one message queue of the layer and its nested modal
// loops. Posted messages and Qt's input interleave in order: WinGetMsg lets
// Qt process its events only while the queue is empty.
#include <QEventLoop>

#include <unistd.h>

#include <clocale>
#include <cstddef>
#include <new>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "platform/gpi/internal.h"
#include "platform/helpers/codepage.h"
#include "platform/helpers/never_destroyed.h"
#include "platform/win/layer.h"
#include "platform/win/session_bus.h"

namespace pm::win {

namespace {

// Qt keeps argc and argv for the life of the application; unless the
// program hands over its command line, its name is the only argument.
int applicationArgc = 1;
char applicationName[] = "tavolux";
char* applicationArgv[] = {applicationName, nullptr};

constexpr HAB kAnchorBlock = 1;
// The one queue; HMQ_CURRENT names it too.
constexpr HMQ kMessageQueue = HMQ_CURRENT;

void DeferredDeletes() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

// The graphics half keeps its records to the end of the program: a paint
// surface gives back its pels and the fonts of its presentation space.
void ReleasePaintSurface(const PaintSurface& surface) {
  GpiSetBitmap(surface.hps, 0);
  GpiDeleteBitmap(surface.bitmap);
  if (pm::PresentationSpace* ps = pm::LookUpPS(surface.hps)) {
    const HDC dc = ps->dc;
    *ps = pm::PresentationSpace{};
    ps->dc = dc;
  }
}

// While the application is made: Qt's messages are held back, and a fatal
// one (a window system that answered the probe but not the application)
// ends the process with one line and status 1 instead of an abort. Held
// messages go on to the handler before once the application stands.
class ApplicationStartMessages {
 public:
  ApplicationStartMessages() { previous_ = qInstallMessageHandler(Hold); }
  ~ApplicationStartMessages() {
    qInstallMessageHandler(previous_);
    for (const auto& [type, text] : held_) {
      if (previous_ != nullptr) {
        previous_(type, QMessageLogContext(), text);
      } else {
        const QByteArray line = text.toUtf8() + '\n';
        [[maybe_unused]] const ssize_t written = write(STDERR_FILENO, line.data(), line.size());
      }
    }
    held_.clear();
  }
  ApplicationStartMessages(const ApplicationStartMessages&) = delete;
  ApplicationStartMessages& operator=(const ApplicationStartMessages&) = delete;

 private:
  static void Hold(QtMsgType type, const QMessageLogContext&, const QString& text) {
    if (type != QtFatalMsg) {
      if (held_.size() < kMostHeld) held_.emplace_back(type, text);
      return;
    }
    const QByteArray first = text.section(QLatin1Char('\n'), 0, 0).left(200).toUtf8();
    const std::string line =
        std::string(applicationName) + ": cannot open the display (" + first.toStdString() + ")\n";
    [[maybe_unused]] const ssize_t written = write(STDERR_FILENO, line.data(), line.size());
    _exit(1);
  }
  static constexpr std::size_t kMostHeld = 64;
  static inline QtMessageHandler previous_ = nullptr;
  static inline std::vector<std::pair<QtMsgType, QString>> held_;
};

}  // namespace

// The layer is never destroyed by a static destructor: WinTerminate takes its
// Qt objects down while the application still exists. A process that ends
// without it, as Qt ends one whose display connection is lost, leaves them
// to the system rather than deleting widgets after Qt's own globals.
Layer& TheLayer() {
  static NeverDestroyed<Layer> layer;
  return layer.Get();
}

MRESULT Send(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  const WindowRecord* record = LookUpWindow(hwnd);
  if (!record || !record->proc) return 0;
  return record->proc(hwnd, msg, mp1, mp2);
}

bool RunModalLoop(QWidget* modal, const std::function<bool()>& finished) {
  Layer& layer = TheLayer();
  layer.modalStack.emplace_back(modal);
  QCoreApplication::processEvents(QEventLoop::AllEvents);
  if (layer.observer) layer.observer->ModalLoopStarted(modal);
  bool quit = false;
  while (!finished()) {
    if (!layer.queue.empty()) {
      const QMSG qmsg = layer.queue.front();
      if (qmsg.msg == WM_QUIT) {
        quit = true;
        break;
      }
      layer.queue.pop_front();
      WinDispatchMsg(kAnchorBlock, &qmsg);
      continue;
    }
    QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
  }
  layer.modalStack.pop_back();
  return !quit;
}

}  // namespace pm::win

using namespace pm::win;

void SetLayerObserver(LayerObserver* observer) { TheLayer().observer = observer; }

HAB WinInitialize(ULONG) {
  Layer& layer = TheLayer();
  if (layer.initialised) return kAnchorBlock;
  if (!QApplication::instance()) {
    LetBrokenPipesFail();
    // The connection of the look is kept for the clients' own windows, or
    // let go once the application has its own.
    std::shared_ptr<void> probeConnection;
    layer.startProblem = WindowSystemProblem(&probeConnection);
    if (!layer.startProblem.empty()) return 0;
    // The probe's connection is X's where the platform is xcb.
    if (probeConnection) FindSessionBus(static_cast<xcb_connection_t*>(probeConnection.get()));
    // The locale is the one the application sets as it starts, set before
    // the second thread can read it.
    std::setlocale(LC_ALL, "");
    const std::jthread fonts = PrepareFontsAside();
    const ApplicationStartMessages messages;
    // Every pel a block of whole screen pixels: the screen's scale factor
    // (from Xft.dpi) is rounded to a whole number, never drawn at 1.5.
    QGuiApplication::setHighDpiScaleFactorRoundingPolicy(
        Qt::HighDpiScaleFactorRoundingPolicy::Round);
    // The menu bar stays in the frame, where the frame's size counts it,
    // and is never handed to a desktop's global menu: nor is the session
    // bus asked for one.
    QCoreApplication::setAttribute(Qt::AA_DontUseNativeMenuBar);
    if (layer.argc != nullptr)
      layer.application = std::make_unique<QApplication>(*layer.argc, layer.argv);
    else
      layer.application = std::make_unique<QApplication>(applicationArgc, applicationArgv);
    layer.applicationAside = PrepareApplicationAside();
    layer.ownConnection = MakeOwnConnection(std::move(probeConnection));
  }
  InstallAccessibleFactory();
  layer.initialised = true;
  WatchScreens();
  return kAnchorBlock;
}

BOOL WinTerminate(HAB) {
  Layer& layer = TheLayer();
  if (!layer.initialised) return FALSE;
  // Windows the program left behind go before the application does.
  while (!layer.windows.empty()) {
    const HWND first = layer.windows.begin()->first;
    const WindowRecord& record = layer.windows.begin()->second;
    const HWND top = record.kind == WindowKind::Client && record.frame ? record.frame : first;
    WinDestroyWindow(top);
    if (layer.windows.count(first)) layer.windows.erase(first);
  }
  DeferredDeletes();
  for (const PaintSurface& surface : layer.spareSurfaces) ReleasePaintSurface(surface);
  for (const OpenPaint& paint : layer.openPaints) ReleasePaintSurface(paint.surface);
  // Pointers and images are released while the application still exists.
  std::unique_ptr<QApplication> application = std::move(layer.application);
  LayerObserver* observer = layer.observer;
  layer = Layer{};
  layer.observer = observer;
  application.reset();
  return TRUE;
}

HMQ WinCreateMsgQueue(HAB, LONG) { return TheLayer().initialised ? kMessageQueue : 0; }

BOOL WinSetCp(HMQ hmq, ULONG codePage) {
  if (hmq != kMessageQueue || !pm::IsKnownCodePage(codePage)) return FALSE;
  TheLayer().queueCodePage = codePage;
  return TRUE;
}

ULONG WinQueryCp(HMQ hmq) { return hmq == kMessageQueue ? TheLayer().queueCodePage : 0; }

BOOL WinDestroyMsgQueue(HMQ hmq) {
  if (hmq != kMessageQueue) return FALSE;
  TheLayer().queue.clear();
  return TRUE;
}

BOOL WinPostMsg(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  Layer& layer = TheLayer();
  if (hwnd && !LookUpWindow(hwnd)) return FALSE;
  QMSG qmsg{};
  qmsg.hwnd = hwnd;
  qmsg.msg = msg;
  qmsg.mp1 = mp1;
  qmsg.mp2 = mp2;
  // The pointer as the last mouse event left it; only a post before any
  // mouse event asks the window system where it is.
  if (!layer.pointerPosition) layer.pointerPosition = QCursor::pos();
  qmsg.ptl = POINTL{layer.pointerPosition->x(), layer.pointerPosition->y()};
  layer.queue.push_back(qmsg);
  return TRUE;
}

BOOL WinGetMsg(HAB, QMSG* qmsg, HWND, ULONG, ULONG) {
  Layer& layer = TheLayer();
  while (layer.queue.empty()) {
    DeferredDeletes();
    if (!layer.queue.empty()) break;
    QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
  }
  *qmsg = layer.queue.front();
  layer.queue.pop_front();
  return qmsg->msg == WM_QUIT ? FALSE : TRUE;
}

MRESULT WinDispatchMsg(HAB, const QMSG* qmsg) {
  if (!qmsg) return 0;
  return Send(qmsg->hwnd, qmsg->msg, qmsg->mp1, qmsg->mp2);
}

MRESULT WinSendMsg(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  return Send(hwnd, msg, mp1, mp2);
}
