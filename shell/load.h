// SPDX-License-Identifier: MIT
// Loading: every way of reading a presentation file (Open, the command
// line's file, R and the watch) runs through Load, one procedure for all
// kinds, with the session's state in programState.load (the path read last,
// the watch on it, a change seen while a load runs, the load in progress).
#pragma once

#include <iosfwd>
#include <optional>
#include <string>

#include "platform/pm.h"
#include "shell/program_state.h"

// Messages the main window posts itself for loading.
inline constexpr ULONG kMsgReadGivenFile = WM_USER + 1;  // the command line's FILE
inline constexpr ULONG kMsgFileChanged = WM_USER + 2;    // the watched file changed
inline constexpr ULONG kMsgReadAgain = WM_USER + 3;      // R or a change: read the file again

// Which load it is, and so which sheet it shows and who learns of failures.
enum class LoadKind {
  // Open: the first sheet of whatever is loaded; failures in message boxes.
  kOpen,
  // The command line's file: as Open, and each failure on the error stream.
  kGivenFile,
  // R and the watch: the first sheet of the current sheet's number (else the
  // first). A read that fails or holds no sheet keeps the presentation and
  // the sheet shown; failures go on the error stream and to the console's
  // red line, or, without a console, into message boxes.
  kReadAgain,
};

// Runs one load: reads path (none: nothing is read, as after a cancelled
// dialog) and fits the window when it was read whole; then a change seen
// meanwhile is posted for reading, the sheet the kind chooses is shown and
// the earlier records are released. Refused (false) while another load runs.
bool Load(HWND client, const std::optional<std::string>& path, LoadKind kind);

// The Open command: the file dialog, then the first sheet of whatever
// presentation is loaded afterwards. Refused while a load runs (its message
// box leaves this window usable).
void OpenCommand(HWND client);
// Reads the file of the command line as the Open command reads a chosen one.
void ReadGivenFile(HWND client);
// R and the watch: asks for the file read last to be read again; does
// nothing without one. However many ask before the reading starts, or
// while a load runs, it is read once (once more after that load).
void ReadAgain(HWND client);
// kMsgReadAgain: reads the file read last again, unless the program ends.
void ReadAgainNow(HWND client);
// Exit, Escape and Q: ends the program (WM_QUIT) once the message being
// handled returns, without a reading that waits in the queue.
void EndProgram(HWND client);
// What the watch told (kMsgFileChanged's first parameter): a change is read
// again; while the file's folder is gone the console says that nothing is
// watched, until it is back.
void WatchTold(HWND client, ULONG what);
// The console's line while the watched file's folder is gone, in UTF-8.
std::string NothingWatchedText(const std::string& path);
