// SPDX-License-Identifier: MIT
// The watch's settle rule: a change is told only once the file has stayed
// the same for the settle time, also when the file changes again while
// the settle time runs and no notice of that second change comes.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileSystemWatcher>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include <unistd.h>

#include "platform/win/layer.h"
#include "tests/window/window_fixture.h"

namespace {

namespace fs = std::filesystem;
constexpr ULONG kWatchMsg = WM_USER + 31;

void Write(const fs::path& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
}

// The changes told so far, in the queue.
int ToldChanges() {
  int told = 0;
  for (const QMSG& qmsg : QueuedMessagesForTesting())
    if (qmsg.msg == kWatchMsg && LONGFROMMP(qmsg.mp1) == static_cast<LONG>(WATCH_CHANGED)) ++told;
  return told;
}

// Runs the layer's timers and notices for ms milliseconds.
void RunFor(int ms) {
  QElapsedTimer clock;
  clock.start();
  while (clock.elapsed() < ms) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
}

class WatchSettleTest : public WindowTest {};

TEST_F(WatchSettleTest, AChangeDuringTheSettleTimeWaitsForAnotherSettleTime) {
  const fs::path dir = fs::temp_directory_path() / ("watch-settle-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  const fs::path file = dir / "talk.tvx";
  Write(file, "a");
  CreateWindow();
  ASSERT_TRUE(WinWatchFile(client_, file.c_str(), kWatchMsg));
  ClearQueueForTesting();

  // The first piece: its notice starts the settle time.
  Write(file, "bb");
  RunFor(60);
  ASSERT_EQ(ToldChanges(), 0) << "told before the settle time";
  // The second piece lands after the settle time would have ended, and its
  // notice never comes: only the settle rule's own look sees it.
  pm::win::TheLayer().watches.at(client_).watcher->blockSignals(true);
  std::this_thread::sleep_for(std::chrono::milliseconds(WATCH_SETTLE_MS + 50));
  Write(file, "ccc");
  RunFor(static_cast<int>(WATCH_SETTLE_MS) / 2);
  EXPECT_EQ(ToldChanges(), 0) << "told while the file was still changing";
  RunFor(static_cast<int>(WATCH_SETTLE_MS) * 3);
  EXPECT_EQ(ToldChanges(), 1) << "the save settled and was not told once";

  WinWatchFile(client_, nullptr, 0);
  fs::remove_all(dir);
}

}  // namespace
