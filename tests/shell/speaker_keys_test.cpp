// SPDX-License-Identifier: MIT
// The speaker's keys of presenting mode end to end on the offscreen
// platform: End, typed sheet numbers, the overview (keys and clicks, on the
// presenting view and on the console), the key table, and the console's
// countdown on the layer's clock; in the plain window the keys change
// nothing.
#include <gtest/gtest.h>

#include <QImage>

#include <algorithm>
#include <functional>

#include "console/console.h"
#include "presentation/model.h"
#include "canvas/canvas.h"
#include "shell/console_window.h"
#include "shell/presenting.h"
#include "shell/tavolux.h"
#include "tests/shell/console_pels.h"
#include "tests/shell/running_program.h"
#include "tests/support/window/window_hooks.h"

namespace {

// Six sheets in file order; the number 2 comes twice, and the first step
// from sheet 7 passes the second 2 by. Each has a line in a colour of its
// own, so the canvas tells which it holds.
const std::string kNumbered = "title Numbers\nsize 320,240\n" + SheetEntries(1, 2, "red") +
                              SheetEntries(2, 7, "blue") + SheetEntries(7, 12, "green") +
                              SheetEntries(2, 12, "pink", "The second sheet 2.") +
                              SheetEntries(12, 30, "cyan") + SheetEntries(30, 0, "brown");
constexpr LONG kColours[] = {CLR_RED, CLR_BLUE, CLR_GREEN, CLR_PINK, CLR_CYAN, CLR_BROWN};
// Where a step forward leads from each of them.
constexpr int kForward[] = {1, 2, 4, 4, 5, 5};

// The current sheet's place in the file (0 for the first), -1 for none,
// after checking that the canvas shows its colour and no other's.
int ShownIndex(const RunningProgram& app) {
  int index = 0;
  const Sheet* sheet = presentation.sheets;
  for (; sheet != nullptr && sheet != programState.currentSheet; sheet = sheet->next) ++index;
  if (sheet == nullptr) return -1;
  for (int i = 0; i < 6; ++i)
    if ((app.CountCanvasPels(kColours[i]) > 20) != (i == index)) {
      ADD_FAILURE() << "the canvas does not show sheet " << index << " alone";
      return -2;
    }
  return index;
}

struct Key {
  int key;
  Qt::KeyboardModifiers modifiers = Qt::NoModifier;
  const char* text = "";
};

const Key kReturn{Qt::Key_Return, Qt::NoModifier, "\r"};
const Key kEnter{Qt::Key_Enter, Qt::KeypadModifier, "\r"};
const Key kEscape{Qt::Key_Escape, Qt::NoModifier, "\x1b"};
const Key kBackspace{Qt::Key_Backspace, Qt::NoModifier, "\b"};
const Key kTab{Qt::Key_Tab, Qt::NoModifier, "\t"};
const Key kRight{Qt::Key_Right};
const Key kLeft{Qt::Key_Left};
const Key kDown{Qt::Key_Down};
const Key kUp{Qt::Key_Up};
const Key kHome{Qt::Key_Home};
const Key kEnd{Qt::Key_End};
const Key kPageDown{Qt::Key_PageDown};
const Key kPageUp{Qt::Key_PageUp};
const Key kHelp{Qt::Key_Question, Qt::ShiftModifier, "?"};
const Key kF1{Qt::Key_F1};

// The keys that type digits, on the main keys or the keypad.
std::vector<Key> Digits(const char* digits, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
  static const char* const texts[] = {"0", "1", "2", "3", "4", "5", "6", "7", "8", "9"};
  std::vector<Key> keys;
  for (const char* d = digits; *d != '\0'; ++d)
    keys.push_back({Qt::Key_0 + (*d - '0'), modifiers, texts[*d - '0']});
  return keys;
}

std::vector<Key> Then(std::vector<Key> keys, std::initializer_list<Key> more) {
  keys.insert(keys.end(), more);
  return keys;
}

void Press(RunningProgram& app, const std::vector<Key>& keys, HWND client = 0) {
  for (const Key& k : keys)
    app.PressKeyIn(client ? client : app.client(), k.key, k.modifiers, QString::fromLatin1(k.text));
}

struct SequenceCase {
  const char* name;
  std::vector<Key> keys;
  int index;          // the sheet shown afterwards, from the first
  bool ends = false;  // the program ends
};

TEST(SpeakerKeys, SequencesLeadToTheirSheetWhilePresentingAndChangeNothingInTheWindow) {
  const SequenceCase cases[] = {
      {"End", {kEnd}, 5},
      {"digits and Return", Then(Digits("7"), {kReturn}), 2},
      {"the first of a repeated number", Then(Digits("2"), {kReturn}), 1},
      {"two digits and keypad Enter", Then(Digits("12"), {kEnter}), 4},
      {"keypad digits", Then(Digits("30", Qt::KeypadModifier), {kEnter}), 5},
      {"a number no sheet has", Then(Digits("99"), {kReturn}), 0},
      {"from the end back to a number", Then({kEnd}, {Digits("1")[0], kReturn}), 0},
      {"Escape forgets the digits", Then(Digits("12"), {kEscape, kReturn}), 1},
      {"Escape without digits ends", Then(Digits("12"), {kEscape, kEscape}), 0, true},
      {"Backspace takes back a digit", Then(Digits("72"), {kBackspace, kReturn}), 2},
      {"Backspace without digits steps back", {kEnd, kBackspace}, 4},
      {"another key forgets the digits", Then(Digits("30"), {kRight, kReturn}), 2},
      {"at most five digits", Then(Digits("120000"), {kReturn}), 0},
      {"a number beyond any sheet's", Then(Digits("99999"), {kReturn}), 0},
  };
  const std::string path = WriteTestFile("numbers.tvx", kNumbered);
  for (const SequenceCase& c : cases) {
    for (const bool presenting : {true, false}) {
      SCOPED_TRACE(std::string(c.name) + (presenting ? " presenting" : " window"));
      std::vector<std::string> arguments = {path};
      if (presenting) arguments.insert(arguments.begin(), "--present");
      const RunOutcome outcome = RunTavoluxWithArguments(arguments, [&](RunningProgram& app) {
        ASSERT_EQ(ShownIndex(app), 0);
        Press(app, c.keys);
        if (c.ends && presenting) return;
        EXPECT_EQ(ShownIndex(app), presenting ? c.index : 0);
        if (!presenting) {
          EXPECT_TRUE(app.ScreenShowsCanvas());
        }
      });
      EXPECT_EQ(outcome.programEndedLoop, presenting && c.ends);
    }
  }
}

// The overview with sheet selected framed, as the program draws it.
std::function<void(ConsoleSurface&)> Overview(LONG selected) {
  return [selected](ConsoleSurface& surface) {
    OverviewPictures pictures;
    OverviewState state;
    state.selected = selected;
    state.current = programState.currentSheet;
    state.page = ShownPageSize(presentation.width, presentation.height, true);
    state.firstRow =
        OverviewFirstRow(LayOutOverview(surface.width, surface.height, state.page), selected, 0);
    DrawOverview(surface, pictures, state);
  };
}

// Every client pel: black outside the page, the canvas scaled inside.
bool ShowsScaledPage(const QImage& screen) {
  const SIZEL page{320, 240};
  const PagePlacement at = PlacePage(page, {screen.width(), screen.height()});
  for (int y = 0; y < screen.height(); ++y)
    for (int x = 0; x < screen.width(); ++x) {
      const LONG px = x - at.x;
      const LONG py = y - at.y;
      QRgb expected = 0;
      if (px >= 0 && py >= 0 && px < page.cx * at.scale && py < page.cy * at.scale) {
        const POINTL pel{px / at.scale, py / at.scale};
        expected = static_cast<QRgb>(GpiQueryPelRGB(SheetCanvas.ps, &pel));
      }
      if ((screen.pixel(x, screen.height() - 1 - y) & 0xFFFFFF) != expected) return false;
    }
  return true;
}

struct OverviewCase {
  const char* name;
  std::vector<Key> keys;  // after Tab, from sheet 0 (the frame starts there)
  LONG framed;            // the framed sheet before the last key
  int index;              // the sheet shown once the last key acted
};

TEST(SpeakerKeys, OverviewOnThePresentingViewMovesTheFrameAndShowsTheChosenSheet) {
  // On the 800 by 600 offscreen screen the overview has 3 columns, 2 rows.
  const OverviewCase cases[] = {
      {"Right and Return", {kRight, kRight, kReturn}, 2, 2},
      {"Down a row and keypad Enter", {kDown, kEnter}, 3, 3},
      {"End, Left and Return", {kEnd, kLeft, kReturn}, 4, 4},
      {"Home from the end", {kEnd, kHome, kReturn}, 0, 0},
      {"Page Down goes a screenful", {kPageDown, kReturn}, 5, 5},
      {"Page Up stops at the first", {kRight, kPageUp, kReturn}, 0, 0},
      {"Up stops at the first row", {kRight, kUp, kReturn}, 0, 0},
      {"Left stops at the first", {kLeft, kLeft, kReturn}, 0, 0},
      {"Right stops at the last", {kEnd, kRight, kReturn}, 5, 5},
      {"Tab closes without moving", {kRight, kRight, kTab}, 2, 0},
      {"Escape closes without moving", {kDown, kEscape}, 3, 0},
  };
  const std::string path = WriteTestFile("numbers.tvx", kNumbered);
  for (const OverviewCase& c : cases) {
    SCOPED_TRACE(c.name);
    const RunOutcome outcome =
        RunTavoluxWithArguments({"--present", path}, [&](RunningProgram& app) {
          Press(app, {kTab});
          EXPECT_TRUE(ImageShows(app.Screen(), Overview(0)));
          Press(app, std::vector<Key>(c.keys.begin(), c.keys.end() - 1));
          EXPECT_EQ(ShownIndex(app), 0) << "the frame moved the sheet";
          EXPECT_TRUE(ImageShows(app.Screen(), Overview(c.framed)));
          Press(app, {c.keys.back()});
          EXPECT_EQ(ShownIndex(app), c.index);
          EXPECT_TRUE(ShowsScaledPage(app.Screen())) << "the overview stayed";
          // The keys are the sheets' again.
          Press(app, {kRight});
          EXPECT_EQ(ShownIndex(app), kForward[c.index]);
        });
    EXPECT_FALSE(outcome.programEndedLoop);
  }
}

// A move of the overview's frame within the rows shown puts only what it
// changes on the screen: the heading and the rings of the two frames.
TEST(SpeakerKeys, AMoveOfTheOverviewsFramePutsOnlyWhatChanged) {
  const std::string path = WriteTestFile("numbers.tvx", kNumbered);
  RunTavoluxWithArguments({"--present", path}, [&](RunningProgram& app) {
    Press(app, {kTab});
    TakeShownRectsForTesting(app.client());
    Press(app, {kRight, kDown});
    const std::vector<RECTL> shown = TakeShownRectsForTesting(app.client());
    EXPECT_TRUE(ImageShows(app.Screen(), Overview(4)));
    const QImage screen = app.Screen();
    const OverviewLayout layout = LayOutOverview(screen.width(), screen.height(), SIZEL{320, 240});
    std::vector<RECTL> allowed = {layout.title};
    for (const LONG index : {0, 1, 4}) {
      const RECTL at = OverviewPictureRect(layout, 0, index);
      const LONG ring = 3 * layout.textScale;
      allowed.push_back({at.xLeft - ring, at.yBottom - ring, at.xRight + ring, at.yBottom});
      allowed.push_back({at.xLeft - ring, at.yTop, at.xRight + ring, at.yTop + ring});
      allowed.push_back({at.xLeft - ring, at.yBottom, at.xLeft, at.yTop});
      allowed.push_back({at.xRight, at.yBottom, at.xRight + ring, at.yTop});
    }
    ASSERT_FALSE(shown.empty()) << "nothing was put";
    long area = 0;
    for (const RECTL& r : shown) {
      area += (r.xRight - r.xLeft) * (r.yTop - r.yBottom);
      const bool within = std::any_of(allowed.begin(), allowed.end(), [&](const RECTL& a) {
        return r.xLeft >= a.xLeft && r.xRight <= a.xRight && r.yBottom >= a.yBottom &&
               r.yTop <= a.yTop;
      });
      EXPECT_TRUE(within) << "put (" << r.xLeft << ", " << r.yBottom << ") to (" << r.xRight << ", "
                          << r.yTop << ")";
    }
    EXPECT_LT(area, screen.width() * screen.height() / 4);
  });
}

// The overview comes to the presenting view a band at a time, so a paint
// holds at most a row of pictures; no paint of the whole view follows (Tab
// moves no focus, so Qt asks for none).
TEST(SpeakerKeys, TheOverviewIsPutOnThePresentingViewABandAtATime) {
  const std::string path = WriteTestFile("numbers.tvx", kNumbered);
  RunTavoluxWithArguments({"--present", path}, [&](RunningProgram& app) {
    TakeShownRectsForTesting(app.client());
    const int paintsBefore = PaintCountForTesting(app.client());
    Press(app, {kTab});
    const int paints = PaintCountForTesting(app.client()) - paintsBefore;
    const std::vector<RECTL> shown = TakeShownRectsForTesting(app.client());
    EXPECT_TRUE(ImageShows(app.Screen(), Overview(0)));
    const QImage screen = app.Screen();
    const std::vector<RECTL> bands =
        OverviewBands({screen.width(), screen.height()}, SIZEL{320, 240});
    ASSERT_GT(bands.size(), 2u);
    EXPECT_EQ(paints, static_cast<int>(bands.size()))
        << "the view was painted other than band by band";
    ASSERT_FALSE(shown.empty()) << "nothing was put";
    for (const RECTL& r : shown) {
      const bool within = std::any_of(bands.begin(), bands.end(), [&](const RECTL& b) {
        return r.xLeft >= b.xLeft && r.xRight <= b.xRight && r.yBottom >= b.yBottom &&
               r.yTop <= b.yTop;
      });
      EXPECT_TRUE(within) << "put (" << r.xLeft << ", " << r.yBottom << ") to (" << r.xRight << ", "
                          << r.yTop << ")";
    }
  });
}

TEST(SpeakerKeys, AClickOnTheOverviewShowsThatSheet) {
  const std::string path = WriteTestFile("numbers.tvx", kNumbered);
  RunTavoluxWithArguments({"--present", path}, [&](RunningProgram& app) {
    Press(app, {kTab});
    const QImage screen = app.Screen();
    const OverviewLayout layout = LayOutOverview(screen.width(), screen.height(), SIZEL{320, 240});
    const RECTL at = OverviewPictureRect(layout, 0, 4);
    app.ClickAt(app.client(), {(at.xLeft + at.xRight) / 2, (at.yBottom + at.yTop) / 2});
    EXPECT_EQ(ShownIndex(app), 4);
    EXPECT_TRUE(ShowsScaledPage(app.Screen()));
    // Without the overview a click steps on, as always.
    app.ClickAt(app.client(), {(at.xLeft + at.xRight) / 2, (at.yBottom + at.yTop) / 2});
    EXPECT_EQ(ShownIndex(app), 5);
  });
}

TEST(SpeakerKeys, WithAConsoleTheOverviewIsTheConsolesAndTheAudienceKeepsItsSheet) {
  const std::string path = WriteTestFile("numbers.tvx", kNumbered);
  RunTavoluxWithArguments({"--present", "--console", path}, [&](RunningProgram& app) {
    const HWND console = ConsoleClient();
    ASSERT_NE(console, 0u);
    Press(app, {kRight});
    const QImage audience = app.Screen();
    Press(app, {kTab, kRight, kRight}, console);
    EXPECT_TRUE(ImageShows(ClientImageForTesting(console), Overview(3)));
    EXPECT_EQ(app.Screen(), audience) << "the audience saw the overview";
    EXPECT_EQ(ShownIndex(app), 1);
    Press(app, {kReturn});
    EXPECT_EQ(ShownIndex(app), 3);
    EXPECT_TRUE(ShowsScaledPage(app.Screen()));
    // A click on the console's overview.
    Press(app, {kTab});
    const QImage shown = ClientImageForTesting(console);
    const OverviewLayout layout = LayOutOverview(shown.width(), shown.height(), SIZEL{320, 240});
    const RECTL at = OverviewPictureRect(layout, 0, 5);
    const QImage before = app.Screen();
    app.ClickAt(console, {at.xLeft + 2, at.yTop - 2});
    EXPECT_EQ(ShownIndex(app), 5);
    EXPECT_NE(app.Screen(), before);
    EXPECT_TRUE(ShowsScaledPage(app.Screen()));
  });
}

// The console's state now, as the console should draw it.
ConsoleState ConsoleNow(std::uint32_t talkSeconds) {
  ConsoleState state;
  state.current = programState.currentSheet;
  state.page = ShownPageSize(presentation.width, presentation.height, true);
  DosGetDateTime(&state.now);
  state.started = state.running = talkSeconds > 0;
  state.elapsedSeconds = talkSeconds;
  return state;
}

TEST(SpeakerKeys, KeyTableShowsUntilTheNextKeyWhichDoesNothingElse) {
  const std::string path = WriteTestFile("numbers.tvx", kNumbered);
  const auto keyTable = [](ConsoleSurface& surface) { DrawKeyHelp(surface, PresentingKeyRows()); };
  for (const Key& opener : {kHelp, kF1}) {
    SCOPED_TRACE(opener.key);
    RunTavoluxWithArguments({"--present", path}, [&](RunningProgram& app) {
      Press(app, {opener});
      EXPECT_TRUE(ImageShows(app.Screen(), keyTable));
      Press(app, {kRight});
      EXPECT_EQ(ShownIndex(app), 0) << "the closing key stepped on";
      EXPECT_TRUE(ShowsScaledPage(app.Screen()));
      Press(app, {kRight});
      EXPECT_EQ(ShownIndex(app), 1);
    });
  }
  // With a console the table is the console's; the audience keeps its sheet.
  RunTavoluxWithArguments({"--present", "--console", path}, [&](RunningProgram& app) {
    FreezeClockForTesting();
    const QImage audience = app.Screen();
    Press(app, {kHelp});
    EXPECT_TRUE(ImageShows(ClientImageForTesting(ConsoleClient()), keyTable));
    EXPECT_EQ(app.Screen(), audience);
    // Escape closes the table and does not end the program.
    Press(app, {kEscape});
    EXPECT_EQ(ShownIndex(app), 0);
    const ConsoleState state = ConsoleNow(0);
    EXPECT_TRUE(ImageShows(ClientImageForTesting(ConsoleClient()),
                           [&](ConsoleSurface& s) { DrawConsole(s, state); }));
  });
}

TEST(SpeakerKeys, ConsoleShowsTheTypedDigits) {
  const std::string path = WriteTestFile("numbers.tvx", kNumbered);
  RunTavoluxWithArguments({"--present", "--console", path}, [&](RunningProgram& app) {
    FreezeClockForTesting();
    Press(app, Digits("12"));
    ConsoleState state = ConsoleNow(0);
    state.typedDigits = "12";
    EXPECT_TRUE(ImageShows(ClientImageForTesting(ConsoleClient()),
                           [&](ConsoleSurface& s) { DrawConsole(s, state); }));
    Press(app, {kBackspace});
    state.typedDigits = "1";
    EXPECT_TRUE(ImageShows(ClientImageForTesting(ConsoleClient()),
                           [&](ConsoleSurface& s) { DrawConsole(s, state); }));
  });
}

// A typed number no sheet has: the console says so until the next key,
// which then acts as ever; the audience's view does not change at all.
TEST(SpeakerKeys, ANumberWithNoSheetIsTheConsolesNoticeUntilTheNextKey) {
  const std::string path = WriteTestFile("numbers.tvx", kNumbered);
  RunTavoluxWithArguments({"--present", "--console", path}, [&](RunningProgram& app) {
    FreezeClockForTesting();
    const QImage audience = app.Screen();
    const QImage plain = ClientImageForTesting(ConsoleClient());
    Press(app, Then(Digits("99"), {kReturn}));
    ConsoleState state = ConsoleNow(0);
    state.notice = "no sheet 99";
    const QImage noticed = ClientImageForTesting(ConsoleClient());
    EXPECT_NE(noticed, plain) << "the console shows no notice";
    EXPECT_TRUE(ImageShows(noticed, [&](ConsoleSurface& s) { DrawConsole(s, state); }));
    EXPECT_EQ(app.Screen(), audience) << "the audience saw the failed number";
    EXPECT_EQ(ShownIndex(app), 0);
    Press(app, {kRight});
    EXPECT_EQ(ShownIndex(app), 1);
    ConsoleState stepped = ConsoleNow(0);
    stepped.started = stepped.running = true;  // the first step starts the talk clock
    EXPECT_TRUE(ImageShows(ClientImageForTesting(ConsoleClient()), [&](ConsoleSurface& s) {
      DrawConsole(s, stepped);
    })) << "the notice outlived the next key";
  });
}

TEST(SpeakerKeys, CountdownFollowsTheLayersClock) {
  const std::string path = WriteTestFile("numbers.tvx", kNumbered);
  // --duration: from the talk clock's start.
  RunTavoluxWithArguments({"--present", "--console", "--duration", "10", path},
                          [&](RunningProgram& app) {
                            FreezeClockForTesting();
                            RefreshConsole();
                            const auto shows = [&](std::uint32_t talk, std::int64_t left) {
                              ConsoleState state = ConsoleNow(talk);
                              state.countdown = true;
                              state.secondsLeft = left;
                              return ImageShows(ClientImageForTesting(ConsoleClient()),
                                                [&](ConsoleSurface& s) { DrawConsole(s, state); });
                            };
                            EXPECT_TRUE(shows(0, 600)) << "before the talk clock starts";
                            Press(app, {kRight});  // the first step starts the talk clock
                            AdvanceClockForTesting(7000);
                            app.Settle();
                            EXPECT_TRUE(shows(7, 593));
                            AdvanceClockForTesting(298000);  // into the last five minutes
                            app.Settle();
                            EXPECT_TRUE(shows(305, 295));
                            AdvanceClockForTesting(300000);  // five seconds past the end
                            app.Settle();
                            EXPECT_TRUE(shows(605, -5));
                          });
  // --end: to a time of day, on the layer's wall clock.
  DATETIME now{};
  RunTavoluxWithArguments(
      {"--present", "--console", "--end", "23:59", path}, [&](RunningProgram& app) {
        FreezeClockForTesting();
        RefreshConsole();
        DosGetDateTime(&now);
        ConsoleState state = ConsoleNow(0);
        state.countdown = true;
        state.secondsLeft = SecondsUntilTimeOfDay(now, 23, 59);
        EXPECT_TRUE(ImageShows(ClientImageForTesting(ConsoleClient()),
                               [&](ConsoleSurface& s) { DrawConsole(s, state); }));
        AdvanceClockForTesting(61000);
        app.Settle();
        DosGetDateTime(&state.now);
        state.secondsLeft -= 61;
        EXPECT_TRUE(ImageShows(ClientImageForTesting(ConsoleClient()),
                               [&](ConsoleSurface& s) { DrawConsole(s, state); }));
      });
}

}  // namespace
