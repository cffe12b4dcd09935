// SPDX-License-Identifier: MIT
// The load session: one procedure reads, fits the window, picks the sheet
// and releases what the earlier loads held.
#include "shell/load.h"

#include <optional>

#include "platform/helpers/codepage.h"
#include "presentation/kept_presentation.h"
#include "presentation/model.h"
#include "presentation/reader.h"
#include "presentation/record_store.h"
#include "shell/console_window.h"
#include "shell/load_report.h"
#include "shell/navigation.h"
#include "shell/speaker_views.h"
#include "shell/tavolux.h"

namespace {

// Marks a load as running for the time of a scope.
class LoadRunning {
 public:
  LoadRunning() { programState.load.inProgress = true; }
  ~LoadRunning() { programState.load.inProgress = false; }
  LoadRunning(const LoadRunning&) = delete;
  LoadRunning& operator=(const LoadRunning&) = delete;
};

// Keeps path as the file read last, and watches it when asked to (a watch
// on it goes on across its readings).
void RememberPath(HWND client, const std::string& path) {
  programState.load.path = path;
  if (!programState.load.watch || programState.load.watchedPath == path) return;
  if (WinWatchFile(client, path.c_str(), kMsgFileChanged)) programState.load.watchedPath = path;
}

std::string NoSheetText(std::string_view path) {
  return "Presentation file '" + std::string(path) + "' holds no sheet";
}

// Reads the file and fits the window to what was read whole; true when
// the presentation read replaced the one shown. R and the watch keep the
// presentation shown when the reading fails or holds no sheet.
bool Read(const std::string& path, LoadKind kind) {
  std::optional<KeptPresentation> kept;
  if (kind == LoadKind::kReadAgain) kept.emplace();
  LoadReport report(kind, programState.load.errors, path);
  const bool read = LoadPresentation(path.c_str(), report) != 0;
  ForgetSheetsAhead();
  report.Finish();
  if (kept && read && presentation.sheets == nullptr) report.Add(WithLocaleText(NoSheetText, path));
  // Open leaves the console's line as it was.
  if (kind != LoadKind::kOpen) programState.load.alert = report.First();
  if (kept) {
    if (!read || presentation.sheets == nullptr) {
      kept->PutBack();
      return false;
    }
    // A save whose page bitmap cannot be used keeps the one shown, so that
    // the audience's background does not vanish; the speaker reads why.
    if (report.PageBitmapFailed() && PageBackground.loaded == 0)
      kept->KeepWithEarlierPage();
    else
      kept->Keep();
  }
  if (read) FitWindowToPage();
  return true;
}

Sheet* ChosenSheet(LoadKind kind, bool replaced, std::int16_t number) {
  if (kind != LoadKind::kReadAgain) return presentation.sheets;
  // A read that was not wanted leaves the speaker where they were.
  if (!replaced) return programState.currentSheet;
  if (Sheet* same = FirstSheetWithNumber(presentation, number)) return same;
  return presentation.sheets;
}

}  // namespace

bool Load(HWND client, const std::optional<std::string>& path, LoadKind kind) {
  if (programState.load.inProgress) return false;
  bool replaced = true;
  {
    const LoadRunning running;
    if (path) {
      RememberPath(client, *path);
      replaced = Read(*path, kind);
    }
  }
  // A change of the file seen while the load ran is read next.
  if (programState.load.changePending) {
    programState.load.changePending = false;
    ReadAgain(client);
  }
  // The sheet is found among the records just read; it becomes the current
  // sheet before anything is dispatched again, so nothing refers to the
  // earlier records any more and they go. The number is taken now: the
  // speaker may have moved while the load waited on a message box.
  const std::int16_t number =
      programState.currentSheet != nullptr ? programState.currentSheet->number : std::int16_t{0};
  Sheet* const sheet = ChosenSheet(kind, replaced, number);
  ReleaseEarlierRecords();
  SheetsChangedForOverview();
  ShowSheet(client, sheet);
  RefreshConsole();
  return true;
}

void OpenCommand(HWND client) {
  if (programState.load.inProgress) return;
  std::optional<std::string> chosen;
  {
    const LoadRunning running;
    chosen = ChooseFile(client);
  }
  Load(client, chosen, LoadKind::kOpen);
}

void ReadGivenFile(HWND client) { Load(client, programState.load.path, LoadKind::kGivenFile); }

void ReadAgain(HWND client) {
  if (programState.load.path.empty()) return;
  if (programState.load.inProgress) {
    programState.load.changePending = true;
    return;
  }
  // Keys that came while the program was busy arrive together: the first
  // posts the reading, the others find it waiting.
  if (programState.load.readAgainPosted) return;
  programState.load.readAgainPosted = true;
  WinPostMsg(client, kMsgReadAgain, 0, 0);
}

void ReadAgainNow(HWND client) {
  programState.load.readAgainPosted = false;
  if (programState.load.path.empty() || programState.load.ending) return;
  if (programState.load.inProgress) {
    programState.load.changePending = true;
    return;
  }
  Load(client, programState.load.path, LoadKind::kReadAgain);
}

std::string NothingWatchedText(const std::string& path) {
  return "Nothing is watched: the folder of '" + pm::LocaleTextToUtf8(path) + "' is gone";
}

void EndProgram(HWND client) {
  programState.load.ending = true;
  WinPostMsg(client, WM_QUIT, 0, 0);
}

void WatchTold(HWND client, ULONG what) {
  switch (what) {
    case WATCH_CHANGED: ReadAgain(client); return;
    case WATCH_LOST: programState.load.alert = NothingWatchedText(programState.load.path); break;
    case WATCH_RESUMED:
      if (programState.load.alert == NothingWatchedText(programState.load.path))
        programState.load.alert.clear();
      break;
    default: return;
  }
  RefreshConsole();
}
