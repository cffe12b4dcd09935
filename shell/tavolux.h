// The program itself: start-up, the main window's procedure, opening and
// navigation, and the about box.
#pragma once

#include <iosfwd>
#include <optional>
#include <string>

#include "platform/pm.h"
#include "version/version.h"

struct Sheet;
struct StartOptions;

inline constexpr const char* kSplashCredit = "Sheet presentations for everyone";

// Program-wide values of the shell.
extern HWND frameWindow;       // set by start-up
extern HPOINTER pointerHandle;  // valid from the client's WM_CREATE to its WM_DESTROY
extern Sheet* currentSheet;     // none until a presentation with sheets is opened
extern bool loadInProgress;     // an Open is running; a second one is refused

// The program from its command line: --help, --version and mistakes are
// answered on out and err; otherwise start-up runs with the options.
// Returns the exit code.
int TavoluxMain(int argc, char** argv, std::ostream& out, std::ostream& err);
// Start-up, the message loop and shutdown; returns the exit code, 0 (2 for
// a screen that does not exist, told on err).
int RunTavolux();
int RunTavolux(const StartOptions& options, std::ostream& err);

MRESULT MainWindowProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
MRESULT AboutDlgProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);

// Draws the program name and the credit line into ps.
void DrawSplash(HPS ps);

// The Open command: the file dialog, then the first sheet of whatever
// presentation is loaded afterwards. Refused while a load runs.
void OpenCommand(HWND client);
// Runs the file dialog and, when a file was chosen, reads it and fits the
// window to it.
void OpenPresentation(HWND owner);
// Reads the file and, when it was read whole, fits the window to it.
void ReadPresentation(const char* path);
// Moves the current sheet along a link and shows it; a missing link costs
// nothing.
void StepAlong(HWND client, Sheet* Sheet::*link);
// Sets the frame's title and size from the presentation.
void FitWindowToPage();
// The window title for a presentation title: "Tavolux! : title", or the
// program name alone for a presentation that never had a title.
std::string WindowTitle(const std::optional<std::string>& title);
// The frame size for a page: the page width, and the page height plus a
// title bar and a menu bar, each in 16-bit arithmetic.
SIZEL FrameSizeForPage(LONG pageWidth, LONG pageHeight, LONG titleBarHeight, LONG menuHeight);
