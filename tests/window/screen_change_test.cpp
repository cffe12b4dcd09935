// SPDX-License-Identifier: MIT
// Screens that come, go and change while the program runs, on a real X
// server with two outputs (Xorg on the dummy driver, the project's own
// configuration), switched with xrandr as a projector is plugged in: each
// frame's client is posted WM_SCREENCHANGE with what happened and the
// number of screens, and the screen list follows. Skipped where Xorg,
// its dummy driver or xrandr cannot be had (Xorg needs root here).
#include <QCoreApplication>
#include <QEventLoop>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

#include "window_fixture.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

bool Installed(const char* program) {
  return std::system(("command -v " + std::string(program) + " >/dev/null 2>&1").c_str()) == 0;
}

// The dummy driver's X server, with DUMMY0 at 1920 by 1080 as its one screen.
class DummyXServer {
 public:
  DummyXServer() {
    if (getuid() != 0 || !Installed("Xorg") || !Installed("xrandr") ||
        !fs::exists("/usr/lib/xorg/modules/drivers/dummy_drv.so"))
      return;
    work_ = fs::temp_directory_path() / ("tavolux-xorg-" + std::to_string(getpid()));
    fs::create_directories(work_);
    log_ = (work_ / "xorg.log").string();
    int fds[2];
    if (pipe(fds) != 0) return;
    pid_ = fork();
    if (pid_ == 0) {
      // The server ends with the test, however the test ends.
      prctl(PR_SET_PDEATHSIG, SIGKILL);
      dup2(fds[1], 3);
      const std::string config = std::string(TAVOLUX_SOURCE_DIR) + "/tests/support/xorg/dummy.conf";
      const int quiet = open("/dev/null", O_WRONLY);
      dup2(quiet, STDOUT_FILENO);
      dup2(quiet, STDERR_FILENO);
      execlp("Xorg", "Xorg", "-displayfd", "3", "-config", config.c_str(), "-noreset", "-nolisten",
             "tcp", "-logfile", log_.c_str(), "-novtswitch", "-sharevts", nullptr);
      _exit(127);
    }
    close(fds[1]);
    char number[16]{};
    pollfd ready{fds[0], POLLIN, 0};
    const ssize_t got = poll(&ready, 1, 20000) == 1 ? read(fds[0], number, sizeof number - 1) : -1;
    close(fds[0]);
    if (got <= 0) return;
    display_ = ":" + std::string(number, static_cast<std::size_t>(got));
    while (!display_.empty() && (display_.back() == '\n')) display_.pop_back();
    if (!Xrandr("--newmode tvx1920 100 1920 1928 1936 1944 1080 1081 1082 1083") ||
        !Xrandr("--newmode tvx1280 100 1280 1288 1296 1304 1024 1025 1026 1027") ||
        !Xrandr("--addmode DUMMY0 tvx1920") || !Xrandr("--addmode DUMMY0 tvx1280") ||
        !Xrandr("--addmode DUMMY1 tvx1280") || !Xrandr("--output DUMMY0 --mode tvx1920 --pos 0x0"))
      display_.clear();
  }
  ~DummyXServer() {
    if (pid_ > 0) {
      kill(pid_, SIGTERM);
      waitpid(pid_, nullptr, 0);
    }
    std::error_code ignored;
    if (!work_.empty()) fs::remove_all(work_, ignored);
  }
  DummyXServer(const DummyXServer&) = delete;
  DummyXServer& operator=(const DummyXServer&) = delete;

  const std::string& Display() const { return display_; }
  bool Xrandr(const std::string& arguments) const {
    const std::string command =
        "DISPLAY=" + display_ + " timeout 20 xrandr " + arguments + " 2>/dev/null";
    return std::system(command.c_str()) == 0;
  }

 private:
  pid_t pid_ = -1;
  fs::path work_;
  std::string display_;
  std::string log_;
};

class ScreenChangeTest : public WindowTest {
 protected:
  void SetUp() override {
    if (server_.Display().empty()) GTEST_SKIP() << "no Xorg with the dummy driver (root, xrandr)";
    ASSERT_EQ(setenv("QT_QPA_PLATFORM", "xcb", 1), 0);
    ASSERT_EQ(setenv("DISPLAY", server_.Display().c_str(), 1), 0);
    WindowTest::SetUp();
  }
  void TearDown() override {
    if (hab_ != 0) WindowTest::TearDown();
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
  }

  // The screen changes the client is told of within the time, dispatched.
  std::vector<SeenMessage> ChangesWithin(std::chrono::milliseconds limit) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < end && SeenOf(WM_SCREENCHANGE).empty()) {
      QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
      ProcessQueueForTesting();
      std::this_thread::sleep_for(10ms);
    }
    // What comes with the first change, as the server tells of it.
    for (int i = 0; i < 20; ++i) {
      QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
      ProcessQueueForTesting();
    }
    return SeenOf(WM_SCREENCHANGE);
  }

  DummyXServer server_;
};

struct ScreenStep {
  const char* xrandr;  // what is done, as xrandr's arguments
  ULONG change;        // the change the client must hear of first
  LONG screens;        // the screens there are then
  const char* names;   // their names, in the layer's order
};

TEST_F(ScreenChangeTest, EveryFrameHearsOfEachScreenThatComesGoesOrChanges) {
  CreateWindow();
  const ScreenStep steps[] = {
      {"--output DUMMY1 --mode tvx1280 --pos 1920x0", SCREEN_ADDED, 2, "DUMMY0 DUMMY1 "},
      {"--output DUMMY1 --off", SCREEN_REMOVED, 1, "DUMMY0 "},
      {"--output DUMMY0 --mode tvx1280", SCREEN_CHANGED, 1, "DUMMY0 "},
  };
  for (const ScreenStep& step : steps) {
    SeenMessages().clear();
    ASSERT_TRUE(server_.Xrandr(step.xrandr)) << step.xrandr;
    const std::vector<SeenMessage> changes = ChangesWithin(5s);
    ASSERT_FALSE(changes.empty()) << step.xrandr << ": no WM_SCREENCHANGE";
    EXPECT_EQ(changes.front().hwnd, client_) << step.xrandr;
    EXPECT_EQ(changes.front().mp1, step.change) << step.xrandr;
    EXPECT_EQ(changes.back().mp2, static_cast<MPARAM>(step.screens)) << step.xrandr;
    SCREENINFO screens[4]{};
    const LONG count = WinQueryScreenInfo(screens, 4);
    EXPECT_EQ(count, step.screens) << step.xrandr;
    std::string names;
    for (LONG i = 0; i < count && i < 4; ++i) names += std::string(screens[i].szName) + " ";
    EXPECT_EQ(names, step.names) << step.xrandr;
  }
  // The place and size of the screen that changed, as xrandr has them.
  SCREENINFO screen{};
  ASSERT_EQ(WinQueryScreenInfo(&screen, 1), 1);
  EXPECT_EQ(screen.ptlTopLeft.x, 0);
  EXPECT_EQ(screen.ptlTopLeft.y, 0);
  EXPECT_EQ(screen.sizlDevice.cx, 1280);
  EXPECT_EQ(screen.sizlDevice.cy, 1024);
}

}  // namespace
