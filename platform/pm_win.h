// SPDX-License-Identifier: MIT
// The window half of the Presentation Manager layer (Win*): windows and
// messages, the queue, timers, painting, pointers, dialogs, the file dialog,
// keys and the layer's own window-system services. Only the shell and the
// window half itself include it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/pm_types.h"

struct ResourceSet;  // platform/resources.h

// ---------------------------------------------------------------------------
// Message parameters
// ---------------------------------------------------------------------------
// Message parameters and replies are wide enough for a pointer.
using MPARAM = std::uintptr_t;
using MRESULT = std::uintptr_t;

constexpr MPARAM MPFROMLONG(ULONG l) { return static_cast<MPARAM>(l); }
constexpr MPARAM MPFROMSHORT(USHORT s) { return static_cast<MPARAM>(s); }
constexpr MPARAM MPFROM2SHORT(USHORT lo, USHORT hi) {
  return static_cast<MPARAM>(static_cast<ULONG>(lo) | static_cast<ULONG>(hi) << 16);
}
constexpr USHORT SHORT1FROMMP(MPARAM mp) { return static_cast<USHORT>(mp & 0xFFFF); }
constexpr USHORT SHORT2FROMMP(MPARAM mp) { return static_cast<USHORT>((mp >> 16) & 0xFFFF); }
constexpr ULONG LONGFROMMP(MPARAM mp) { return static_cast<ULONG>(mp); }
constexpr MRESULT MRFROMLONG(ULONG l) { return static_cast<MRESULT>(l); }
constexpr ULONG LONGFROMMR(MRESULT mr) { return static_cast<ULONG>(mr); }

// ---------------------------------------------------------------------------
// Windows and messages
// ---------------------------------------------------------------------------
inline constexpr HWND HWND_DESKTOP = 1;
inline constexpr HWND HWND_TOP = 3;

using PFNWP = MRESULT (*)(HWND, ULONG, MPARAM, MPARAM);

struct QMSG {
  HWND hwnd;
  ULONG msg;
  MPARAM mp1;
  MPARAM mp2;
  ULONG time;
  POINTL ptl;
  ULONG reserved;
};

inline constexpr ULONG WM_NULL = 0x0000;
inline constexpr ULONG WM_CREATE = 0x0001;
inline constexpr ULONG WM_DESTROY = 0x0002;
inline constexpr ULONG WM_SIZE = 0x0007;
inline constexpr ULONG WM_COMMAND = 0x0020;
inline constexpr ULONG WM_PAINT = 0x0023;
inline constexpr ULONG WM_CLOSE = 0x0029;
inline constexpr ULONG WM_QUIT = 0x002A;
inline constexpr ULONG WM_CONTROL = 0x0030;
inline constexpr ULONG WM_INITDLG = 0x003B;
inline constexpr ULONG WM_ERASEBACKGROUND = 0x004F;
inline constexpr ULONG WM_MOUSEMOVE = 0x0070;
inline constexpr ULONG WM_BUTTON1DOWN = 0x0071;
inline constexpr ULONG WM_BUTTON1UP = 0x0072;
inline constexpr ULONG WM_BUTTON1DBLCLK = 0x0073;
inline constexpr ULONG WM_BUTTON2DOWN = 0x0074;
inline constexpr ULONG WM_BUTTON2UP = 0x0075;
inline constexpr ULONG WM_BUTTON2DBLCLK = 0x0076;
inline constexpr ULONG WM_CHAR = 0x007A;
// The mouse wheel over a client, one message a notch: mp1 the pointer's
// position, SHORT2FROMMP(mp2) SB_LINEUP (away from the user) or SB_LINEDOWN.
inline constexpr ULONG WM_VSCROLL = 0x0031;
inline constexpr USHORT SB_LINEUP = 1;
inline constexpr USHORT SB_LINEDOWN = 2;
inline constexpr ULONG WM_USER = 0x1000;

BOOL WinRegisterClass(HAB hab, PCSZ className, PFNWP windowProc, ULONG classStyle,
                      ULONG windowWords);
// Creates a frame with a client of clientClass; the client receives
// WM_CREATE before the call returns. resources 0 is the program's own.
HWND WinCreateStdWindow(HWND parent, ULONG frameStyle, ULONG* frameFlags, PCSZ clientClass,
                        PCSZ title, ULONG clientStyle, HMODULE resources, ULONG resourceId,
                        HWND* client);
BOOL WinDestroyWindow(HWND hwnd);
MRESULT WinDefWindowProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
HWND WinQueryWindow(HWND hwnd, LONG code);
inline constexpr LONG QW_PARENT = 5;
inline constexpr LONG QW_OWNER = 4;
// Makes owner the owner of a frame: an owned frame stays above its owner,
// and with it above whatever the owner is above. 0 ends the ownership.
BOOL WinSetOwner(HWND hwnd, HWND owner);

// ---------------------------------------------------------------------------
// Anchor block, queue and messages
// ---------------------------------------------------------------------------
HAB WinInitialize(ULONG options);
BOOL WinTerminate(HAB hab);
// Hands the program's own resources to the window services as resource set
// 0 (NULLHANDLE), until WinTerminate; null takes them back. The set must
// outlive its use. Until then resource set 0 holds nothing.
void WinSetProgramResources(const ResourceSet* resources);
HMQ WinCreateMsgQueue(HAB hab, LONG queueSize);
BOOL WinDestroyMsgQueue(HMQ hmq);
// The message queue of the calling thread, wherever a queue handle is asked for.
inline constexpr HMQ HMQ_CURRENT = 1;
// The queue's code page, by which window texts and message boxes are
// decoded: 850 (the default) or 1208 (UTF-8); WinSetCp refuses others.
BOOL WinSetCp(HMQ hmq, ULONG codePage);
ULONG WinQueryCp(HMQ hmq);
BOOL WinGetMsg(HAB hab, QMSG* qmsg, HWND filter, ULONG first, ULONG last);
MRESULT WinDispatchMsg(HAB hab, const QMSG* qmsg);
BOOL WinPostMsg(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
MRESULT WinSendMsg(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);

// ---------------------------------------------------------------------------
// Timers and the clock
// ---------------------------------------------------------------------------
inline constexpr ULONG WM_TIMER = 0x0024;  // mp1: the timer id
inline constexpr ULONG TID_USERMAX = 0x7FFF;

// Posts WM_TIMER(idTimer) to hwnd every timeout milliseconds; at most one of
// a timer's messages waits in the queue at a time. Starting a running timer
// again restarts it with the new timeout. Returns idTimer; 0 for an unknown
// window or an id outside 1 to TID_USERMAX.
ULONG WinStartTimer(HAB hab, HWND hwnd, ULONG idTimer, ULONG timeout);
// Stops the timer and drops its message if one waits; FALSE when no such
// timer runs. Destroying a window stops its timers.
BOOL WinStopTimer(HAB hab, HWND hwnd, ULONG idTimer);
// Milliseconds since the window services started; wraps at 2^32.
ULONG WinGetCurrentTime(HAB hab);

// The local date and time of day; 0 on success.
ULONG DosGetDateTime(DATETIME* dateTime);

// ---------------------------------------------------------------------------
// Painting
// ---------------------------------------------------------------------------
HPS WinBeginPaint(HWND hwnd, HPS hps, RECTL* update);
BOOL WinEndPaint(HPS hps);
BOOL WinFillRect(HPS hps, const RECTL* rect, LONG colour);
BOOL WinInvalidateRect(HWND hwnd, const RECTL* rect, BOOL includeChildren);
// Paints what of the window (a frame: with its client) needs painting now.
// A window just shown is first waited for until the window system shows
// it (at most three seconds), so that its first picture is on the screen
// before the program goes on, for instance to read a long file.
BOOL WinUpdateWindow(HWND hwnd);

// Overlays: a dot, a spotlight or a magnifying lens the layer draws over
// what the client's last paint showed, without a paint of the client. Only
// the rectangles an overlay changes go to the window system, so it follows
// the mouse at once; the client's paints keep it on top. Drawn over a
// client whose last paint was one colour with a whole-number stretch of an
// indexed bitmap over it (presenting mode's page); nothing over others.
inline constexpr ULONG OVL_NONE = 0;
inline constexpr ULONG OVL_DOT = 1;        // a dot of the colour with a soft edge
inline constexpr ULONG OVL_SPOTLIGHT = 2;  // all dark but a bright circle
inline constexpr ULONG OVL_MAGNIFIER = 3;  // the circle's middle enlarged over it

struct OVERLAY {
  ULONG kind = OVL_NONE;
  POINTL centre{0, 0};  // in the client's pels, from its lower-left corner
  LONG radius = 0;      // the dot's, the bright circle's or the lens's, in pels
  ULONG colour = 0;     // the dot's, 0xRRGGBB
  ULONG shade = 0;      // the spotlight's darkness outside, in 256ths (192: 75 % black)
  ULONG factor = 256;   // the lens's enlargement, in 256ths (512: twice)
};

// Sets the overlay over the client and shows it now; OVL_NONE takes it
// away. FALSE for a window that is no client.
BOOL WinSetOverlay(HWND client, const OVERLAY& overlay);

// ---------------------------------------------------------------------------
// Window text, size and system values
// ---------------------------------------------------------------------------
inline constexpr ULONG SWP_SIZE = 0x0001;
inline constexpr ULONG SWP_MOVE = 0x0002;
inline constexpr ULONG SWP_ZORDER = 0x0004;
inline constexpr ULONG SWP_SHOW = 0x0008;
inline constexpr ULONG SWP_HIDE = 0x0010;
inline constexpr ULONG SWP_ACTIVATE = 0x0080;  // with SWP_ZORDER: in front and with the focus
// The frame takes the whole work area of its screen, its title bar and
// border inside it, as the window manager lays them out.
// Of WinQueryWindowPos: the frame is minimised (iconified) now.
inline constexpr ULONG SWP_MINIMIZE = 0x0400;
inline constexpr ULONG SWP_MAXIMIZE = 0x0800;
// A minimised frame comes back as it was before (maximised or not).
inline constexpr ULONG SWP_RESTORE = 0x1000;

struct SWP {
  ULONG fl;
  LONG cy;
  LONG cx;
  LONG y;
  LONG x;
  HWND hwndInsertBehind;
  HWND hwnd;
};

BOOL WinSetWindowText(HWND hwnd, PCSZ text);
// Copies at most length - 1 characters and a zero; returns the length copied.
LONG WinQueryWindowText(HWND hwnd, LONG length, PSZ buffer);
BOOL WinSetWindowPos(HWND hwnd, HWND insertBehind, LONG x, LONG y, LONG cx, LONG cy, ULONG flags);
// Position and size of the window, in pels from the lower-left corner of
// its parent (the screen for a frame).
BOOL WinQueryWindowPos(HWND hwnd, SWP* swp);
// The smallest outer size of a frame (the layer's own): WinSetWindowPos
// never makes it smaller, so its title bar, borders and whole menu bar stay
// on the screen over a small client. 0 by 0 for a handle that is no frame.
SIZEL WinQueryMinimumFrameSize(HWND frame);

inline constexpr LONG SV_CXSCREEN = 20;
inline constexpr LONG SV_CYSCREEN = 21;
inline constexpr LONG SV_CYTITLEBAR = 30;
inline constexpr LONG SV_CYMENU = 36;
// The layer's own: TRUE where a full-screen frame stays above every other
// window, even one it owns, so that no ordinary window can be shown over it.
inline constexpr LONG SV_FULLSCREENABOVE = 200;
LONG WinQuerySysValue(HWND desktop, LONG index);

// ---------------------------------------------------------------------------
// Pointers
// ---------------------------------------------------------------------------
HPOINTER WinLoadPointer(HWND desktop, HMODULE resources, ULONG id);
BOOL WinSetPointer(HWND desktop, HPOINTER pointer);
BOOL WinDestroyPointer(HPOINTER pointer);
// Hides (FALSE) or shows (TRUE) the pointer over every window of the program.
BOOL WinShowPointer(HWND desktop, BOOL show);

// ---------------------------------------------------------------------------
// Dialogs and message boxes
// ---------------------------------------------------------------------------

inline constexpr ULONG MB_OK = 0x0000;
inline constexpr ULONG MB_ENTER = 0x0007;
inline constexpr ULONG MB_ICONEXCLAMATION = 0x0020;
inline constexpr ULONG MBID_ENTER = 9;
inline constexpr ULONG MBID_ERROR = 0xFFFF;

ULONG WinDlgBox(HWND parent, HWND owner, PFNWP dialogProc, HMODULE resources, ULONG dialogId,
                void* createParams);
MRESULT WinDefDlgProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
BOOL WinDismissDlg(HWND hwnd, ULONG result);
// Shows text in a modal message box; returns the id of the button pressed,
// or MBID_ERROR before WinInitialize.
ULONG WinMessageBox(HWND parent, HWND owner, PCSZ text, PCSZ caption, ULONG windowId, ULONG style);

// ---------------------------------------------------------------------------
// The standard file dialog
// ---------------------------------------------------------------------------
inline constexpr ULONG FDS_CENTER = 0x00000001;
inline constexpr ULONG FDS_OPEN_DIALOG = 0x00000100;
inline constexpr ULONG FDS_SAVEAS_DIALOG = 0x00000200;

// Room for a whole Linux path (the record of the original platform held 260).
inline constexpr std::size_t CCHMAXPATH = 4096;

struct FILEDLG {
  ULONG cbSize;
  ULONG fl;
  ULONG ulUser;
  LONG lReturn;
  LONG lSRC;
  PSZ pszTitle;
  PSZ pszOKButton;
  PFNWP pfnDlgProc;
  PSZ pszIType;
  PSZ* papszITypeList;
  PSZ pszIDrive;
  PSZ* papszIDriveList;
  HMODULE hMod;
  CHAR szFullFile[CCHMAXPATH];
  PSZ* papszFQFilename;
  ULONG ulFQFCount;
  USHORT usDlgId;
  SHORT x;
  SHORT y;
  SHORT sEAType;
};

HWND WinFileDlg(HWND parent, HWND owner, FILEDLG* fileDlg);

// ---------------------------------------------------------------------------
// Keys: WM_CHAR carries the flags in the low 16 bits of mp1, the repeat
// count in its third byte and the scan code in its fourth; the character in
// the low 16 bits of mp2 and the virtual-key code in its high 16 bits.
// ---------------------------------------------------------------------------
inline constexpr USHORT KC_CHAR = 0x0001;
inline constexpr USHORT KC_VIRTUALKEY = 0x0002;
inline constexpr USHORT KC_SCANCODE = 0x0004;
inline constexpr USHORT KC_SHIFT = 0x0008;
inline constexpr USHORT KC_CTRL = 0x0010;
inline constexpr USHORT KC_ALT = 0x0020;
inline constexpr USHORT KC_KEYUP = 0x0040;
inline constexpr USHORT KC_PREVDOWN = 0x0080;
inline constexpr USHORT KC_LONEKEY = 0x0100;

inline constexpr USHORT VK_BACKSPACE = 0x05;
inline constexpr USHORT VK_TAB = 0x06;
inline constexpr USHORT VK_BACKTAB = 0x07;
inline constexpr USHORT VK_NEWLINE = 0x08;
inline constexpr USHORT VK_SHIFT = 0x09;
inline constexpr USHORT VK_CTRL = 0x0A;
inline constexpr USHORT VK_ALT = 0x0B;
inline constexpr USHORT VK_ALTGRAF = 0x0C;
inline constexpr USHORT VK_PAUSE = 0x0D;
inline constexpr USHORT VK_CAPSLOCK = 0x0E;
inline constexpr USHORT VK_ESC = 0x0F;
inline constexpr USHORT VK_SPACE = 0x10;
inline constexpr USHORT VK_PAGEUP = 0x11;
inline constexpr USHORT VK_PAGEDOWN = 0x12;
inline constexpr USHORT VK_END = 0x13;
inline constexpr USHORT VK_HOME = 0x14;
inline constexpr USHORT VK_LEFT = 0x15;
inline constexpr USHORT VK_UP = 0x16;
inline constexpr USHORT VK_RIGHT = 0x17;
inline constexpr USHORT VK_DOWN = 0x18;
inline constexpr USHORT VK_PRINTSCRN = 0x19;
inline constexpr USHORT VK_INSERT = 0x1A;
inline constexpr USHORT VK_DELETE = 0x1B;
inline constexpr USHORT VK_SCRLLOCK = 0x1C;
inline constexpr USHORT VK_NUMLOCK = 0x1D;
inline constexpr USHORT VK_ENTER = 0x1E;
inline constexpr USHORT VK_SYSRQ = 0x1F;
inline constexpr USHORT VK_F1 = 0x20;
inline constexpr USHORT VK_F5 = 0x24;
inline constexpr USHORT VK_F24 = 0x37;

constexpr UCHAR CHAR3FROMMP(MPARAM mp) { return static_cast<UCHAR>((mp >> 16) & 0xFF); }
constexpr UCHAR CHAR4FROMMP(MPARAM mp) { return static_cast<UCHAR>((mp >> 24) & 0xFF); }

// ---------------------------------------------------------------------------
// The layer's own services beyond the platform's: the command line of the
// window system, screens, presenting a frame on a whole screen, and files
// watched for changes.
// ---------------------------------------------------------------------------

// How many arguments the window system's own option at argument takes up:
// 1 for an option alone (-reverse), 2 for one followed by its value
// (-platform offscreen), 0 when argument is none of its options.
LONG WinQuerySystemOption(PCSZ argument);
// Hands the whole command line to the application that WinInitialize
// makes, which takes the window system's options from it. Both must live
// until WinTerminate; null for either takes the command line back (the
// program name alone).
void WinSetArguments(int* argc, char** argv);
// Whether WinInitialize can reach a window system: the platform the
// application would start exists and its display accepts a connection.
// WinInitialize fails (returns 0) where this does not hold.
BOOL WinWindowSystemReachable();
// Why the window system cannot be reached, as a short phrase ("DISPLAY is
// not set", "no X display at :68", "no window system 'bogus'") in buffer,
// cut to length - 1 bytes; returns its length, 0 when it can be reached.
// After a WinInitialize that failed, why that one failed.
LONG WinQueryWindowSystemProblem(PSZ buffer, LONG length);

// The screens in the window system's order, each as its rectangle on the
// desktop (lower-left origin, right and top exclusive). Fills at most count
// rectangles and returns the number of screens; 0 before WinInitialize.
LONG WinQueryScreens(RECTL* screens, LONG count);
// A screen as the window system names and places it.
inline constexpr std::size_t CCHMAXSCREENNAME = 64;
struct SCREENINFO {
  CHAR szName[CCHMAXSCREENNAME];  // the output's name ("eDP-1", "HDMI-1"), "" when it has none
  RECTL rcl;                      // on the desktop, as WinQueryScreens gives it
  POINTL ptlTopLeft;  // its top-left corner as the window system counts it (y down from the top)
  SIZEL sizlDevice;   // its size in the device's own pixels: pels times the scale factor
  LONG lScale;        // device pixels per pel each way, in hundredths (100: one)
};
// The screens in WinQueryScreens' order, with their names and places.
// Fills at most count records and returns the number of screens; 0 before
// WinInitialize.
LONG WinQueryScreenInfo(SCREENINFO* screens, LONG count);
// The number of the screen the pointer is on, as WinQueryScreens counts
// them; 0 when the window system does not tell (Wayland, before any motion).
LONG WinQueryPointerScreen();
// Posted to the client of every frame when a screen comes, goes, or moves
// or changes its size: mp1 tells which (SCREEN_*), mp2 the number of
// screens now. The window system's order of the screens may have changed.
inline constexpr ULONG WM_SCREENCHANGE = 0x0F00;
inline constexpr ULONG SCREEN_ADDED = 1;
inline constexpr ULONG SCREEN_REMOVED = 2;
inline constexpr ULONG SCREEN_CHANGED = 3;
// Sent to a client when the mouse pointer leaves it (onto another window,
// or off the client's part of its frame); the next WM_MOUSEMOVE tells it
// is back. No parameters.
inline constexpr ULONG WM_MOUSELEAVE = 0x0F01;
// Shows the frame on the whole of screen number screen (1 is the first of
// WinQueryScreens; 0 the screen the pointer is on) without title bar, menu
// or border, above other windows. FALSE for an unknown frame or screen.
BOOL WinSetPresenting(HWND frame, LONG screen);
// Takes a frame WinSetPresenting showed back to an ordinary window with its
// title bar and border, shown at its size before. FALSE for an unknown frame.
BOOL WinEndPresenting(HWND frame);

// Posts msg to hwnd whenever the file at path changes on disk and has then
// stayed the same (identity, size, time) for WATCH_SETTLE_MS, so a save
// written in pieces is told once; also when a new file is renamed onto the
// path or the name comes to mean another file, which is watched from then
// on. mp1 tells what happened, mp2 is 0. A later call for the same window
// replaces the watch; a null path ends it.
BOOL WinWatchFile(HWND hwnd, PCSZ path, ULONG msg);
inline constexpr ULONG WATCH_SETTLE_MS = 200;
inline constexpr ULONG WATCH_CHANGED = 0;  // the file changed, and has settled
inline constexpr ULONG WATCH_LOST = 1;     // the file's folder is gone: nothing is watched
inline constexpr ULONG WATCH_RESUMED = 2;  // the folder is back, and watched again

// ---------------------------------------------------------------------------
// Accessibility: what a screen reader reads of a client the program draws
// itself. The layer keeps what it is handed and builds the objects of the
// accessibility bus only when a client of that bus asks for them.
// ---------------------------------------------------------------------------

// One line of an accessible text, as it is drawn.
struct AccessibleLine {
  std::string text;  // UTF-8
  bool bold = false;
  bool italic = false;
  bool underscore = false;
  LONG colour = CLR_BLACK;  // a colour index of the default table: read as its RGB
};

// A document: a name, a description and its lines, one paragraph each.
struct AccessibleSheet {
  std::string name;         // UTF-8
  std::string description;  // UTF-8
  std::vector<AccessibleLine> lines;
};

// The client reads as a document (whatever parts it has besides). Each
// call announces the change: a text change, a name change and a
// description change of the client, once each; the keyboard focus stays
// where it is. FALSE for a handle that is no client.
BOOL WinSetAccessibleText(HWND client, const AccessibleSheet& sheet);

// Parts of a client, each drawn by the program into a rectangle of it.
enum class AccessibleRole {
  kDocument,  // lines, as the client itself
  kText,      // read-only text that can take the focus (notes)
  kLabel,     // a value: it reads as content.name, content.description says what it is
};
struct AccessiblePart {
  AccessibleRole role = AccessibleRole::kLabel;
  RECTL rect{};             // in the client: lower-left origin, right and top exclusive
  AccessibleSheet content;  // a label reads as content.name
  // A label's value is told (a name change) only in a call that sets
  // this, so a clock that changes each second is not told each second; a
  // document's or text's change is told whenever its name, description or
  // lines differ from before, whatever this says.
  bool announce = false;
};

// The client's parts, in reading order; replaces those of an earlier call
// (a part keeps its place, so the same part is the same object).
BOOL WinSetAccessibleParts(HWND client, const std::vector<AccessiblePart>& parts);
// Gives the keyboard focus to part number part (from 0) of the client: its
// frame comes in front with the focus, and the part reads as focused.
BOOL WinFocusAccessiblePart(HWND client, ULONG part);
