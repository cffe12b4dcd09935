// SPDX-License-Identifier: MIT
// The speaker's side of the real program in a real X server (Xvfb) with a
// real window manager (openbox): saves in place while watching, a save with
// a mistake, the console on one screen, a message at start-up, the black
// screen and the pointer. What the screen shows is compared pel for pel with
// what the tool exports (the audience's view) or the console library draws.
#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/extensions/Xfixes.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <cstring>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "canvas/canvas.h"
#include "console/console.h"
#include "presentation/model.h"
#include "presentation/read_observer.h"
#include "presentation/reader.h"
#include "render/ink.h"
#include "render/renderer.h"
#include "shell/ink.h"
#include "tests/support/canvas_pels.h"
#include "tests/support/child_process.h"
#include "tests/support/x_server.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

const fs::path kOutput = fs::path(TAVOLUX_BINARY_DIR) / "stage";
const std::string kTool =
    (fs::path(TAVOLUX_PROGRAM).parent_path().parent_path() / "tool" / "tavolux-tool").string();

using Image = PpmImage;

// Runs a command and gives its standard output (trailing newlines removed).
std::string Output(const std::string& command) { return CommandOutput(command); }

std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

struct Rect {
  int x = 0, y = 0, width = 0, height = 0;  // screen pels, y down
  bool Holds(int px, int py) const {
    return px >= x && py >= y && px < x + width && py < y + height;
  }
};

// A talk of four sheets on a 320 by 240 page: at scale 4 it fills a 1280 by
// 1024 screen's width. Each version colours its lines differently, and the
// lines run down to the page's lower part, so the strip of the audience's
// view below a console shows them too.
const char* const kColours[][4] = {{"red", "blue", "green", "darkcyan"},
                                   {"pink", "brown", "darkred", "darkblue"},
                                   {"darkgreen", "darkpink", "cyan", "black"},
                                   {"blue", "red", "darkblue", "pink"}};

std::string SheetText(int number, int next, const char* colour) {
  std::string text = "sheet " + std::to_string(number) + "\n";
  if (next) text += "next " + std::to_string(next) + "\n";
  text += "colour " + std::string(colour) + "\npoint 24\n";
  for (int line = 1; line <= 9; ++line)
    text += "line Sheet " + std::to_string(number) + " line " + std::to_string(line) + "\n";
  return text;
}

// The head and first two sheets, and the rest: a save cut between them is
// a whole presentation of two sheets.
struct Talk {
  std::string firstPart;
  std::string rest;
  std::string Whole() const { return firstPart + rest; }
};

Talk TalkVersion(int version) {
  const auto& c = kColours[version];
  return {"title Talk\nsize 320,240\n" + SheetText(1, 2, c[0]) + SheetText(2, 3, c[1]),
          SheetText(3, 4, c[2]) + SheetText(4, 0, c[3])};
}

void WriteWhole(const fs::path& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
}

// Writes a file in place as editors that truncate and write do: the first
// part, a pause, the rest.
void SaveInPieces(const fs::path& path, const Talk& talk) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_TRUNC);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(::write(fd, talk.firstPart.data(), talk.firstPart.size()),
            static_cast<ssize_t>(talk.firstPart.size()));
  std::this_thread::sleep_for(100ms);
  ASSERT_EQ(::write(fd, talk.rest.data(), talk.rest.size()),
            static_cast<ssize_t>(talk.rest.size()));
  ::close(fd);
}

void SaveByRename(const fs::path& path, const std::string& text) {
  const fs::path fresh = path.string() + ".new";
  WriteWhole(fresh, text);
  fs::rename(fresh, path);
}

class Stage : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = kOutput / ::testing::UnitTest::GetInstance()->current_test_info()->name();
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }

  // Xvfb with openbox, from the test support (which tries again on another
  // display when either does not come up).
  void StartServer(const std::string& screen) {
    server_.emplace(screen, dir_);
    ASSERT_FALSE(server_->Display().empty()) << "no X server with openbox came up";
    display_ = server_->Display();
  }

  // The program on the first version of the talk (talk_) on a 1280 by 1024
  // screen, started with options before the file; window_ is the window
  // titled with the talk.
  void StartOnTheTalk(const std::vector<std::string>& options) {
    ASSERT_NO_FATAL_FAILURE(StartServer("1280x1024x24"));
    talk_ = dir_ / "talk.tvx";
    WriteWhole(talk_, TalkVersion(0).Whole());
    std::vector<std::string> arguments = options;
    arguments.push_back(talk_.string());
    ASSERT_NO_FATAL_FAILURE(StartProgram(arguments));
    window_ = WaitForWindow("Tavolux! : Talk");
    ASSERT_FALSE(window_.empty());
  }

  // The talk's four sheets as the tool exports them at scale 4 (sheets_).
  void ExportTheTalk() {
    sheets_ = Exported(TalkVersion(0).Whole(), 4);
    ASSERT_EQ(sheets_.size(), 4u);
  }

  // The same, once the screen shows the first of them.
  void WaitForTheFirstSheet() {
    ASSERT_NO_FATAL_FAILURE(ExportTheTalk());
    ASSERT_EQ(UntilAudience("first", sheets_[0]), 0);
  }

  void StartProgram(const std::vector<std::string>& arguments) {
    std::vector<std::string> argv = {TAVOLUX_PROGRAM};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    const fs::path runtime = dir_ / "runtime";
    fs::create_directories(runtime);
    fs::permissions(runtime, fs::perms::owner_all);
    program_.emplace(argv,
                     std::vector<std::string>{"DISPLAY=" + display_, "QT_QPA_PLATFORM=xcb",
                                              "XDG_RUNTIME_DIR=" + runtime.string()},
                     ErrorsTo(dir_ / "stderr.txt"));
    ASSERT_TRUE(program_->Started());
  }

  std::string Errors() const { return ReadFile(dir_ / "stderr.txt"); }

  std::string X(const std::string& args) {
    return Output("DISPLAY=" + display_ + " xdotool " + args + " 2>/dev/null");
  }

  // The windows whose title is exactly title, waiting until there are count.
  std::vector<std::string> WaitForWindows(const std::string& title, std::size_t count = 1,
                                          std::chrono::milliseconds limit = 20s) {
    std::vector<std::string> ids;
    for (auto end = std::chrono::steady_clock::now() + limit;
         std::chrono::steady_clock::now() < end;) {
      ids.clear();
      std::istringstream in(X("search --onlyvisible --name '^" + title + "$'"));
      for (std::string id; std::getline(in, id);)
        if (!id.empty()) ids.push_back(id);
      if (ids.size() >= count) return ids;
      std::this_thread::sleep_for(100ms);
    }
    return ids;
  }
  std::string WaitForWindow(const std::string& title) {
    const auto ids = WaitForWindows(title);
    return ids.empty() ? std::string() : ids.front();
  }

  // Where a window's own area is on the screen (xwininfo counts the window
  // manager's frame right, where xdotool may count it twice).
  Rect Geometry(const std::string& window) {
    Rect g;
    std::istringstream in(
        Output("DISPLAY=" + display_ + " xwininfo -id " + window + " 2>/dev/null"));
    const std::pair<const char*, int Rect::*> fields[] = {{"Absolute upper-left X:", &Rect::x},
                                                          {"Absolute upper-left Y:", &Rect::y},
                                                          {"Width:", &Rect::width},
                                                          {"Height:", &Rect::height}};
    for (std::string line; std::getline(in, line);)
      for (const auto& [label, field] : fields)
        if (const auto at = line.find(label); at != std::string::npos)
          g.*field = std::atoi(line.c_str() + at + std::strlen(label));
    return g;
  }

  std::string ActiveWindow() { return X("getactivewindow"); }

  void Key(const std::string& window, const std::string& key) {
    X("windowfocus --sync " + window);
    X("key " + key);
  }

  std::optional<Image> Screenshot(const std::string& name) {
    const fs::path ppm = dir_ / (name + ".ppm");
    Output("DISPLAY=" + display_ + " import -window root -depth 8 " + ppm.string());
    return ReadPpm(ppm);
  }

  // Takes screenshots until check gives 0 or ten seconds have passed; the
  // last result (-1 for no screenshot).
  int UntilNone(const std::string& name, const std::function<int(const Image&)>& check) {
    int result = -1;
    for (int i = 0; i < 50 && result != 0; ++i) {
      std::this_thread::sleep_for(200ms);
      const auto shot = Screenshot(name);
      result = shot ? check(*shot) : -1;
    }
    if (result != 0)
      Output("convert " + (dir_ / (name + ".ppm")).string() + " " +
             (dir_ / (name + ".png")).string());
    return result;
  }

  // UntilNone with DifferFromAudience: until the screen shows page centred
  // on black (but for hidden).
  int UntilAudience(const std::string& name, const Image& page, const Rect& hidden = {}) {
    return UntilNone(name, [&](const Image& s) { return DifferFromAudience(s, page, hidden); });
  }

  // The pages of a file's sheets (320 by 240) as the tool exports them at
  // scale, in file order: the canvas's lower-left part.
  // With ink, the strokes of that ink file drawn over them.
  std::vector<Image> Exported(const std::string& text, int scale, const fs::path& ink = {}) {
    const fs::path file = dir_ / ("exported-" + std::to_string(exports_++) + ".tvx");
    WriteWhole(file, text);
    const fs::path out = file.string() + ".d";
    Output("'" + kTool + "' export '" + file.string() + "' -o '" + out.string() + "' --scale " +
           std::to_string(scale) + (ink.empty() ? "" : " --ink '" + ink.string() + "'") +
           " >/dev/null 2>&1");
    std::vector<fs::path> pngs;
    if (fs::is_directory(out))
      for (const auto& entry : fs::directory_iterator(out))
        if (entry.path().extension() == ".png") pngs.push_back(entry.path());
    std::sort(pngs.begin(), pngs.end());
    std::vector<Image> sheets;
    for (const fs::path& png : pngs) {
      const fs::path ppm = png.string() + ".ppm";
      Output("convert '" + png.string() + "' -depth 8 '" + ppm.string() + "'");
      const auto canvas = ReadPpm(ppm);
      if (!canvas) continue;
      Image page{320 * scale, 240 * scale, {}};
      const int top = canvas->height - page.height;
      if (top < 0 || canvas->width < page.width) continue;
      for (int y = 0; y < page.height; ++y) {
        const auto row =
            canvas->rgb.begin() + (static_cast<std::ptrdiff_t>(top + y) * canvas->width) * 3;
        page.rgb.insert(page.rgb.end(), row, row + page.width * 3);
      }
      sheets.push_back(std::move(page));
    }
    return sheets;
  }

  // Pels of the screen that differ from the page centred on black, leaving
  // out the pels of hidden (a window in front).
  static int DifferFromAudience(const Image& shot, const Image& page, const Rect& hidden = {}) {
    const int left = (shot.width - page.width) / 2;
    const int top = (shot.height - page.height) / 2;
    int differ = 0;
    for (int y = 0; y < shot.height; ++y)
      for (int x = 0; x < shot.width; ++x) {
        if (hidden.Holds(x, y)) continue;
        const int px = x - left, py = y - top;
        const bool inside = px >= 0 && py >= 0 && px < page.width && py < page.height;
        if (shot.At(x, y) != (inside ? page.At(px, py) : 0u)) ++differ;
      }
    return differ;
  }

  // Whether the pointer shows now: the current cursor has a pel that is not
  // transparent.
  std::optional<bool> PointerShows() {
    Display* x = XOpenDisplay(display_.c_str());
    if (x == nullptr) return std::nullopt;
    std::optional<bool> shows;
    if (XFixesCursorImage* cursor = XFixesGetCursorImage(x)) {
      shows = false;
      for (int i = 0; i < cursor->width * cursor->height; ++i)
        if ((cursor->pixels[i] >> 24) != 0) shows = true;
      XFree(cursor);
    }
    XCloseDisplay(x);
    return shows;
  }

  // Waits until the pointer shows (or not), up to limit.
  bool PointerBecomes(bool shows, std::chrono::milliseconds limit) {
    for (auto end = std::chrono::steady_clock::now() + limit;
         std::chrono::steady_clock::now() < end;) {
      if (PointerShows() == shows) return true;
      std::this_thread::sleep_for(100ms);
    }
    return false;
  }

  // Runs act and waits for the window's destruction (its DestroyNotify), up
  // to limit; true when it came. The window is watched before act runs, so
  // the event cannot pass unseen, and a moment of a search that finds no
  // window does not count as its end.
  bool DestroyedBy(const std::string& window, const std::function<void()>& act,
                   std::chrono::milliseconds limit) {
    Display* x = XOpenDisplay(display_.c_str());
    if (x == nullptr) return false;
    // A window already gone answers the selection with an error; the wait
    // then sees no event and fails.
    const auto previous = XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
    const Window id = std::stoul(window);
    XSelectInput(x, id, StructureNotifyMask);
    XSync(x, False);
    act();
    bool destroyed = false;
    for (auto end = std::chrono::steady_clock::now() + limit;
         !destroyed && std::chrono::steady_clock::now() < end;) {
      if (XPending(x) == 0) {
        pollfd connection{ConnectionNumber(x), POLLIN, 0};
        ::poll(&connection, 1, 100);
        continue;
      }
      XEvent event;
      XNextEvent(x, &event);
      destroyed = event.type == DestroyNotify && event.xdestroywindow.window == id;
    }
    XSetErrorHandler(previous);
    XCloseDisplay(x);
    return destroyed;
  }

  std::optional<int> EndWithEscape(const std::string& window) {
    std::optional<int> code;
    for (int attempt = 0; attempt < 3 && !code; ++attempt) {
      Key(window, "Escape");
      code = program_->Wait(10s);
    }
    return code;
  }

  fs::path dir_;
  std::string display_;
  std::optional<XServerForTesting> server_;
  std::optional<ChildProcess> program_;
  fs::path talk_;
  std::string window_;
  std::vector<Image> sheets_;
  int exports_ = 0;
};

// Three saves in place, each truncated and written in two pieces with a
// pause between: each is read once, whole, and shown on the sheet the
// speaker is on.
TEST_F(Stage, SavesInPiecesAreShownWholeOnTheSameSheet) {
  ASSERT_NO_FATAL_FAILURE(StartOnTheTalk({"-p", "-w"}));
  const auto first = Exported(TalkVersion(0).Whole(), 4);
  ASSERT_EQ(first.size(), 4u);
  Key(window_, "Right");
  Key(window_, "Right");
  ASSERT_EQ(UntilAudience("third", first[2]), 0);
  for (int version = 1; version <= 3; ++version) {
    SCOPED_TRACE("save " + std::to_string(version));
    const auto sheets = Exported(TalkVersion(version).Whole(), 4);
    ASSERT_EQ(sheets.size(), 4u);
    SaveInPieces(talk_, TalkVersion(version));
    EXPECT_EQ(UntilAudience("save", sheets[2]), 0) << "not the third sheet of the save";
    // And stays so: no later read of a piece moves it.
    std::this_thread::sleep_for(600ms);
    const auto shot = Screenshot("after");
    ASSERT_TRUE(shot);
    EXPECT_EQ(DifferFromAudience(*shot, sheets[2]), 0);
  }
  EXPECT_EQ(Errors(), "") << "a piece was read";
  EXPECT_EQ(EndWithEscape(window_), 0);
}

// Right on a black screen brings the same sheet back; the next Right moves.
// The pointer hides after two seconds without motion and shows again when
// the mouse moves.
TEST_F(Stage, RightOnBlackShowsTheSameSheetAndThePointerHides) {
  ASSERT_NO_FATAL_FAILURE(StartOnTheTalk({"-p"}));
  ASSERT_NO_FATAL_FAILURE(ExportTheTalk());
  Key(window_, "Right");
  ASSERT_EQ(UntilAudience("second", sheets_[1]), 0);
  Key(window_, "b");
  const Image black{1280, 1024, std::vector<unsigned char>(1280 * 1024 * 3, 0)};
  auto differFromBlack = [&](const Image& s) {
    int differ = 0;
    for (int y = 0; y < s.height; ++y)
      for (int x = 0; x < s.width; ++x) differ += s.At(x, y) != 0u;
    return differ;
  };
  ASSERT_EQ(UntilNone("black", differFromBlack), 0);
  Key(window_, "Right");
  EXPECT_EQ(UntilAudience("again", sheets_[1]), 0) << "Right on black did not show the same sheet";
  Key(window_, "Right");
  EXPECT_EQ(UntilAudience("third", sheets_[2]), 0);
  (void)black;

  // The server starts with the pointer in the middle; a motion elsewhere.
  X("mousemove --sync 300 200");
  EXPECT_TRUE(PointerBecomes(true, 1s)) << "no pointer after a motion";
  EXPECT_TRUE(PointerBecomes(false, 4s)) << "the pointer did not hide";
  X("mousemove --sync 700 300");
  EXPECT_TRUE(PointerBecomes(true, 2s)) << "the pointer did not come back";
  EXPECT_EQ(EndWithEscape(window_), 0);
}

// Pels of a window's lower part that differ from the page drawn from its
// lower-left corner at one pel per pel (a window's client below its menu
// bar), over the rows below the menu bar that both have.
int DifferFromWindow(const Image& shot, const Rect& window, const Image& page) {
  constexpr int kMenuBarRows = 30;
  const int rows = std::min(page.height, window.height - kMenuBarRows);
  const int columns = std::min(page.width, window.width);
  int differ = 0;
  for (int y = 0; y < rows; ++y)
    for (int x = 0; x < columns; ++x) {
      const int sx = window.x + x, sy = window.y + window.height - 1 - y;
      if (sx < 0 || sy < 0 || sx >= shot.width || sy >= shot.height) continue;
      differ += shot.At(sx, sy) != page.At(x, page.height - 1 - y);
    }
  return rows > 0 && columns > 0 ? differ : -1;
}

// A save while the window is minimised is on the screen when it comes back,
// and so is the sheet that was there before: the window shows what the
// program last drew, not what Qt last held for it.
TEST_F(Stage, ASaveWhileMinimisedIsShownOnTheWayBack) {
  ASSERT_NO_FATAL_FAILURE(StartOnTheTalk({"-w"}));
  const auto before = Exported(TalkVersion(0).Whole(), 1);
  const auto after = Exported(TalkVersion(1).Whole(), 1);
  ASSERT_EQ(before.size(), 4u);
  ASSERT_EQ(after.size(), 4u);
  X("mousemove --window " + window_ + " 100 150 click 1");
  const auto shows = [&](const Image& page) {
    return [&, page](const Image& s) { return DifferFromWindow(s, Geometry(window_), page); };
  };
  ASSERT_EQ(UntilNone("second", shows(before[1])), 0);

  X("windowminimize --sync " + window_);
  X("windowactivate --sync " + window_);
  EXPECT_EQ(UntilNone("back", shows(before[1])), 0) << "the sheet did not come back";

  X("windowminimize --sync " + window_);
  SaveByRename(talk_, TalkVersion(1).Whole());
  // The save is read while the window is away (the watch waits for the
  // file to settle first).
  std::this_thread::sleep_for(1500ms);
  X("windowactivate --sync " + window_);
  EXPECT_EQ(UntilNone("saved", shows(after[1])), 0) << "the save made while minimised is not shown";
  // Exit -> Exit Tavolux!
  Key(window_, "alt+x");
  std::this_thread::sleep_for(400ms);
  X("key Return");
  EXPECT_EQ(program_->Wait(10s), 0);
}

// The file of the command line is not there: the message box is in front
// of the presenting frame with the focus, and the same words are one line
// on standard error.
TEST_F(Stage, AStartUpMessageIsInFrontAndOnStandardError) {
  ASSERT_NO_FATAL_FAILURE(StartServer("1280x1024x24"));
  const fs::path missing = dir_ / "nothere.tvx";
  StartProgram({"-p", missing.string()});
  const auto windows = WaitForWindows("Tavolux!", 2);
  ASSERT_EQ(windows.size(), 2u) << "no message box beside the frame";
  std::string box = windows[0];
  if (Geometry(windows[1]).width < Geometry(windows[0]).width) box = windows[1];
  const std::string frame = box == windows[0] ? windows[1] : windows[0];
  EXPECT_EQ(Geometry(frame).width, 1280);
  for (int i = 0; i < 50 && ActiveWindow() != box; ++i) std::this_thread::sleep_for(100ms);
  EXPECT_EQ(ActiveWindow(), box) << "the box does not have the focus";
  // Its pels are on the screen: the frame shows the splash on black, the box
  // a light face.
  const Rect where = Geometry(box);
  const auto shot = Screenshot("box");
  ASSERT_TRUE(shot);
  int light = 0;
  for (int y = where.y; y < where.y + where.height; ++y)
    for (int x = where.x; x < where.x + where.width; ++x) light += (shot->At(x, y) & 0xFF) > 0xC0;
  EXPECT_GT(light, where.width * where.height / 2) << "the box is hidden";
  Key(box, "Return");
  for (int i = 0; i < 50 && Errors().empty(); ++i) std::this_thread::sleep_for(100ms);
  EXPECT_EQ(Errors(), "tavolux: Presentation file '" + missing.string() + "' not found\n");
  EXPECT_EQ(EndWithEscape(frame), 0);
}

// One screen with --console: the console is in front of the audience's
// frame with the focus, its pels on the screen as the console draws them;
// closed, C brings it back; the pointer hides over it too.
TEST_F(Stage, OneScreenConsoleIsInFrontAndComesBackWithC) {
  ASSERT_NO_FATAL_FAILURE(StartOnTheTalk({"-p", "-c"}));
  const std::string console = WaitForWindow("Tavolux! console");
  ASSERT_FALSE(console.empty());
  for (int i = 0; i < 50 && ActiveWindow() != console; ++i) std::this_thread::sleep_for(100ms);
  EXPECT_EQ(ActiveWindow(), console) << "the console does not have the focus";
  // The console's picture as the console library draws it for sheet 1 (the
  // bar with the clocks left out), at the size the console has when the
  // screen is taken: it is shown before it is sized, and a screen taken in
  // between shows it at its first size. The canvas is made once per
  // process: a second one would not know the fonts the first run of this
  // test made.
  render_test::EnsureCanvas();
  class Quiet : public ReadObserver {
  } quiet;
  ASSERT_EQ(LoadPresentation(talk_.c_str(), quiet), 1);
  RenderSheet(SheetCanvas.ps, presentation.sheets);
  ConsoleSurface surface;
  ConsoleState state;
  state.current = presentation.sheets;
  state.page = SIZEL{320, 240};
  Rect drawnFor;
  ConsoleLayout layout;
  auto differFromConsole = [&](const Image& s) {
    const Rect at = Geometry(console);
    if (at.width <= 0 || at.height <= 0) return -1;
    if (at.width != drawnFor.width || at.height != drawnFor.height) {
      SizeConsoleSurface(surface, at.width, at.height);
      DrawConsole(surface, state);
      layout = LayOutConsole(at.width, at.height, state.page);
    }
    drawnFor = at;
    int differ = 0;
    for (int y = 0; y < layout.bar.yBottom; ++y)
      for (int x = 0; x < at.width; ++x) {
        const int sx = at.x + x, sy = at.y + at.height - 1 - y;
        if (sx < 0 || sy < 0 || sx >= s.width || sy >= s.height) continue;  // off the screen
        const POINTL pel{x, y};
        const auto want = static_cast<std::uint32_t>(GpiQueryPelRGB(surface.ps, &pel)) & 0xFFFFFF;
        differ += s.At(sx, sy) != want;
      }
    return differ;
  };
  EXPECT_EQ(UntilNone("console", differFromConsole), 0) << "the console is not in front";

  // Closed with the window manager's key, the console comes back with C.
  // Now and then the window manager lets a synthetic alt+F4 pass while the
  // console has the focus (seen about once in twenty runs); the key is given
  // again then, as EndWithEscape gives Escape again.
  bool closed = false;
  for (int attempt = 0; attempt < 3 && !closed; ++attempt)
    closed = DestroyedBy(
        console, [&] { Key(console, "alt+F4"); }, 5s);
  ASSERT_TRUE(closed) << "the console stayed";
  ASSERT_TRUE(WaitForWindows("Tavolux! console", 1, 100ms).empty()) << "another console shows";
  Key(window_, "c");
  const std::string back = WaitForWindow("Tavolux! console");
  ASSERT_FALSE(back.empty()) << "C did not bring the console back";
  for (int i = 0; i < 50 && ActiveWindow() != back; ++i) std::this_thread::sleep_for(100ms);
  EXPECT_EQ(ActiveWindow(), back);

  // The pointer hides over the console too, and shows again on motion.
  const Rect now = Geometry(back);
  X("mousemove --sync " + std::to_string(now.x + now.width / 3) + " " +
    std::to_string(now.y + now.height / 3));
  // The limits only bound the waits: a loaded machine may take its time.
  EXPECT_TRUE(PointerBecomes(true, 10s));
  EXPECT_TRUE(PointerBecomes(false, 10s)) << "the pointer did not hide over the console";
  X("mousemove --sync " + std::to_string(now.x + 20) + " " + std::to_string(now.y + 20));
  EXPECT_TRUE(PointerBecomes(true, 10s));
  EXPECT_EQ(EndWithEscape(back), 0);
}


// Closed as a window manager closes it, the console stays closed until C,
// each time: closed, brought back and closed again three times over.
TEST_F(Stage, AClosedConsoleStaysClosedUntilCEachTime) {
  ASSERT_NO_FATAL_FAILURE(StartOnTheTalk({"-p", "-c"}));
  std::string console = WaitForWindow("Tavolux! console");
  for (int round = 1; round <= 3; ++round) {
    ASSERT_FALSE(console.empty()) << "round " << round << ": no console";
    for (int i = 0; i < 50 && ActiveWindow() != console; ++i) std::this_thread::sleep_for(100ms);
    bool closed = false;
    for (int attempt = 0; attempt < 3 && !closed; ++attempt)
      closed = DestroyedBy(
          console, [&] { Key(console, "alt+F4"); }, 5s);
    ASSERT_TRUE(closed) << "round " << round << ": the console stayed";
    EXPECT_TRUE(WaitForWindows("Tavolux! console", 1, 1500ms).empty())
        << "round " << round << ": the console came back without C";
    Key(window_, "c");
    console = WaitForWindow("Tavolux! console");
  }
  ASSERT_FALSE(console.empty()) << "C did not bring the console back";
  EXPECT_EQ(EndWithEscape(console), 0);
}

// A save with a mistake while the console is open on one screen: the
// audience's pels stay, no box comes, the console has a red line and the
// error stream the message with its line; the next good save is shown on
// the same sheet and the red line goes.
TEST_F(Stage, ASaveWithAMistakeGoesToTheConsoleNotTheAudience) {
  ASSERT_NO_FATAL_FAILURE(StartOnTheTalk({"-p", "-c", "-w"}));
  const std::string console = WaitForWindow("Tavolux! console");
  ASSERT_FALSE(console.empty());
  const Rect at = Geometry(console);
  ASSERT_GT(at.width, 0);
  render_test::EnsureCanvas();
  const ConsoleLayout layout = LayOutConsole(at.width, at.height, SIZEL{320, 240});
  // The audience's view below the console, on sheet 2.
  ASSERT_NO_FATAL_FAILURE(ExportTheTalk());
  const Rect hidden{0, 0, 1280, at.y + at.height + 8};
  Key(console, "Right");
  ASSERT_EQ(UntilAudience("second", sheets_[1], hidden), 0);
  const auto before = Screenshot("before");
  ASSERT_TRUE(before);
  auto redInAlert = [&](const Image& s) {
    int red = 0;
    for (int y = layout.alert.yBottom; y < layout.alert.yTop; ++y)
      for (int x = layout.alert.xLeft; x < layout.alert.xRight; ++x)
        red += s.At(at.x + x, at.y + at.height - 1 - y) == 0xFF0000u;
    return red;
  };
  EXPECT_EQ(redInAlert(*before), 0);

  const std::string mistake = TalkVersion(1).firstPart + "shet 3\n";
  SaveByRename(talk_, mistake);
  EXPECT_EQ(UntilNone("mistake", [&](const Image& s) { return redInAlert(s) > 20 ? 0 : 1; }), 0)
      << "no red line on the console";
  const auto after = Screenshot("mistake");
  ASSERT_TRUE(after);
  EXPECT_EQ(DifferFromAudience(*after, sheets_[1], hidden), 0) << "the audience saw the mistake";
  const auto lines = std::count(mistake.begin(), mistake.end(), '\n');
  EXPECT_EQ(Errors(), "tavolux: " + talk_.string() + ":" + std::to_string(lines) +
                          ": Fout in presentatie bestand. (shet)\n");

  const auto good = Exported(TalkVersion(2).Whole(), 4);
  ASSERT_EQ(good.size(), 4u);
  SaveByRename(talk_, TalkVersion(2).Whole());
  EXPECT_EQ(UntilNone("good",
                      [&](const Image& s) {
                        return DifferFromAudience(s, good[1], hidden) + redInAlert(s);
                      }),
            0)
      << "the good save is not shown on sheet 2, or the red line stayed";

  EXPECT_TRUE(WaitForWindows("Tavolux!", 1, 500ms).empty()) << "a message box came";
  EXPECT_EQ(EndWithEscape(console), 0);
}

}  // namespace

// Pels of the screen that break the laser dot's rule around (cx, cy) over
// the page centred on black: pure red out to two thirds of the radius, the
// audience's pels from the radius on, between them no less red and no more
// green or blue than the audience's pel.
int BreakTheDot(const Image& shot, const Image& page, int cx, int cy, int radius) {
  const int left = (shot.width - page.width) / 2;
  const int top = (shot.height - page.height) / 2;
  int broken = 0;
  for (int y = 0; y < shot.height; ++y)
    for (int x = 0; x < shot.width; ++x) {
      const int px = x - left, py = y - top;
      const bool inside = px >= 0 && py >= 0 && px < page.width && py < page.height;
      const std::uint32_t was = inside ? page.At(px, py) : 0u;
      const std::uint32_t now = shot.At(x, y);
      const double d = std::hypot(double(x - cx), double(y - cy));
      const auto channel = [](std::uint32_t pel, int shift) { return (pel >> shift) & 0xFFu; };
      if (d <= radius * 2.0 / 3.0)
        broken += now != 0xFF0000u;
      else if (d >= radius)
        broken += now != was;
      else
        broken += channel(now, 16) < channel(was, 16) || channel(now, 8) > channel(was, 8) ||
                  channel(now, 0) > channel(was, 0);
    }
  return broken;
}

// L and the mouse: a red dot 1.5 % of the screen's height across where the
// mouse is, every other pel the audience's sheet; it moves with the mouse,
// leaving the sheet whole behind it, and goes when the mouse rests.
TEST_F(Stage, TheLaserPointerIsARedDotWhereTheMouseIs) {
  ASSERT_NO_FATAL_FAILURE(StartOnTheTalk({"-p"}));
  ASSERT_NO_FATAL_FAILURE(WaitForTheFirstSheet());
  Key(window_, "l");
  const int radius = 8;  // 1024 * 1.5 % / 2, rounded
  struct PointCase {
    const char* name;
    int x, y;
  };
  const PointCase cases[] = {
      {"over the page's lines", 400, 300},
      {"moved on", 700, 520},
      {"on the black below the page", 640, 1010},
      {"at the screen's corner", 1279, 0},
  };
  for (const PointCase& c : cases) {
    SCOPED_TRACE(c.name);
    X("mousemove --sync " + std::to_string(c.x) + " " + std::to_string(c.y));
    EXPECT_EQ(
        UntilNone("dot",
                  [&](const Image& s) { return BreakTheDot(s, sheets_[0], c.x, c.y, radius); }),
        0);
  }
  // Resting: after two seconds the sheet alone.
  std::this_thread::sleep_for(2500ms);
  const auto rested = Screenshot("rested");
  ASSERT_TRUE(rested);
  EXPECT_EQ(DifferFromAudience(*rested, sheets_[0]), 0) << "the dot stayed on a resting mouse";
  // A step with the pointer on a pel the next sheet changes: the next
  // sheet under the dot, and the dot over it.
  const int left = (1280 - sheets_[0].width) / 2, top = (1024 - sheets_[0].height) / 2;
  int at = 0;
  while (at < sheets_[0].width * sheets_[0].height &&
         sheets_[0].At(at % sheets_[0].width, at / sheets_[0].width) ==
             sheets_[1].At(at % sheets_[0].width, at / sheets_[0].width))
    ++at;
  ASSERT_LT(at, sheets_[0].width * sheets_[0].height);
  const int x = left + at % sheets_[0].width, y = top + at / sheets_[0].width;
  X("mousemove --sync " + std::to_string(x) + " " + std::to_string(y));
  ASSERT_EQ(
      UntilNone("before", [&](const Image& s) { return BreakTheDot(s, sheets_[0], x, y, radius); }),
      0);
  Key(window_, "Right");
  EXPECT_EQ(
      UntilNone("next", [&](const Image& s) { return BreakTheDot(s, sheets_[1], x, y, radius); }),
      0);
  EXPECT_EQ(EndWithEscape(window_), 0);
}

// The audience's pel of the page centred on black, at (x, y) of the screen.
std::uint32_t AudiencePel(const Image& page, int width, int height, int x, int y) {
  const int px = x - (width - page.width) / 2, py = y - (height - page.height) / 2;
  const bool inside = px >= 0 && py >= 0 && px < page.width && py < page.height;
  return inside ? page.At(px, py) : 0u;
}

// Pels of the screen that break the spotlight's rule around (cx, cy): the
// audience's pels inside the circle (but for its soft rim), each channel a
// quarter as bright from the radius on (rounded), between them between.
int BreakTheSpotlight(const Image& shot, const Image& page, int cx, int cy, int radius) {
  int broken = 0;
  const int rim = std::max(1, radius / 16) + 1;
  for (int y = 0; y < shot.height; ++y)
    for (int x = 0; x < shot.width; ++x) {
      const std::uint32_t was = AudiencePel(page, shot.width, shot.height, x, y);
      const std::uint32_t now = shot.At(x, y);
      const double d = std::hypot(double(x - cx), double(y - cy));
      for (const int shift : {0, 8, 16}) {
        const std::uint32_t c = (was >> shift) & 0xFF, n = (now >> shift) & 0xFF;
        const std::uint32_t dark = (c * 64 + 128) >> 8;
        if (d <= radius - rim)
          broken += n != c;
        else if (d >= radius)
          broken += n != dark;
        else
          broken += n < dark || n > c;
      }
    }
  return broken;
}

// H and the mouse: everything dark but a bright circle an eighth of the
// screen's height across around the mouse; it follows the mouse and stays
// while the mouse rests; a notch of the wheel up makes the circle an
// eighth larger, one down smaller.
TEST_F(Stage, TheSpotlightIsDarkButForABrightCircleAtTheMouse) {
  ASSERT_NO_FATAL_FAILURE(StartOnTheTalk({"-p"}));
  ASSERT_NO_FATAL_FAILURE(WaitForTheFirstSheet());
  Key(window_, "h");
  struct SpotCase {
    const char* name;
    int x, y;
    int wheel;   // notches before, up positive
    int radius;  // 1024 pels times the radius in thousandths
  };
  const SpotCase cases[] = {
      {"over the lines", 400, 300, 0, 128},
      {"moved", 900, 700, 0, 128},
      {"at the screen's edge", 1279, 500, 0, 128},
      {"a notch up", 640, 512, 1, 143},  // 125 + 125 / 8 = 140
      {"two down", 640, 512, -2, 115},   // 140 - 15 = 125, 125 - 13 = 112
  };
  for (const SpotCase& c : cases) {
    SCOPED_TRACE(c.name);
    X("mousemove --sync " + std::to_string(c.x) + " " + std::to_string(c.y));
    for (int i = 0; i < std::abs(c.wheel); ++i) X(c.wheel > 0 ? "click 4" : "click 5");
    EXPECT_EQ(UntilNone("spot",
                        [&](const Image& s) {
                          return BreakTheSpotlight(s, sheets_[0], c.x, c.y, c.radius);
                        }),
              0);
  }
  std::this_thread::sleep_for(2500ms);
  const auto rested = Screenshot("rested");
  ASSERT_TRUE(rested);
  EXPECT_EQ(BreakTheSpotlight(*rested, sheets_[0], 640, 512, 115), 0) << "gone on a resting mouse";
  Key(window_, "h");
  EXPECT_EQ(UntilAudience("off", sheets_[0]), 0);
  EXPECT_EQ(EndWithEscape(window_), 0);
}

// Pels of the screen that break the lens's rule of a whole factor k around
// (cx, cy): inside the lens the audience's pel at the centre plus the
// offset over k (rounded down), each a block of k by k, outside it the
// audience's pels.
int BreakTheLens(const Image& shot, const Image& page, int cx, int cy, int radius, int k) {
  int broken = 0;
  const auto down = [k](int d) { return static_cast<int>(std::floor(double(d) / k)); };
  for (int y = 0; y < shot.height; ++y)
    for (int x = 0; x < shot.width; ++x) {
      const int dx = x - cx, dy = y - cy;
      const bool in = dx * dx + dy * dy < radius * radius;
      const int fx = std::clamp(in ? cx + down(dx) : x, 0, shot.width - 1);
      const int fy = std::clamp(in ? cy + down(dy) : y, 0, shot.height - 1);
      broken += shot.At(x, y) != AudiencePel(page, shot.width, shot.height, fx, fy);
    }
  return broken;
}

// M and the mouse: a lens a third of the screen's height across enlarges
// what is around the mouse twice, as blocks of the audience's pels; the
// wheel goes by halves from 1.5 to 4 times.
TEST_F(Stage, TheMagnifierEnlargesTheAudiencesPelsAroundTheMouse) {
  ASSERT_NO_FATAL_FAILURE(StartOnTheTalk({"-p"}));
  ASSERT_NO_FATAL_FAILURE(WaitForTheFirstSheet());
  Key(window_, "m");
  const int radius = 171;  // 1024 * 16.7 %
  struct LensCase {
    const char* name;
    int x, y;
    int wheel;   // notches before
    int factor;  // the whole factor it leads to
  };
  // clang-format off
  const LensCase cases[] = {
      {"over the lines", 300, 250, 0, 2},
      {"moved", 700, 600, 0, 2},
      {"two notches up", 700, 600, 2, 3},
      {"past the largest", 500, 400, 3, 4},
      {"four down", 500, 400, -4, 2},
      {"at the screen's corner", 0, 1023, 0, 2},
  };
  // clang-format on
  for (const LensCase& c : cases) {
    SCOPED_TRACE(c.name);
    X("mousemove --sync " + std::to_string(c.x) + " " + std::to_string(c.y));
    for (int i = 0; i < std::abs(c.wheel); ++i) X(c.wheel > 0 ? "click 4" : "click 5");
    EXPECT_EQ(UntilNone("lens",
                        [&](const Image& s) {
                          return BreakTheLens(s, sheets_[0], c.x, c.y, radius, c.factor);
                        }),
              0);
  }
  EXPECT_EQ(EndWithEscape(window_), 0);
}

// --ink with the real program: two strokes drawn, then SIGKILL mid-talk;
// the ink file holds both, and the talk started again with it shows them
// on their sheet, red where the mouse went.
TEST_F(Stage, InkSurvivesAKillAndComesBackWithTheTalk) {
  const fs::path ink = dir_ / "talk.ink";
  ASSERT_NO_FATAL_FAILURE(StartOnTheTalk({"-p", "--ink", ink.string()}));
  ASSERT_NO_FATAL_FAILURE(WaitForTheFirstSheet());
  Key(window_, "d");
  // The page (320 by 240 at scale 4) fills the screen's width, from row 32.
  const std::vector<std::pair<int, int>> first = {{200, 300}, {400, 300}, {600, 500}};
  const std::vector<std::pair<int, int>> second = {{800, 700}, {1000, 700}};
  for (const auto* stroke : {&first, &second}) {
    X("mousemove --sync " + std::to_string(stroke->front().first) + " " +
      std::to_string(stroke->front().second) + " mousedown 1");
    for (const auto& [x, y] : *stroke)
      X("mousemove --sync " + std::to_string(x) + " " + std::to_string(y));
    X("mouseup 1");
  }
  // The strokes on the screen, then the kill.
  ASSERT_EQ(UntilNone("drawn",
                      [&](const Image& s) {
                        return int(s.At(400, 300) != 0xFF0000u) + int(s.At(900, 700) != 0xFF0000u);
                      }),
            0);
  ::kill(program_->Pid(), SIGKILL);
  ASSERT_TRUE(program_->Wait(10s));
  SheetInk kept;
  ASSERT_FALSE(ReadInkFile(ink.string(), kept).has_value()) << ReadFile(ink);
  ASSERT_EQ(kept.size(), 1u) << ReadFile(ink);
  ASSERT_EQ(kept[1].size(), 2u) << ReadFile(ink);
  // Page pels: the screen's x over 4, its row from the page's bottom over 4.
  EXPECT_EQ(kept[1][0].points.front().x, 200 / 4);
  EXPECT_EQ(kept[1][0].points.front().y, (32 + 960 - 1 - 300) / 4);
  EXPECT_EQ(kept[1][1].points.back().x, 1000 / 4);

  StartProgram({"-p", "--ink", ink.string(), talk_.string()});
  window_ = WaitForWindow("Tavolux! : Talk");
  ASSERT_FALSE(window_.empty());
  EXPECT_EQ(UntilNone("again",
                      [&](const Image& s) {
                        int missing = 0;
                        for (const auto& [x, y] :
                             {std::pair{300, 300}, std::pair{400, 300}, std::pair{500, 400},
                              std::pair{900, 700}, std::pair{1000, 700}})
                          missing += s.At(x, y) != 0xFF0000u;
                        return missing;
                      }),
            0)
      << "the kept ink is not on the sheet";
  EXPECT_EQ(EndWithEscape(window_), 0);
}

namespace {

// The page pels from the page's bottom of a screen pel: the page (320 by
// 240 at scale 4) fills the 1280 by 1024 screen's width, from row 32.
POINTL PagePelOfScreen(int x, int y) { return {x / 4, (32 + 960 - 1 - y) / 4}; }

}  // namespace

// The pen's colour and width keys: on sheet 2, a stroke in the first colour and width,
// then I and + twice, and a stroke in the next colour, two widths wider.
// The screen shows the sheet with both strokes pel for pel as the tool
// exports it with the ink file the talk wrote, and that file holds each
// stroke's own colour and width.
TEST_F(Stage, ThePensColourAndWidthKeysDrawStrokesAsTheInkFileKeepsThem) {
  const fs::path ink = dir_ / "talk.ink";
  ASSERT_NO_FATAL_FAILURE(StartOnTheTalk({"-p", "--ink", ink.string()}));
  ASSERT_NO_FATAL_FAILURE(ExportTheTalk());
  // Sheet 2, of blue lines: no red and no yellow but the ink.
  Key(window_, "Right");
  ASSERT_EQ(UntilAudience("second", sheets_[1]), 0);
  const std::vector<std::pair<int, int>> thin = {{200, 300}, {400, 300}, {520, 420}};
  const std::vector<std::pair<int, int>> wide = {{700, 700}, {1000, 700}, {1000, 860}};
  const auto draw = [&](const std::vector<std::pair<int, int>>& stroke) {
    X("mousemove --sync " + std::to_string(stroke.front().first) + " " +
      std::to_string(stroke.front().second) + " mousedown 1");
    for (const auto& [x, y] : stroke)
      X("mousemove --sync " + std::to_string(x) + " " + std::to_string(y));
    X("mouseup 1");
  };
  Key(window_, "d");
  draw(thin);
  // The first stroke is in the file before the keys change the pen.
  for (int i = 0; i < 100 && ReadFile(ink).find("\nstroke") == std::string::npos; ++i)
    std::this_thread::sleep_for(100ms);
  Key(window_, "i");
  Key(window_, "plus");
  Key(window_, "plus");
  draw(wide);
  SheetInk kept;
  for (int i = 0; i < 100; ++i) {
    kept.clear();
    if (!ReadInkFile(ink.string(), kept) && kept[2].size() == 2) break;
    std::this_thread::sleep_for(100ms);
  }
  ASSERT_EQ(kept[2].size(), 2u) << ReadFile(ink);
  EXPECT_EQ(kept[2][0].colour, kPenColours[0]);
  EXPECT_EQ(kept[2][0].radius, kPenRadii[0]);
  EXPECT_EQ(kept[2][1].colour, kPenColours[1]);
  EXPECT_EQ(kept[2][1].radius, kPenRadii[2]);
  EXPECT_EQ(kept[2][1].points.front().x, PagePelOfScreen(700, 700).x);
  EXPECT_EQ(kept[2][1].points.front().y, PagePelOfScreen(700, 700).y);

  const auto inked = Exported(TalkVersion(0).Whole(), 4, ink);
  ASSERT_EQ(inked.size(), 4u);
  EXPECT_EQ(UntilAudience("inked", inked[1]), 0)
      << "the screen is not the sheet with its ink as exported";
  // And the strokes are where the mouse went, in their colours: along the
  // wide stroke two page pels off its line too, along the thin one not.
  const auto shot = Screenshot("strokes");
  ASSERT_TRUE(shot);
  const auto colourOf = [](LONG colour) {
    return static_cast<std::uint32_t>(colour == CLR_RED ? 0xFF0000 : 0xFFFF00);
  };
  ASSERT_EQ(kPenColours[1], CLR_YELLOW);
  EXPECT_EQ(shot->At(300, 300), colourOf(kPenColours[0]));
  EXPECT_EQ(shot->At(850, 700), colourOf(kPenColours[1]));
  EXPECT_EQ(shot->At(850, 700 - 2 * 4), colourOf(kPenColours[1])) << "the wide stroke is not wider";
  EXPECT_NE(shot->At(300, 300 - 2 * 4), colourOf(kPenColours[0])) << "the thin stroke is as wide";
  EXPECT_EQ(EndWithEscape(window_), 0);
}

// The spotlight goes when the mouse leaves the audience's view for another
// window (one of the test's own, over the view's corner), though it stays
// while the mouse rests over the view; back over the view, it follows the
// mouse again.
TEST_F(Stage, TheSpotlightGoesWhenTheMouseLeavesTheAudiencesView) {
  ASSERT_NO_FATAL_FAILURE(StartOnTheTalk({"-p"}));
  ASSERT_NO_FATAL_FAILURE(WaitForTheFirstSheet());
  Key(window_, "h");
  const int radius = 128;  // 1024 pels times 125 thousandths
  X("mousemove --sync 400 300");
  ASSERT_EQ(
      UntilNone("spot",
                [&](const Image& s) { return BreakTheSpotlight(s, sheets_[0], 400, 300, radius); }),
      0);

  // A window of another program over the view's lower-right corner, above
  // the window manager's windows.
  Display* x = XOpenDisplay(display_.c_str());
  ASSERT_NE(x, nullptr);
  const Rect other{1000, 800, 280, 224};
  XSetWindowAttributes attributes{};
  attributes.override_redirect = True;
  attributes.background_pixel = WhitePixel(x, DefaultScreen(x));
  const Window mine = XCreateWindow(x, DefaultRootWindow(x), other.x, other.y, other.width,
                                    other.height, 0, CopyFromParent, InputOutput, CopyFromParent,
                                    CWOverrideRedirect | CWBackPixel, &attributes);
  XMapRaised(x, mine);
  XSync(x, False);
  X("mousemove --sync 1100 900");
  std::string under;
  for (int i = 0; i < 100 && under != std::to_string(mine); ++i) {
    std::istringstream in(X("getmouselocation --shell"));
    for (std::string line; std::getline(in, line);)
      if (line.rfind("WINDOW=", 0) == 0) under = line.substr(7);
    if (under != std::to_string(mine)) std::this_thread::sleep_for(100ms);
  }
  ASSERT_EQ(under, std::to_string(mine)) << "the pointer is not over the other window";
  EXPECT_EQ(UntilAudience("left", sheets_[0], other), 0)
      << "the spotlight stayed when the mouse left";
  XDestroyWindow(x, mine);
  XCloseDisplay(x);
  X("mousemove --sync 500 400");
  EXPECT_EQ(
      UntilNone("back",
                [&](const Image& s) { return BreakTheSpotlight(s, sheets_[0], 500, 400, radius); }),
      0)
      << "the spotlight did not come back over the view";
  EXPECT_EQ(EndWithEscape(window_), 0);
}
