// SPDX-License-Identifier: MIT
// The program itself: start-up, the main window's procedure, opening and
// navigation, and the about box.
#pragma once

#include <iosfwd>
#include <optional>
#include <string>

#include "platform/pm.h"
#include "shell/program_state.h"
#include "version/version.h"

struct StartOptions;

inline constexpr const char* kSplashCredit = "Sheet presentations for everyone";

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

// Runs the file dialog; the file chosen, or none.
std::optional<std::string> ChooseFile(HWND owner);
// Sets the frame's title and size from the presentation.
void FitWindowToPage();
// The window title for a presentation title: "Tavolux! : title", or the
// program name alone for a presentation that never had a title.
std::string WindowTitle(const std::optional<std::string>& title);
// The frame size for a page: the page width, and the page height plus a
// title bar and a menu bar, each in 16-bit arithmetic.
SIZEL FrameSizeForPage(LONG pageWidth, LONG pageHeight, LONG titleBarHeight, LONG menuHeight);
