// The one load session of the program: every way of reading a presentation
// file (Open, the command line's file, R and the watch) runs through Load,
// which owns the path read last, the watch on it, a change seen while a
// load runs, and the load in progress.
#pragma once

#include <optional>
#include <string>

#include "platform/pm.h"

// Messages the main window posts itself for loading.
inline constexpr ULONG kMsgReadGivenFile = WM_USER + 1;  // the command line's FILE
inline constexpr ULONG kMsgFileChanged = WM_USER + 2;    // the watched file changed

// Which sheet a load shows among the records it read.
enum class SheetChoice {
  kFirst,       // the first sheet of the file
  kSameNumber,  // the first sheet of the current sheet's number, else the first
};

struct LoadSession {
  std::string path;            // the file read last: R and the watch read it again
  bool watch = false;          // the file is read again when it changes on disk
  bool inProgress = false;     // a load runs (or Open's dialog); another one waits
  bool changePending = false;  // the file changed, or R came, while a load ran
};
extern LoadSession loadSession;

// Runs one load: reads path (none: nothing is read, as after a cancelled
// dialog) and fits the window when it was read whole; then a change seen
// meanwhile is posted for reading, the chosen sheet among the new records
// is shown and the earlier records are released. Refused (false) while
// another load runs.
bool Load(HWND client, const std::optional<std::string>& path, SheetChoice choice);

// The Open command: the file dialog, then the first sheet of whatever
// presentation is loaded afterwards. Refused while a load runs (its message
// box leaves this window usable).
void OpenCommand(HWND client);
// Reads the file of the command line as the Open command reads a chosen one.
void ReadGivenFile(HWND client);
// R and the watch: reads the file read last again, staying on the sheet of
// the same number (else the first); does nothing without one. During a load
// it is remembered and done once that load ends.
void ReadAgain(HWND client);
