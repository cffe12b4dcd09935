// The load session: one procedure reads, fits the window, picks the sheet
// and releases what the earlier loads held.
#include "shell/load.h"

#include "presentation/model.h"
#include "presentation/reader.h"
#include "presentation/record_store.h"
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

// Keeps path as the file read last, and watches it when asked to.
void RememberPath(HWND client, const std::string& path) {
  loadSession.path = path;
  if (loadSession.watch) WinWatchFile(client, path.c_str(), kMsgFileChanged);
}

Sheet* ChosenSheet(SheetChoice choice, std::int16_t number) {
  if (choice == SheetChoice::kSameNumber)
    if (Sheet* same = FirstSheetWithNumber(presentation, number)) return same;
  return presentation.sheets;
}

}  // namespace

bool Load(HWND client, const std::optional<std::string>& path, SheetChoice choice) {
  if (loadSession.inProgress) return false;
  const std::int16_t number = currentSheet != nullptr ? currentSheet->number : 0;
  {
    const LoadRunning running;
    if (path) {
      RememberPath(client, *path);
      ReadPresentation(path->c_str());
    }
  }
  // A change of the file seen while the load ran is read next.
  if (loadSession.changePending) {
    loadSession.changePending = false;
    WinPostMsg(client, kMsgFileChanged, 0, 0);
  }
  // The sheet is found among the records just read; it becomes the current
  // sheet before anything is dispatched again, so nothing refers to the
  // earlier records any more and they go.
  Sheet* const sheet = ChosenSheet(choice, number);
  ReleaseEarlierRecords();
  SheetsChangedForOverview();
  ShowSheet(client, sheet);
  return true;
}

void OpenCommand(HWND client) {
  if (loadSession.inProgress) return;
  std::optional<std::string> chosen;
  {
    const LoadRunning running;
    chosen = ChooseFile(client);
  }
  Load(client, chosen, SheetChoice::kFirst);
}

void ReadGivenFile(HWND client) { Load(client, loadSession.path, SheetChoice::kFirst); }

void ReadAgain(HWND client) {
  if (loadSession.path.empty()) return;
  if (loadSession.inProgress) {
    loadSession.changePending = true;
    return;
  }
  Load(client, loadSession.path, SheetChoice::kSameNumber);
}
