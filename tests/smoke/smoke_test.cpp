// SPDX-License-Identifier: MIT
// Starts the built program in a real X server (Xvfb), opens the tour through
// the file dialog with xdotool, clicks through it, and compares screenshots
// of the client area, pel for pel, with what the renderer draws for those
// sheets. Ends through the Exit menu and checks the exit code.
#include <gtest/gtest.h>

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/pm.h"
#include "presentation/model.h"
#include "presentation/reader.h"
#include "canvas/canvas.h"
#include "canvas/scaling.h"
#include "console/console.h"
#include "render/renderer.h"
#include "tests/support/child_process.h"
#include "tests/support/x_server.h"
#include "presentation/read_observer.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

const fs::path kExamples = fs::path(TAVOLUX_SOURCE_DIR) / "examples";
const fs::path kOutput = fs::path(TAVOLUX_BINARY_DIR) / "smoke";

using Child = ChildProcess;
using Image = PpmImage;

std::string Output(const std::string& command) { return CommandOutput(command); }

struct Geometry {
  int x = 0, y = 0, width = 0, height = 0;
};

int DifferingPels(const Image& shot, const Geometry& window,
                  const std::vector<std::uint32_t>& canvas, int rows);

class SmokeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // No window manager runs: the test gives the focus itself.
    const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
    server_.emplace(screen_, kOutput / (std::string(test->test_suite_name()) + "." + test->name()),
                    XServerForTesting::WindowManager::kNone);
    display_ = server_->Display();
    ASSERT_FALSE(display_.empty()) << "Xvfb did not start";
    // A busy machine may still be setting the server up: wait until a
    // client gets an answer from it.
    bool answers = false;
    for (int i = 0; i < 100 && !answers; ++i) {
      answers = !X("getdisplaygeometry").empty();
      if (!answers) std::this_thread::sleep_for(100ms);
    }
    ASSERT_TRUE(answers) << "Xvfb on " << display_ << " does not answer";
  }

  std::string X(const std::string& args) {
    return Output("DISPLAY=" + display_ + " xdotool " + args + " 2>/dev/null");
  }

  // The window whose title is exactly `title`, waiting up to `limit`.
  std::string WaitForWindow(const std::string& title, std::chrono::milliseconds limit = 20s) {
    for (auto end = std::chrono::steady_clock::now() + limit;
         std::chrono::steady_clock::now() < end;) {
      std::string id = X("search --name '^" + title + "$'");
      if (!id.empty()) return id.substr(0, id.find('\n'));
      std::this_thread::sleep_for(100ms);
    }
    return {};
  }

  // Presentation -> Open... through the menu's mnemonics, then the path
  // typed into the file dialog. No window manager runs, so the test gives
  // the keyboard focus itself; a busy machine may take the keys before the
  // menu is up, so the menu is tried again. False when no dialog came.
  bool OpenThroughDialog(const std::string& window, const fs::path& file) {
    std::string dialog;
    for (int attempt = 0; attempt < 3 && dialog.empty(); ++attempt) {
      X("windowfocus --sync " + window);
      X("key alt+p");
      std::this_thread::sleep_for(400ms);
      X("key o");
      dialog = WaitForWindow("Select presentation file", 5s);
      if (dialog.empty()) X("key Escape Escape");
    }
    if (dialog.empty()) return false;
    std::this_thread::sleep_for(500ms);
    X("windowfocus --sync " + dialog);
    X("type --delay 10 '" + file.string() + "'");
    X("key Return");
    return true;
  }

  // Exit -> Exit Tavolux!, the first item of its menu; the exit code, or
  // none when the program did not end.
  std::optional<int> ExitThroughMenu(const std::string& window, Child& program) {
    std::optional<int> code;
    for (int attempt = 0; attempt < 3 && !code; ++attempt) {
      X("windowfocus --sync " + window);
      X("key alt+x");
      std::this_thread::sleep_for(400ms);
      X("key Return");
      code = program.Wait(10s);
      if (!code) X("key Escape Escape");
    }
    return code;
  }

  // The window's geometry once it is width pels wide, or as it is after
  // five seconds.
  Geometry GeometryOnceWide(const std::string& window, int width) {
    Geometry g = WindowGeometry(window);
    for (int i = 0; i < 50 && g.width != width; ++i) {
      std::this_thread::sleep_for(100ms);
      g = WindowGeometry(window);
    }
    return g;
  }

  // Sends key to window until program ends (a busy machine may lose a key
  // sent before the window has the focus); its exit code, none when it
  // went on.
  std::optional<int> EndWithKey(const std::string& window, const std::string& key, Child& program) {
    std::optional<int> code;
    for (int attempt = 0; attempt < 3 && !code; ++attempt) {
      X("windowfocus --sync " + window);
      X("key " + key);
      code = program.Wait(10s);
    }
    return code;
  }

  Geometry WindowGeometry(const std::string& window) {
    Geometry g;
    std::istringstream in(X("getwindowgeometry --shell " + window));
    std::string line;
    while (std::getline(in, line)) {
      const auto eq = line.find('=');
      if (eq == std::string::npos) continue;
      const std::string key = line.substr(0, eq);
      const int value = std::atoi(line.c_str() + eq + 1);
      if (key == "X") g.x = value;
      if (key == "Y") g.y = value;
      if (key == "WIDTH") g.width = value;
      if (key == "HEIGHT") g.height = value;
    }
    return g;
  }

  // The children of a window as the X server lists them: each one's place
  // in it. The client is drawn through an X window of its own over its
  // part of the frame; where none was made, a slower way shows the pels.
  std::vector<Geometry> Children(const std::string& window) {
    std::istringstream in(
        Output("DISPLAY=" + display_ + " xwininfo -children -id " + window + " 2>/dev/null"));
    static const std::regex place(R"(0x[0-9a-f]+ .*\s(\d+)x(\d+)\+(-?\d+)\+(-?\d+)\s+\+)");
    std::vector<Geometry> children;
    std::smatch m;
    for (std::string line; std::getline(in, line);)
      if (std::regex_search(line, m, place))
        children.push_back({std::stoi(m[3]), std::stoi(m[4]), std::stoi(m[1]), std::stoi(m[2])});
    return children;
  }

  // Whether the server shares memory with its clients: the client's own
  // window is made only then.
  bool ServerSharesMemory() {
    return Output("DISPLAY=" + display_ + " xdpyinfo -queryExtensions 2>/dev/null")
               .find("MIT-SHM") != std::string::npos;
  }

  std::optional<Image> Screenshot(const std::string& name) {
    const fs::path ppm = kOutput / (name + ".ppm");
    Output("DISPLAY=" + display_ + " import -window root -depth 8 " + ppm.string());
    return ReadPpm(ppm);
  }

  // Takes screenshots until the client shows the canvas picture or ten
  // seconds have passed; the number of pels that differ in the last one.
  int DifferingPelsOnceSettled(const std::string& name, const Geometry& window,
                               const std::vector<std::uint32_t>& canvas, int rows) {
    int differ = -1;
    for (int i = 0; i < 50 && differ != 0; ++i) {
      std::this_thread::sleep_for(200ms);
      const auto shot = Screenshot(name);
      differ = shot ? DifferingPels(*shot, window, canvas, rows) : -1;
    }
    return differ;
  }

  std::string screen_ = "1024x768x24";
  std::string display_;
  std::optional<XServerForTesting> server_;
};

// What the renderer draws for each sheet of an example, as 0xRRGGBB pels of
// the canvas, in file order.
std::vector<std::vector<std::uint32_t>> RenderExample(const char* name) {
  static const bool canvasMade = [] {
    CreateCanvas(NULLHANDLE);
    return true;
  }();
  (void)canvasMade;
  const fs::path old = fs::current_path();
  fs::current_path(kExamples);
  MessageRecorder messages;
  const int loaded = LoadPresentation(name, messages);
  fs::current_path(old);
  std::vector<std::vector<std::uint32_t>> sheets;
  if (!loaded || !messages.texts().empty()) return sheets;
  for (const Sheet* s = presentation.sheets; s; s = s->next) {
    RenderSheet(SheetCanvas.ps, s);
    std::vector<std::uint32_t> pels(kCanvasWidth * kCanvasHeight);
    for (int y = 0; y < kCanvasHeight; ++y)
      for (int x = 0; x < kCanvasWidth; ++x) {
        const POINTL at{x, y};
        pels[static_cast<size_t>(y) * kCanvasWidth + x] =
            static_cast<std::uint32_t>(GpiQueryPelRGB(SheetCanvas.ps, &at));
      }
    sheets.push_back(std::move(pels));
  }
  return sheets;
}

std::vector<std::vector<std::uint32_t>> RenderTour() { return RenderExample("tour.tvx"); }

// Compares the client area (its lower-left pel at the window's lower-left
// corner) with a canvas picture over `rows` rows from the bottom; returns
// the number of pels that differ.
int DifferingPels(const Image& shot, const Geometry& window,
                  const std::vector<std::uint32_t>& canvas, int rows) {
  int differ = 0;
  for (int y = 0; y < rows; ++y)
    for (int x = 0; x < std::min(window.width, kCanvasWidth); ++x) {
      const int sx = window.x + x, sy = window.y + window.height - 1 - y;
      if (sx < 0 || sy < 0 || sx >= shot.width || sy >= shot.height) continue;
      if (shot.At(sx, sy) != canvas[static_cast<size_t>(y) * kCanvasWidth + x]) ++differ;
    }
  return differ;
}

TEST_F(SmokeTest, OpensTheTourClicksThroughItAndExits) {
  const auto expected = RenderTour();
  ASSERT_GE(expected.size(), 2u) << "the tour did not load in the test itself";

  Child program({TAVOLUX_PROGRAM}, {"DISPLAY=" + display_, "QT_QPA_PLATFORM=xcb"},
                RunIn(kExamples));
  ASSERT_TRUE(program.Started());
  const std::string window = WaitForWindow("Tavolux!");
  ASSERT_FALSE(window.empty()) << "the main window did not appear";

  ASSERT_TRUE(OpenThroughDialog(window, kExamples / "tour.tvx"))
      << "the file dialog did not appear";

  ASSERT_FALSE(WaitForWindow("Tavolux! : A tour of Tavolux!").empty())
      << "the window title did not change to the tour's";
  Geometry g = WindowGeometry(window);
  for (int i = 0; i < 50 && g.width != 640; ++i) {
    std::this_thread::sleep_for(100ms);
    g = WindowGeometry(window);
  }
  EXPECT_EQ(g.width, 640);
  // The client area lies under the menu bar; compare all but its top rows.
  const int rows = std::min(kCanvasHeight, g.height) - 40;
  ASSERT_GT(rows, 300);

  EXPECT_EQ(DifferingPelsOnceSettled("tour-sheet-1", g, expected[0], rows), 0)
      << "sheet 1 on the screen";
  // The client's own window: all of the frame below the menu bar.
  if (ServerSharesMemory()) {
    const std::vector<Geometry> children = Children(window);
    ASSERT_EQ(children.size(), 1u) << "the client has no X window of its own";
    EXPECT_EQ(children[0].x, 0);
    EXPECT_GT(children[0].y, 0);
    EXPECT_EQ(children[0].width, g.width);
    EXPECT_EQ(children[0].y + children[0].height, g.height);
  }

  X("mousemove --window " + window + " 320 300 click 1");
  EXPECT_EQ(DifferingPelsOnceSettled("tour-sheet-2", g, expected[1], rows), 0)
      << "sheet 2 after the first button";

  // A menu opened over the sheet and closed again: the sheet's pels come
  // back where the menu lay, with no paint of the program's.
  X("windowfocus --sync " + window);
  X("key alt+p");
  std::optional<Image> withMenu;
  for (int i = 0; i < 25; ++i) {
    std::this_thread::sleep_for(200ms);
    withMenu = Screenshot("tour-menu-open");
    if (withMenu && DifferingPels(*withMenu, g, expected[1], rows) > 0) break;
  }
  ASSERT_TRUE(withMenu);
  EXPECT_GT(DifferingPels(*withMenu, g, expected[1], rows), 0) << "no menu over the sheet";
  X("key Escape Escape");
  EXPECT_EQ(DifferingPelsOnceSettled("tour-menu-closed", g, expected[1], rows), 0)
      << "sheet 2 after the menu closed";

  // A picture of the client area for a person to look at, and the memory the
  // program has needed so far.
  const int shown = std::min(kCanvasHeight, g.height);
  Output("convert " + (kOutput / "tour-sheet-2.ppm").string() + " -crop 640x" +
         std::to_string(shown) + "+" + std::to_string(g.x) + "+" +
         std::to_string(g.y + g.height - shown) + " " + (kOutput / "tour-sheet.png").string());
  std::ifstream status("/proc/" + std::to_string(program.Pid()) + "/status");
  for (std::string line; std::getline(status, line);)
    if (line.rfind("VmHWM:", 0) == 0)
      std::printf("peak resident memory with the tour open: %s\n", line.substr(6).c_str());

  X("mousemove --window " + window + " 320 300 click 3");
  EXPECT_EQ(DifferingPelsOnceSettled("tour-sheet-1-again", g, expected[0], rows), 0)
      << "sheet 1 after the second button";

  const std::optional<int> code = ExitThroughMenu(window, program);
  ASSERT_TRUE(code) << "the program did not end after Exit";
  EXPECT_EQ(*code, 0);
}

// Started where no session bus runs (no address in the environment, no
// user's bus socket, none started for the display), the program starts
// none: dbus-launch, which names the display's bus with an X atom, is never
// run against the display, from the start to the exit.
TEST_F(SmokeTest, WithoutASessionBusTheStartStartsNone) {
  if (!fs::exists("/usr/bin/dbus-launch")) GTEST_SKIP() << "libdbus has no dbus-launch to start";
  const fs::path runtime = kOutput / ("runtime-" + std::to_string(getpid()));
  fs::create_directories(runtime);
  fs::permissions(runtime, fs::perms::owner_all);
  Child program({"/usr/bin/env", "-u", "DBUS_SESSION_BUS_ADDRESS",
                 "XDG_RUNTIME_DIR=" + runtime.string(), TAVOLUX_PROGRAM, "tour.tvx"},
                {"DISPLAY=" + display_, "QT_QPA_PLATFORM=xcb"}, RunIn(kExamples));
  ASSERT_TRUE(program.Started());
  const std::string window = WaitForWindow("Tavolux! : A tour of Tavolux!");
  ASSERT_FALSE(window.empty()) << "the tour did not open";
  const std::optional<int> code = ExitThroughMenu(window, program);
  ASSERT_TRUE(code) << "the program did not end after Exit";
  EXPECT_EQ(*code, 0);
  const std::string atoms = Output("DISPLAY=" + display_ + " xlsatoms");
  ASSERT_NE(atoms.find("WM_NAME"), std::string::npos) << "xlsatoms listed no atoms";
  EXPECT_EQ(atoms.find("_DBUS_SESSION_BUS_SELECTION_"), std::string::npos)
      << "a session bus was started for the display";
  fs::remove_all(runtime);
}

// A presentation with a title of megabytes and no size entry: the window
// title shows a bounded part of it, the frame stays on the screen with its
// menu bar, and Exit ends the program with 0.
TEST_F(SmokeTest, HugeTitleWithoutSizeKeepsAWindowThatExits) {
  const fs::path file = kOutput / "huge-title.tvx";
  {
    std::ofstream out(file, std::ios::binary);
    out << "title " << std::string(6 << 20, '\x82') << "\nsheet 1\nline Hello\n";
  }
  Child program({TAVOLUX_PROGRAM}, {"DISPLAY=" + display_, "QT_QPA_PLATFORM=xcb"}, RunIn(kOutput));
  ASSERT_TRUE(program.Started());
  const std::string window = WaitForWindow("Tavolux!");
  ASSERT_FALSE(window.empty()) << "the main window did not appear";
  ASSERT_TRUE(OpenThroughDialog(window, file)) << "the file dialog did not appear";
  // 1,000 characters of the window text, "é" after the program name, then "...".
  std::string e_acute = "\xc3\xa9", expected = "Tavolux! : ";
  while (expected.size() < 11 + 2 * 989) expected += e_acute;
  ASSERT_FALSE(WaitForWindow(expected + "\\.\\.\\.").empty()) << "the bounded title did not show";
  EXPECT_NE(X("search --onlyvisible --name '^Tavolux! : '"), "") << "the frame is not mapped";
  const Geometry g = WindowGeometry(window);
  EXPECT_GT(g.width, 100);
  EXPECT_GT(g.height, 32);
  const std::optional<int> code = ExitThroughMenu(window, program);
  ASSERT_TRUE(code) << "the program did not end after Exit";
  EXPECT_EQ(*code, 0);
}

// A UTF-8 presentation named on the command line: the window manager's
// title property holds its title as written, character for character.
TEST_F(SmokeTest, Utf8TitleReachesTheWindowManagerAsWritten) {
  const std::string title =
      "Caf\xC3\xA9 \xE2\x80\x94 \xE2\x80\x9Cquotes\xE2\x80\x9D \xCF\x89\xD0\x96 \xE2\x9C\x93 "
      "\xE4\xB8\xAD\xE6\x96\x87";
  const fs::path file = kOutput / "utf8-title.tvx";
  {
    std::ofstream out(file, std::ios::binary);
    out << "title " << title << "\nsize 320,200\nsheet 1\nline " << title << "\n";
  }
  // A program that could not reach the busy server is started again.
  std::optional<Child> program;
  std::string window;
  for (int attempt = 0; attempt < 3 && window.empty(); ++attempt) {
    program.emplace(std::vector<std::string>{TAVOLUX_PROGRAM, file.string()},
                    std::vector<std::string>{"DISPLAY=" + display_, "QT_QPA_PLATFORM=xcb"},
                    RunIn(kOutput));
    ASSERT_TRUE(program->Started());
    window = WaitForWindow("Tavolux! : Caf.*", 10s);
  }
  ASSERT_FALSE(window.empty()) << "the presentation's window did not appear";
  // The property's bytes, as hexadecimal numbers whatever the locale.
  std::string expected;
  for (const unsigned char byte : "Tavolux! : " + title) {
    char hex[8];
    std::snprintf(hex, sizeof hex, "%s0x%x", expected.empty() ? "" : ", ", unsigned{byte});
    expected += hex;
  }
  const std::string property =
      Output("DISPLAY=" + display_ + " xprop -id " + window + " -f _NET_WM_NAME 8x _NET_WM_NAME");
  EXPECT_EQ(property, "_NET_WM_NAME(UTF8_STRING) = " + expected);
  const std::optional<int> code = ExitThroughMenu(window, *program);
  ASSERT_TRUE(code) << "the program did not end after Exit";
  EXPECT_EQ(*code, 0);
}

// The display server goes away under the running program: it ends by
// itself, with an exit code and not by a signal.
TEST_F(SmokeTest, LostDisplayEndsTheProgramWithoutACrash) {
  Child program({TAVOLUX_PROGRAM}, {"DISPLAY=" + display_, "QT_QPA_PLATFORM=xcb"},
                RunIn(kExamples));
  ASSERT_TRUE(program.Started());
  ASSERT_FALSE(WaitForWindow("Tavolux!").empty()) << "the main window did not appear";
  server_.reset();
  const std::optional<int> code = program.Wait(20s);
  ASSERT_TRUE(code) << "the program did not end";
  EXPECT_LT(*code, 128) << "ended by signal " << *code - 128;
}

// No window system to be had: one line on standard error and exit status 1,
// never Qt's abort. The X server of the test is there, so only what each
// case names is missing.
TEST_F(SmokeTest, UnreachableDisplayGivesOneLineAndStatusOne) {
  struct Case {
    std::string environment;  // for env(1)
    std::string arguments;
    std::string line;  // the whole of standard error; empty: only its start is known
  };
  const std::string prefix = "tavolux: cannot open the display (";
  const std::string x = "DISPLAY=" + display_;
  std::vector<Case> cases = {
      {"-u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM", "", prefix + "DISPLAY is not set)"},
      {"-u QT_QPA_PLATFORM " + x, "-display :6999", prefix + "no X display at :6999)"},
      {"-u QT_QPA_PLATFORM DISPLAY=:6999", "", prefix + "no X display at :6999)"},
      {"-u QT_QPA_PLATFORM " + x, "-platform bogus", prefix + "no window system 'bogus')"},
      {"QT_QPA_PLATFORM=bogus " + x, "a.tvx", prefix + "no window system 'bogus')"},
      {"-u QT_QPA_PLATFORM " + x, "--platform bogus:x=1", prefix + "no window system 'bogus')"},
  };
  // A platform that exists but cannot start here: Qt's own fatal message,
  // turned into the one line.
  if (!fs::exists("/dev/dri")) cases.push_back({"-u QT_QPA_PLATFORM " + x, "-platform eglfs", ""});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.environment + " " + c.arguments);
    const std::string errors =
        Output("cd '" + kOutput.string() + "' && env " + c.environment + " '" TAVOLUX_PROGRAM "' " +
               c.arguments + " 2>&1 >/dev/null; echo \"exit $?\"");
    const std::string expected = c.line.empty() ? prefix : c.line;
    EXPECT_EQ(errors.substr(0, expected.size()), expected) << errors;
    EXPECT_EQ(errors.substr(errors.find('\n') + 1), "exit 1") << errors;
  }
}

// An X display of 8 bits a pel: Qt would show every window black, so the
// start ends at once with one line naming what the display lacks.
class EightBitDisplayTest : public SmokeTest {
 protected:
  EightBitDisplayTest() { screen_ = "1024x768x8"; }
};

TEST_F(EightBitDisplayTest, GivesOneLineNamingTheDepthAndStatusOne) {
  const std::string tour = (kExamples / "tour.tvx").string();
  for (const std::string& arguments : {std::string(), "-p '" + tour + "'"}) {
    SCOPED_TRACE(arguments);
    const std::string errors =
        Output("env -u QT_QPA_PLATFORM DISPLAY=" + display_ + " timeout 20 '" TAVOLUX_PROGRAM "' " +
               arguments + " 2>&1 >/dev/null; echo \"exit $?\"");
    EXPECT_EQ(errors, "tavolux: cannot open the display (the X display " + display_ +
                          " has 8 bits a pel without true colour; at least 16 in true colour are "
                          "needed)\nexit 1")
        << errors;
  }
}

// Presenting on a 1920 by 1080 screen, started from a folder other than the
// tour's: the page bitmap is found beside the tour, the second sheet fills
// the screen at scale 2 on black exactly as the tool exports it, and Escape
// ends the program.
class PresentingSmokeTest : public SmokeTest {
 protected:
  PresentingSmokeTest() { screen_ = "1920x1080x24"; }

  // Pels of the screenshot that differ from the exported picture centred on
  // black.
  static int DifferFromCentred(const Image& shot, const Image& page) {
    const int left = (shot.width - page.width) / 2;
    const int top = (shot.height - page.height) / 2;
    int differ = 0;
    for (int y = 0; y < shot.height; ++y)
      for (int x = 0; x < shot.width; ++x) {
        const int px = x - left, py = y - top;
        const bool inside = px >= 0 && py >= 0 && px < page.width && py < page.height;
        if (shot.At(x, y) != (inside ? page.At(px, py) : 0u)) ++differ;
      }
    return differ;
  }

  int DifferFromCentredOnceSettled(const std::string& name, const Image& page) {
    int differ = -1;
    for (int i = 0; i < 50 && differ != 0; ++i) {
      std::this_thread::sleep_for(200ms);
      const auto shot = Screenshot(name);
      differ = shot ? DifferFromCentred(*shot, page) : -1;
    }
    return differ;
  }
};

TEST_F(PresentingSmokeTest, PresentsTheTourFullScreenFromAnotherFolder) {
  const fs::path elsewhere = kOutput / "elsewhere";
  fs::create_directories(elsewhere);
  const fs::path tour = kExamples / "tour.tvx";
  const fs::path exported = kOutput / "exported";
  fs::remove_all(exported);
  ASSERT_EQ(std::system(("cd '" + elsewhere.string() + "' && '" + TAVOLUX_TOOL + "' export '" +
                         tour.string() + "' -o '" + exported.string() + "' --scale 2 >/dev/null")
                            .c_str()),
            0);
  Output("convert " + (exported / "sheet-001-n2.png").string() + " -depth 8 " +
         (exported / "sheet-2.ppm").string());
  const auto secondSheet = ReadPpm(exported / "sheet-2.ppm");
  ASSERT_TRUE(secondSheet);
  ASSERT_EQ(secondSheet->width, 1280);
  ASSERT_EQ(secondSheet->height, 960);

  Child program({TAVOLUX_PROGRAM, "--present", tour.string()},
                {"DISPLAY=" + display_, "QT_QPA_PLATFORM=xcb"}, RunIn(elsewhere));
  ASSERT_TRUE(program.Started());
  const std::string window = WaitForWindow("Tavolux! : A tour of Tavolux!");
  ASSERT_FALSE(window.empty()) << "the presenting window did not take the tour's title";
  const Geometry g = GeometryOnceWide(window, 1920);
  EXPECT_EQ(g.width, 1920);
  EXPECT_EQ(g.height, 1080);

  // Page Down moves on; a busy machine may lose the key before the window
  // has the focus, so it is sent again until the second sheet shows.
  int differ = -1;
  for (int attempt = 0; attempt < 3 && differ != 0; ++attempt) {
    X("windowfocus --sync " + window);
    X("key Next");
    differ = DifferFromCentredOnceSettled("presenting", *secondSheet);
  }
  EXPECT_EQ(differ, 0) << "the second sheet at scale 2, centred on black";
  // The client's own window: the whole screen.
  if (ServerSharesMemory()) {
    const std::vector<Geometry> children = Children(window);
    ASSERT_EQ(children.size(), 1u) << "the client has no X window of its own";
    EXPECT_EQ(children[0].x, 0);
    EXPECT_EQ(children[0].y, 0);
    EXPECT_EQ(children[0].width, 1920);
    EXPECT_EQ(children[0].height, 1080);
  }
  Output("convert " + (kOutput / "presenting.ppm").string() + " " +
         (kOutput / "presenting.png").string());

  const std::optional<int> code = EndWithKey(window, "Escape", program);
  ASSERT_TRUE(code) << "the program did not end after Escape";
  EXPECT_EQ(*code, 0);
}

// The presenter console on one wide screen: the audience's view fills it,
// the console is a window above it. The console shows the current sheet at
// its place as the renderer draws it, a key in the console moves both
// views, and Escape there ends the program.
class ConsoleSmokeTest : public SmokeTest {
 protected:
  ConsoleSmokeTest() { screen_ = "2560x1080x24"; }

  // The console's current-sheet view of a sheet of the talk (its 600 by 400
  // page) as the console library lays it out and draws it, smoothed, on a
  // console of that size: the rectangle and its pels, bottom row first.
  struct CurrentView {
    RECTL at{};
    std::vector<std::uint32_t> pels;
  };
  static CurrentView ExpectedCurrentView(int sheetIndex, LONG width, LONG height) {
    constexpr SIZEL kPage{600, 400};
    const Sheet* sheet = presentation.sheets;
    for (int i = 0; sheet != nullptr && i < sheetIndex; ++i) sheet = sheet->next;
    CurrentView view;
    if (sheet == nullptr) return view;
    RenderSheet(SheetCanvas.ps, sheet);
    ConsoleSurface surface;
    SizeConsoleSurface(surface, width, height);
    view.at = LayOutConsole(width, height, kPage).current;
    CopySmoothed(surface.ps, SheetCanvas.ps, kPage, view.at);
    for (LONG y = view.at.yBottom; y < view.at.yTop; ++y)
      for (LONG x = view.at.xLeft; x < view.at.xRight; ++x) {
        const POINTL pel{x, y};
        view.pels.push_back(static_cast<std::uint32_t>(GpiQueryPelRGB(surface.ps, &pel)) &
                            0xFFFFFF);
      }
    return view;
  }

  // Pels of the console's current-sheet view that differ from the view
  // expected.
  static int DifferInCurrentView(const Image& shot, const Geometry& console,
                                 const CurrentView& view) {
    if (view.pels.empty()) return -1;
    int differ = 0;
    std::size_t i = 0;
    for (LONG y = view.at.yBottom; y < view.at.yTop; ++y)
      for (LONG x = view.at.xLeft; x < view.at.xRight; ++x, ++i) {
        const int sx = console.x + static_cast<int>(x);
        const int sy = console.y + console.height - 1 - static_cast<int>(y);
        if (sx < 0 || sy < 0 || sx >= shot.width || sy >= shot.height ||
            shot.At(sx, sy) != view.pels[i])
          ++differ;
      }
    return differ;
  }

  int DifferOnceSettled(const std::string& name, const Geometry& console,
                        const CurrentView& canvas) {
    int differ = -1;
    for (int i = 0; i < 50 && differ != 0; ++i) {
      std::this_thread::sleep_for(200ms);
      const auto shot = Screenshot(name);
      differ = shot ? DifferInCurrentView(*shot, console, canvas) : -1;
    }
    return differ;
  }
};

TEST_F(ConsoleSmokeTest, ShowsTheConsoleBesideTheAudienceAndMovesBoth) {
  const auto expected = RenderExample("talk.tvx");
  ASSERT_GE(expected.size(), 2u) << "the talk did not load in the test itself";
  Child program({TAVOLUX_PROGRAM, "--present", "--console", "talk.tvx"},
                {"DISPLAY=" + display_, "QT_QPA_PLATFORM=xcb"}, RunIn(kExamples));
  ASSERT_TRUE(program.Started());
  const std::string audience = WaitForWindow("Tavolux! : Keeping bees in the city");
  ASSERT_FALSE(audience.empty());
  const std::string console = WaitForWindow("Tavolux! console");
  ASSERT_FALSE(console.empty()) << "no console window";
  const Geometry g = GeometryOnceWide(console, 1344);
  ASSERT_EQ(g.width, 1344);
  ASSERT_EQ(g.height, 800);
  const CurrentView first = ExpectedCurrentView(0, g.width, g.height);
  const CurrentView second = ExpectedCurrentView(1, g.width, g.height);
  EXPECT_EQ(DifferOnceSettled("console", g, first), 0) << "sheet 1 in the console";

  // Right in the console: both views go to sheet 2.
  int differ = -1;
  for (int attempt = 0; attempt < 3 && differ != 0; ++attempt) {
    X("windowfocus --sync " + console);
    X("key Right");
    differ = DifferOnceSettled("console", g, second);
  }
  EXPECT_EQ(differ, 0) << "sheet 2 in the console after Right";
  const auto shot = Screenshot("console");
  ASSERT_TRUE(shot);
  // The audience's view: the page at scale 2, centred on the wide screen;
  // its right part, beside the console, shows sheet 2's pels.
  const int scale = 2, left = (2560 - 600 * scale) / 2, top = (1080 - 400 * scale) / 2;
  int audienceDiffer = 0;
  for (int y = 0; y < 400; ++y)
    for (int x = 0; x < 600; ++x) {
      const int sx = left + x * scale, sy = top + (399 - y) * scale;
      if (sx < g.x + g.width && sy < g.y + g.height) continue;  // under the console
      if (shot->At(sx, sy) != expected[1][static_cast<size_t>(y) * kCanvasWidth + x])
        ++audienceDiffer;
    }
  EXPECT_EQ(audienceDiffer, 0) << "the audience's view does not show sheet 2";
  Output("convert " + (kOutput / "console.ppm").string() + " " +
         (kOutput / "console.png").string());

  const std::optional<int> code = EndWithKey(console, "Escape", program);
  ASSERT_TRUE(code) << "the program did not end after Escape in the console";
  EXPECT_EQ(*code, 0);
}

}  // namespace
