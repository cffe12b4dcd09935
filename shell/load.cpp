// The load session: one procedure reads, fits the window, picks the sheet
// and releases what the earlier loads held.
#include "shell/load.h"

#include "presentation/kept_presentation.h"
#include "presentation/model.h"
#include "presentation/reader.h"
#include "presentation/record_store.h"
#include "shell/console_window.h"
#include "shell/load_report.h"
#include "shell/navigation.h"
#include "shell/speaker_views.h"
#include "shell/tavolux.h"

LoadSession loadSession;

namespace {

// Marks a load as running for the time of a scope.
class LoadRunning {
 public:
  LoadRunning() { loadSession.inProgress = true; }
  ~LoadRunning() { loadSession.inProgress = false; }
  LoadRunning(const LoadRunning&) = delete;
  LoadRunning& operator=(const LoadRunning&) = delete;
};

// Keeps path as the file read last, and watches it when asked to (a watch
// on it goes on across its readings).
void RememberPath(HWND client, const std::string& path) {
  loadSession.path = path;
  if (!loadSession.watch || loadSession.watchedPath == path) return;
  if (WinWatchFile(client, path.c_str(), kMsgFileChanged)) loadSession.watchedPath = path;
}

std::string NoSheetText(const std::string& path) {
  return "Presentation file '" + path + "' holds no sheet";
}

// Reads the file again; true when its presentation replaced the one shown.
bool ReadAgainKeepingTheLastGood(const std::string& path) {
  KeptPresentation kept;
  // With a console the speaker reads of failures there; the audience sees
  // no box.
  LoadReport report(loadSession.errors, path, !ConsoleOpen());
  const bool read = LoadPresentation(path.c_str(), report) != 0;
  report.Finish();
  if (read && presentation.sheets == nullptr) report.Add(NoSheetText(path));
  loadSession.alert = report.First();
  if (!read || presentation.sheets == nullptr) {
    kept.PutBack();
    return false;
  }
  kept.Keep();
  FitWindowToPage();
  return true;
}

// Reads the file; true when it was read whole.
bool Read(const std::string& path, LoadKind kind) {
  switch (kind) {
    case LoadKind::kOpen:
      ReadPresentation(path.c_str());
      return true;
    case LoadKind::kGivenFile: {
      LoadReport report(loadSession.errors, path, true);
      const bool read = LoadPresentation(path.c_str(), report) != 0;
      report.Finish();
      if (read) FitWindowToPage();
      loadSession.alert = report.First();
      return true;
    }
    case LoadKind::kReadAgain:
      return ReadAgainKeepingTheLastGood(path);
  }
  return true;
}

Sheet* ChosenSheet(LoadKind kind, bool replaced, std::int16_t number) {
  if (kind != LoadKind::kReadAgain) return presentation.sheets;
  // A read that was not wanted leaves the speaker where they were.
  if (!replaced) return currentSheet;
  if (Sheet* same = FirstSheetWithNumber(presentation, number)) return same;
  return presentation.sheets;
}

}  // namespace

bool Load(HWND client, const std::optional<std::string>& path, LoadKind kind) {
  if (loadSession.inProgress) return false;
  bool replaced = true;
  {
    const LoadRunning running;
    if (path) {
      RememberPath(client, *path);
      replaced = Read(*path, kind);
    }
  }
  // A change of the file seen while the load ran is read next.
  if (loadSession.changePending) {
    loadSession.changePending = false;
    ReadAgain(client);
  }
  // The sheet is found among the records just read; it becomes the current
  // sheet before anything is dispatched again, so nothing refers to the
  // earlier records any more and they go. The number is taken now: the
  // speaker may have moved while the load waited on a message box.
  const std::int16_t number = currentSheet != nullptr ? currentSheet->number : std::int16_t{0};
  Sheet* const sheet = ChosenSheet(kind, replaced, number);
  ReleaseEarlierRecords();
  SheetsChangedForOverview();
  ShowSheet(client, sheet);
  RefreshConsole();
  return true;
}

void OpenCommand(HWND client) {
  if (loadSession.inProgress) return;
  std::optional<std::string> chosen;
  {
    const LoadRunning running;
    chosen = ChooseFile(client);
  }
  Load(client, chosen, LoadKind::kOpen);
}

void ReadGivenFile(HWND client) { Load(client, loadSession.path, LoadKind::kGivenFile); }

void ReadAgain(HWND client) {
  if (loadSession.path.empty()) return;
  if (loadSession.inProgress) {
    loadSession.changePending = true;
    return;
  }
  // Keys that came while the program was busy arrive together: the first
  // posts the reading, the others find it waiting.
  if (loadSession.readAgainPosted) return;
  loadSession.readAgainPosted = true;
  WinPostMsg(client, kMsgReadAgain, 0, 0);
}

void ReadAgainNow(HWND client) {
  loadSession.readAgainPosted = false;
  if (loadSession.path.empty() || loadSession.ending) return;
  if (loadSession.inProgress) {
    loadSession.changePending = true;
    return;
  }
  Load(client, loadSession.path, LoadKind::kReadAgain);
}

std::string NothingWatchedText(const std::string& path) {
  return "Nothing is watched: the folder of '" + path + "' is gone";
}

void EndProgram(HWND client) {
  loadSession.ending = true;
  WinPostMsg(client, WM_QUIT, 0, 0);
}

void WatchTold(HWND client, ULONG what) {
  switch (what) {
    case WATCH_CHANGED:
      ReadAgain(client);
      return;
    case WATCH_LOST:
      loadSession.alert = NothingWatchedText(loadSession.path);
      break;
    case WATCH_RESUMED:
      if (loadSession.alert == NothingWatchedText(loadSession.path)) loadSession.alert.clear();
      break;
    default:
      return;
  }
  RefreshConsole();
}
