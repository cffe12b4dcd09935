// SPDX-License-Identifier: MIT
// The records of the window services: the application, the one message
// queue, the window table, the classes, the pointers and the nested modal
// loops. Shared by the files of platform/win only.
#pragma once

#include <QApplication>
#include <QCursor>
#include <QFileSystemWatcher>
#include <QImage>
#include <QPointer>
#include <QRegion>
#include <QTimer>
#include <QWidget>

#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <memory>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include "platform/pm_gpi.h"
#include "platform/pm_win.h"
#include "platform/resources.h"
#include "platform/win/accessible_client.h"
#include "platform/win/observer.h"
#include "platform/win/overlay_pels.h"
#include "platform/win/own_window.h"
#include "platform/win/shown_frame.h"

namespace pm::win {

enum class WindowKind { Frame, Client, Dialog };

// The largest inside of a frame, each way: its client is painted through a
// bitmap of the update rectangle, so a frame may be no larger than the
// largest bitmap the graphics half makes, whatever size the program asks.
inline constexpr int kMaxFrameSide = 8192;
// The smallest client a frame keeps, each way, below its menu bar.
inline constexpr int kMinClientSide = 32;

// Deletes a top-level widget at once, or later when it is inside one of its
// own event handlers (a window procedure may destroy its window while Qt is
// still delivering the event that led there).
struct WidgetDeleter {
  void operator()(QWidget* widget) const;
};
using OwnedWidget = std::unique_ptr<QWidget, WidgetDeleter>;

struct WindowRecord {
  WindowKind kind = WindowKind::Client;
  PFNWP proc = nullptr;
  QPointer<QWidget> widget;
  OwnedWidget topLevel;  // frames and dialogs own their Qt window
  HWND frame = 0;        // a client's frame
  HWND client = 0;       // a frame's client
  HWND owner = 0;        // a dialog's owner
  std::string text;      // window text, code page 850 bytes
  // Set by WinDestroyWindow before it sends WM_DESTROY: a window hears that
  // once, and a nested destroy of it leaves the rest to the first call.
  bool destroying = false;
  // A client: the pointer WinSetPointer last put on its widget, 0 while the
  // system's pointer shows there.
  HPOINTER shownPointer = 0;
  // A client whose frame has WS_SYNCPAINT: an invalidation paints it at once.
  bool syncPaint = false;
  // A client: what its last paint at once left in the window's store, when
  // that paint was one colour with a stretch over it.
  std::optional<ShownFrame> shownFrame;
  // A client: the overlay asked for, and what of it the store shows now (in
  // the store's pels; none when no overlay is drawn there).
  OVERLAY overlay;
  OverlayShape overlayShown;
  // The overlay Qt's paints of the client were last asked to show, in the
  // client's pels (top-left origin): where the store takes no pels at once,
  // the change from it is painted by Qt.
  OverlayShape overlayAsked;
  // A client painted at once: its own X window over its part of the frame,
  // once made.
  OwnWindowPtr ownWindow;
  // A client: what it reads as on the accessibility bus, once the program
  // has said (WinSetAccessibleText, WinSetAccessibleParts).
  std::shared_ptr<AccessibleContent> accessible;
  // Dialog boxes: set by WinDismissDlg.
  bool dismissed = false;
  ULONG result = 0;
};

// A paint presentation space with its 24-bit bitmap and the Qt image it is
// shown through. Reused from paint to paint so the buffers stay allocated.
struct PaintSurface {
  HPS hps = 0;
  HBITMAP bitmap = 0;
  QImage image;
};

// An open paint: the client, the update rectangle and the surface in use.
struct OpenPaint {
  HWND client = 0;
  RECTL rect{};
  PaintSurface surface;
  bool erase = false;              // the client asked the layer to erase (white)
  bool painted = false;            // WinEndPaint has put the surface on the screen
  bool outsidePaintEvent = false;  // begun outside Qt's paint event
  // Painted at once on an invalidation: WinEndPaint writes the pels that
  // differ from what the window shows straight into its backing store and
  // puts those on the screen.
  bool direct = false;
  // Painted at once where the store takes pels only inside Qt's own paint
  // (Wayland): WinEndPaint asks Qt to repaint the part that changed before
  // it returns, and Qt's paint event puts the paint's pels there.
  bool throughQt = false;
};

struct PaintPels;

// The paint WinEndPaint is showing through Qt's repaint now: Qt's paint
// event of the widget puts its pels (its area in the widget's pels) and
// adds what it wrote.
struct HeldPaint {
  const QWidget* widget = nullptr;
  const PaintPels* paint = nullptr;
  QRect area;
  QImage* spare = nullptr;  // the paint surface's image, where Qt's painter needs one
  QRegion written;
};

// A timer of WinStartTimer. The Qt timer wakes the loop; the layer's clock
// says when the timer is due, so tests can run it with a frozen clock.
struct TimerRecord {
  ULONG timeout = 0;
  std::chrono::milliseconds due{0};  // on the layer's clock
  std::unique_ptr<QTimer> waker;
};
using TimerKey = std::pair<HWND, ULONG>;  // window, timer id

// The seconds TAVOLUX_TEST_CLOCK_SHIFT names (an integer, at most a day
// either way), or 0.
std::chrono::seconds WallShiftForTesting();

// The clock of WinGetCurrentTime and DosGetDateTime: the system's clocks,
// or, once tests freeze it, the readings of that moment, moved on only by
// the tests.
struct LayerClock {
  std::chrono::steady_clock::time_point start = std::chrono::steady_clock::now();
  bool frozen = false;
  std::chrono::steady_clock::time_point frozenSteady{};
  std::chrono::system_clock::time_point frozenWall{};
  std::chrono::milliseconds advanced{0};
  // Whole seconds added to the time of day, so that the real program's
  // tests of a talk that ends at a time of day need not wait for the wall
  // clock's next minute: TAVOLUX_TEST_CLOCK_SHIFT, 0 when it is not set.
  std::chrono::seconds wallShift = WallShiftForTesting();
};

// What a watched file was when last seen: its identity, size and times.
// The modification time can be set back (cp -p, touch -d), so a save of the
// same length could keep it; the status change time no call can set, and
// every write or change of the times moves it.
struct FileStamp {
  bool exists = false;
  std::uint64_t device = 0;
  std::uint64_t inode = 0;
  std::int64_t size = 0;
  std::int64_t seconds = 0;
  std::int64_t nanoseconds = 0;
  std::int64_t changeSeconds = 0;
  std::int64_t changeNanoseconds = 0;
  bool operator==(const FileStamp&) const = default;
};

// The stamp of the file path names now (exists false when there is none).
FileStamp StampOf(const std::string& path);

// A file a window watches (WinWatchFile).
struct FileWatch {
  std::string path;
  std::string folder;  // the folder that holds path
  ULONG msg = 0;
  FileStamp seen;      // as last told (or when the watch began)
  FileStamp settling;  // as last looked at while it settles
  FileStamp watched;   // the file the watcher follows, by identity
  bool lost = false;   // the folder is gone; looked for until it is back
  std::unique_ptr<QFileSystemWatcher> watcher;
  std::unique_ptr<QTimer> settle;     // single shot: the file stayed the same
  std::unique_ptr<QTimer> lookAgain;  // while lost: is the folder back?
};

// Work of the start on a second thread while the first goes on. The fonts
// of the device: while the application connects to the window system; the
// thread is joined before WinInitialize returns, so nothing else uses the
// fonts meanwhile. What the first window waits for from Qt once the
// application stands: its font database, and on X the session bus that the
// accessibility bridge asks for as a window is shown; Qt guards both
// against use from another thread. Where no thread can be started, the
// fonts are readied at once and Qt is left to make the rest on first use.
std::jthread PrepareFontsAside();
std::jthread PrepareApplicationAside();

struct Layer {
  std::unique_ptr<QApplication> application;  // null when the host made its own
  // What the first window waits for from Qt, made meanwhile on a thread
  // of its own (PrepareApplicationAside); joined before the application goes.
  std::jthread applicationAside;
  bool initialised = false;
  const ResourceSet* programResources = nullptr;  // resource set 0, handed over by the program
  std::deque<QMSG> queue;
  std::map<std::string, PFNWP> classes;
  std::map<HWND, WindowRecord> windows;
  HWND nextWindow = 0x100;
  std::map<HPOINTER, QCursor> pointers;
  HPOINTER nextPointer = 0x100;
  HPOINTER currentPointer = 0;
  HWND pointerTarget = 0;  // the client handling WM_MOUSEMOVE
  // Where the pointer was at the last mouse event of a client, in Qt's
  // screen coordinates; posted messages carry it, so no message asks the
  // window system. Unknown until the first event or post.
  std::optional<QPoint> pointerPosition;
  std::vector<QPointer<QWidget>> modalStack;
  LayerObserver* observer = nullptr;  // kept across WinTerminate
  std::vector<const ResourceSet*> modules;
  std::vector<PaintSurface> spareSurfaces;
  // The frame's pels under an overlay as it is drawn, kept for the next.
  std::vector<std::uint32_t> overlayFrame;
  // The spotlight's soft edge, kept while its radius stays.
  EdgeTable overlayEdges;
  std::vector<OpenPaint> openPaints;
  HeldPaint* heldPaint = nullptr;  // while Qt repaints a paint at once
  HDC paintDC = 0;
  int handlerDepth = 0;  // Qt event handlers of layer widgets now running
  std::map<TimerKey, TimerRecord> timers;
  LayerClock clock;
  // The program's command line for the application (WinSetArguments); the
  // program name alone when it gave none.
  std::map<HWND, FileWatch> watches;
  HWND presentingFrame = 0;    // the frame shown on a whole screen, if any
  bool pointerHidden = false;  // WinShowPointer hid the pointer
  // The queue's code page (WinSetCp): window texts and message boxes are
  // decoded by it.
  ULONG queueCodePage = 850;
  int* argc = nullptr;
  char** argv = nullptr;
  // Why the last WinInitialize found no window system (empty when it found
  // one): what WinQueryWindowSystemProblem tells until the next attempt,
  // though a look made afterwards might no longer see it.
  std::string startProblem;
  // The connection the clients' own windows are drawn through: the start's
  // look at the X display, kept. None on other platforms, or where the
  // application was made by the host.
  std::shared_ptr<OwnConnection> ownConnection;
  // The context of the connections that watch the screens; they end with it.
  std::unique_ptr<QObject> screenWatch;
};

Layer& TheLayer();

// Watches the screens from now on: every frame's client is posted
// WM_SCREENCHANGE when one comes, goes or changes.
void WatchScreens();

// Empty when the application can be made on the window system its command
// line and environment name, else why not (connections are tried). With
// hold, an X connection that answered stays open until hold lets it go, so
// that a server which resets when its last client leaves (a bare Xvfb) does
// not reset between the look and the application's own connection.
std::string WindowSystemProblem(std::shared_ptr<void>* hold = nullptr);

// Makes a write to a lost display server fail with EPIPE instead of ending
// the process by SIGPIPE; set once, as the layer starts.
void LetBrokenPipesFail();

WindowRecord* LookUpWindow(HWND hwnd);
// Resource set 0 is the one the program handed over (null before that);
// others are the modules added to the layer.
const ResourceSet* ResourcesOf(HMODULE module);

// Stops every timer of the window (it is being destroyed).
void StopTimersOf(HWND hwnd);
// Posts WM_TIMER for every timer due by the clock (once each) and sets its
// next due time.
void PostTimersDue();

// Calls the window procedure of hwnd at once; 0 for an unknown window.
MRESULT Send(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);

// A nested modal loop: dispatches the queue and lets Qt process its events
// until finished() holds. Returns false when it met a WM_QUIT, which it
// leaves at the front of the queue for the outer loop.
bool RunModalLoop(QWidget* modal, const std::function<bool()>& finished);

// The owner's top-level widget (the frame of a client, or the window itself).
QWidget* TopLevelOf(HWND owner);

// Shows a top-level window in front, with the keyboard: asked of the window
// system by the layer itself, as no window manager may be there to give it
// (an X server without one leaves the keyboard where it was).
void ShowActive(QWidget& window);

// Whether the program runs on a Wayland compositor, which places the
// windows itself.
bool OnWayland();
// Whether the window system keeps a full-screen window above every other
// window, even one it owns (Weston); asked once.
bool FullScreenStaysAbove();
// Whether the X window manager lists the atom (a state, a property) among
// those it supports; false without one, and off X.
bool WindowManagerSupports(const char* atomName);
// Whether an X window manager names its window on the root (EWMH).
bool WindowManagerRunning();
// Hides a top-level window and, on X, waits (a bounded while) until the
// window manager has let it go, so that it can be shown afresh: a manager
// reads a window's state and place only as it is mapped.
void Withdraw(QWidget& window);
// Whether the X window manager takes a window's place and state only as it
// maps it, and has no layer of windows kept above the others (i3): there a
// window is withdrawn before it is shown again elsewhere or otherwise.
bool ManagerPlacesAtMapOnly();
// New flags for a top-level window: Qt hides a shown window to change
// them; where the manager places windows only at their mapping, it is
// withdrawn first as above. The caller shows it again.
void SetTopLevelFlags(QWidget& window, Qt::WindowFlags flags);

// A message box's text as the box shows it, small enough for any screen:
// each long quoted text and line cut in the middle, an ellipsis in their
// place, and at most 8 lines.
QString ShownMessageText(const QString& text);

// Text of code page 850 as a QString.
QString FromCp850(const char* text);
// Text in the queue's code page as a QString.
QString FromQueueText(const char* text);

// The most characters of a window text that a title bar shows: a longer
// text is cut there and ends in "...". The window keeps the whole text; a
// title of megabytes would exceed what the display server takes at once.
inline constexpr std::size_t kMaxShownTitle = 1000;
// A window text in the queue's code page as its title bar shows it: bounded as
// above, control characters shown as blanks, and Qt's "[*]" placeholder
// shown as written.
QString ShownTitle(std::string_view text);

// The program's coordinates: y runs up from the bottom of the widget.
inline LONG FlipY(const QWidget& widget, int qtY) { return widget.height() - 1 - qtY; }

// The icon of a template as a Qt image, 32 by 32, with alpha: black, white,
// transparent, and inverting pels shown black.
QImage IconImage(const PointerTemplate& icon);
// White where the icon inverts the screen, transparent elsewhere: drawn
// with the difference composition it inverts what lies below.
QImage IconInvertingMask(const PointerTemplate& icon);

}  // namespace pm::win
