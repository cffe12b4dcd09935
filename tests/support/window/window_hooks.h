// SPDX-License-Identifier: MIT
// Hooks into the window services for tests of the window half, end-to-end
// tests of the program and benchmarks. They expose the Qt widgets behind
// window handles and let a test act inside the layer's nested modal loops.
// They live in the test-support library; the program never links them.
//
// Every function must be called on the thread that called WinInitialize,
// between WinInitialize and WinTerminate.
#pragma once

#include <functional>
#include <vector>

#include <QImage>
#include <QString>

#include "platform/pm.h"

class QAction;
class QWidget;
struct ResourceSet;

// The top-level Qt widget of a frame window (a QMainWindow) or of a dialog
// box; null for any other handle.
QWidget* FrameWidgetForTesting(HWND frame);
// The Qt widget that shows a client window (the central widget of its
// frame); null for any other handle.
QWidget* ClientWidgetForTesting(HWND client);
// The widget behind any window handle (frame, client or dialog); null when
// the handle is unknown.
QWidget* WidgetForTesting(HWND hwnd);
// The frame of a client window; 0 when hwnd is no client.
HWND FrameOfClientForTesting(HWND client);
// The client of a frame window; 0 when hwnd is no frame.
HWND ClientOfFrameForTesting(HWND frame);
// The frame windows that exist now, oldest first.
std::vector<HWND> FrameWindowsForTesting();

// The menu action of the frame's menu bar that gives command id (searching
// submenus too; submenu entries themselves have no command); null when there
// is none. Triggering it posts WM_COMMAND(id) to the client.
QAction* MenuActionForTesting(HWND frame, SHORT id);

// How many pointers made by WinLoadPointer are not yet destroyed.
int LivePointerCountForTesting();
// The pointer handle last set by WinSetPointer; 0 when none was set or it
// has been destroyed since.
HPOINTER CurrentPointerForTesting();

// The widget of the innermost nested modal loop that is running now (the
// dialog box, message box or file dialog), or null outside of any.
QWidget* ActiveModalForTesting();
// Calls action once, with the modal widget, as soon as the next nested modal
// loop is running and its widget is shown. Inside action a test may click
// buttons or send keys to the widget; the loop ends as usual when that
// dismisses the widget. A later nested loop needs a new call. An empty
// function clears a pending action.
void WhenModalLoopStartsForTesting(std::function<void(QWidget*)> action);

// Types name (a file name or a path) into the name field of a file dialog
// and presses its Open button, as a user does. False when widget is no file
// dialog or has no name field. The dialog checks the name as usual; pass
// only names that exist, since for a missing one Qt's dialog puts up its own
// warning box, which runs a Qt loop of its own and waits for a user.
bool ChooseFileForTesting(QWidget* fileDialog, const QString& name);

// Lets Qt process what is pending and dispatches what is queued, over and
// over until the queue is empty, without waiting for new events. A WM_QUIT
// is not dispatched: it stays at the front of the queue and ends the call.
void ProcessQueueForTesting();
// A copy of the messages in the queue, front first.
std::vector<QMSG> QueuedMessagesForTesting();
// Drops every message in the queue.
void ClearQueueForTesting();

// What the client window shows now: the widget rendered afresh (which
// paints it, sending WM_ERASEBACKGROUND and WM_PAINT), one pixel per pel,
// top row first as Qt images are. Null image for an unknown handle.
QImage ClientImageForTesting(HWND client);
// How many WM_PAINT messages the layer has sent to this client.
int PaintCountForTesting(HWND client);
// What the window system was last given for the client: its part of the
// window's backing store, one pel per pixel (null before the first paint).
QImage ShownImageForTesting(HWND client);
// The rectangles (window coordinates) that paints at once have put on the
// screen for the client since the last call; the call clears them.
std::vector<RECTL> TakeShownRectsForTesting(HWND client);

// Makes a resource set usable as the resources argument (HMODULE) of
// WinCreateStdWindow, WinLoadPointer and WinDlgBox, in place of the
// program's own (0). The set must outlive its use; the handle stays valid
// until WinTerminate.
HMODULE ResourceModuleForTesting(const ResourceSet& resources);

// The size in pels of one dialog unit horizontally and vertically, times 4
// and times 8: the average character width and the character height of the
// application font, from which dialog templates are laid out.
int DialogCharWidthForTesting();
int DialogCharHeightForTesting();

// Holds the layer's clock at its reading now: WinGetCurrentTime and
// DosGetDateTime keep that reading, and timers post nothing, until the clock
// is advanced. Stays frozen until WinTerminate.
void FreezeClockForTesting();
// Moves the clock on by milliseconds (frozen or not) and posts WM_TIMER once
// for every timer that fell due meanwhile, however many periods passed.
void AdvanceClockForTesting(ULONG milliseconds);
// How many timers run now.
int RunningTimerCountForTesting();
