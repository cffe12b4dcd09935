// SPDX-License-Identifier: MIT
// The command line and presenting mode, end to end: a FILE argument, the
// keys of presenting mode (and that the plain window ignores them), the
// scaled picture on black, blanking, reading again and --watch.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QScreen>
#include <QWidget>
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <fstream>

#include "tests/support/window/window_hooks.h"
#include "canvas/canvas.h"
#include "canvas/page_background.h"
#include "shell/load.h"
#include "shell/presenting.h"
#include "shell/tavolux.h"
#include "tests/shell/running_program.h"
#include "tests/support/bitmap_file.h"

namespace {

// Sheets 1 to 4 in a row, each with a line in a colour of its own; the page
// is 320 by 240, so presenting shows it at scale 2 on the 800 by 600 screen
// of the offscreen platform.
const std::string kRow = "title Row\nsize 320,240\n" + SheetEntries(1, 2, "red") +
                         SheetEntries(2, 3, "blue") + SheetEntries(3, 4, "green") +
                         SheetEntries(4, 0, "darkcyan");
// The same sheet numbers with other colours, for reading the file again.
const std::string kRowChanged = "title Row changed\nsize 320,240\n" + SheetEntries(1, 2, "pink") +
                                SheetEntries(2, 3, "brown") + SheetEntries(3, 4, "darkred") +
                                SheetEntries(4, 0, "darkblue");

struct SheetColour {
  int number;
  LONG colour;
};
// clang-format off
constexpr SheetColour kRowColours[] = {
    {1, CLR_RED}, {2, CLR_BLUE}, {3, CLR_GREEN}, {4, CLR_DARKCYAN},
    {1, CLR_PINK}, {2, CLR_BROWN}, {3, CLR_DARKRED}, {4, CLR_DARKBLUE}};
// clang-format on

// The colour of the sheet the canvas shows; 0 for none, -1 for several.
LONG ColourShown(const RunningProgram& app) {
  LONG shown = 0;
  for (const SheetColour& sheet : kRowColours)
    if (app.CountCanvasPels(sheet.colour) > 20) shown = shown ? -1 : sheet.colour;
  return shown;
}

// Writes a new file beside path and renames it onto path, as editors save.
void SaveByRename(const std::string& path, const std::string& contents) {
  const std::string fresh = path + ".new";
  {
    std::ofstream out(fresh, std::ios::binary);
    out << contents;
  }
  std::filesystem::rename(fresh, path);
}

// Lets the program run until done() holds, or gives up after a while (file
// changes come from the system, not from the test; a loaded machine may be
// slow to tell them).
bool RunUntil(RunningProgram& app, const std::function<bool()>& done, int milliseconds = 30000) {
  QElapsedTimer timer;
  timer.start();
  while (!done() && timer.elapsed() < milliseconds) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    app.Settle();
  }
  return done();
}

// Every client pel: black outside the page, the canvas pel it shows inside.
bool ScreenShowsScaledPage(const RunningProgram& app, SIZEL page) {
  const QImage screen = app.Screen();
  const PagePlacement at = PlacePage(page, {screen.width(), screen.height()});
  for (int y = 0; y < screen.height(); ++y)
    for (int x = 0; x < screen.width(); ++x) {
      const LONG px = x - at.x;
      const LONG py = y - at.y;
      QRgb expected = 0x000000;
      if (px >= 0 && py >= 0 && px < page.cx * at.scale && py < page.cy * at.scale) {
        const POINTL pel{px / at.scale, py / at.scale};
        expected = static_cast<QRgb>(GpiQueryPelRGB(SheetCanvas.ps, &pel));
      }
      const QRgb shown = screen.pixel(x, screen.height() - 1 - y) & 0xFFFFFF;
      if (shown != expected) {
        ADD_FAILURE() << "screen pel (" << x << ", " << y << ") shows " << std::hex << shown
                      << ", not " << expected;
        return false;
      }
    }
  return true;
}

bool ScreenIsBlack(const RunningProgram& app) {
  const QImage screen = app.Screen();
  for (int y = 0; y < screen.height(); ++y)
    for (int x = 0; x < screen.width(); ++x)
      if ((screen.pixel(x, y) & 0xFFFFFF) != 0) return false;
  return !screen.isNull();
}

TEST(CommandLine, FileGivesWhatTheFileDialogGives) {
  const std::string path = WriteTestFile("row.tvx", kRow);
  struct Seen {
    QString title;
    SIZEL frame{};
    std::vector<LONG> canvas;
    int sheet = 0;
  };
  Seen fromDialog;
  RunTavoluxWith([&](RunningProgram& app) {
    OnNextModal([&](QWidget* dialog) { ChooseFileInDialog(dialog, path); });
    app.ChooseMenuItem(64);
    fromDialog = {app.Title(), app.FrameSize(), app.Canvas(), app.CurrentSheetNumber()};
  });
  Seen fromCommandLine;
  RunTavoluxWithArguments({path}, [&](RunningProgram& app) {
    fromCommandLine = {app.Title(), app.FrameSize(), app.Canvas(), app.CurrentSheetNumber()};
    EXPECT_TRUE(app.ScreenShowsCanvas());
  });
  EXPECT_EQ(fromCommandLine.title, "Tavolux! : Row");
  EXPECT_EQ(fromCommandLine.title, fromDialog.title);
  EXPECT_EQ(fromCommandLine.frame.cx, fromDialog.frame.cx);
  EXPECT_EQ(fromCommandLine.frame.cy, fromDialog.frame.cy);
  EXPECT_EQ(fromCommandLine.sheet, 1);
  EXPECT_TRUE(fromCommandLine.canvas == fromDialog.canvas);
}

TEST(CommandLine, MissingFileGivesTheReadersMessageAndKeepsTheSplash) {
  const std::string missing = TestDirectory() + "/missing.tvx";
  std::string message;
  bool onTop = true;
  OnNextModal([&](QWidget* box) {
    message = MessageBoxText(box).toStdString();
    onTop = box->windowFlags().testFlag(Qt::WindowStaysOnTopHint);
    if (QAbstractButton* enter = FindButton(box, "Enter")) enter->click();
  });
  RunTavoluxWithArguments({missing}, [&](RunningProgram& app) {
    EXPECT_EQ(app.Title(), "Tavolux!");
    EXPECT_EQ(app.CurrentSheetNumber(), -1);
    EXPECT_GT(app.CountCanvasPels(CLR_RED), 1000) << "the splash is gone";
  });
  EXPECT_EQ(message, "Presentation file '" + missing + "' not found");
  EXPECT_FALSE(onTop) << "the plain window's message box is an ordinary window";
}

// After "--" every argument is a file name for the program and none of
// them reaches the window system: not -reverse (right-to-left widgets), not
// -stylesheet (a style sheet read from the file); before "--" they do.
TEST(CommandLine, NothingAfterTheEndOfOptionsReachesTheWindowSystem) {
  const std::string sheet = WriteTestFile("style.qss", "QWidget { color: red }\n");
  struct Case {
    std::vector<std::string> arguments;
    std::string named;  // the file the message says is missing
    bool reversed;
    bool styled;
  };
  const Case cases[] = {
      {{"--", "-reverse"}, "-reverse", false, false},
      {{"--", "-stylesheet=" + sheet}, "-stylesheet=" + sheet, false, false},
      {{"-stylesheet", sheet, "--", "-reverse"}, "-reverse", false, true},
      // Last: Qt keeps a direction -reverse set beyond the application's end.
      {{"-reverse", "--", "-reverse"}, "-reverse", true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.arguments.back());
    std::string message;
    OnNextModal([&](QWidget* box) {
      message = MessageBoxText(box).toStdString();
      if (QAbstractButton* enter = FindButton(box, "Enter")) enter->click();
    });
    bool reversed = false;
    bool styled = false;
    RunTavoluxWithArguments(c.arguments, [&](RunningProgram&) {
      reversed = QGuiApplication::layoutDirection() == Qt::RightToLeft;
      styled = !qApp->styleSheet().isEmpty();
      // Qt keeps the style sheet for the next application.
      qApp->setStyleSheet(QString());
    });
    OnNextModal({});
    EXPECT_EQ(message, "Presentation file '" + c.named + "' not found");
    EXPECT_EQ(reversed, c.reversed);
    EXPECT_EQ(styled, c.styled);
  }
  QGuiApplication::setLayoutDirection(Qt::LeftToRight);
}

// The tour names its page bitmap beside it: from any folder, by an absolute
// or a relative path, the page loads without a message.
TEST(CommandLine, TourFromAnotherFolderFindsItsPage) {
  const std::filesystem::path source(TAVOLUX_SOURCE_DIR);
  const std::filesystem::path before = std::filesystem::current_path();
  struct Start {
    std::filesystem::path folder;
    std::string file;
  };
  const Start starts[] = {{TestDirectory(), (source / "examples" / "tour.tvx").string()},
                          {source, "examples/tour.tvx"}};
  for (const Start& start : starts) {
    SCOPED_TRACE(start.file);
    std::filesystem::current_path(start.folder);
    bool messageShown = false;
    OnNextModal([&](QWidget* box) {
      messageShown = true;
      if (QAbstractButton* enter = FindButton(box, "Enter")) enter->click();
    });
    RunTavoluxWithArguments({start.file}, [&](RunningProgram& app) {
      EXPECT_EQ(PageBackground.loaded, 1);
      EXPECT_EQ(app.CurrentSheetNumber(), 1);
    });
    OnNextModal({});
    EXPECT_FALSE(messageShown);
  }
  std::filesystem::current_path(before);
}

TEST(Presenting, FillsTheScreenWithThePageScaledOnBlack) {
  const std::string path = WriteTestFile("row.tvx", kRow);
  RunTavoluxWithArguments({"--present", path}, [&](RunningProgram& app) {
    QWidget* frame = FrameWidgetForTesting(app.frame());
    ASSERT_NE(frame, nullptr);
    const QRect screen = frame->screen()->geometry();
    EXPECT_EQ(frame->geometry(), screen);
    EXPECT_TRUE(frame->windowFlags() & Qt::FramelessWindowHint);
    EXPECT_TRUE(frame->windowFlags() & Qt::WindowStaysOnTopHint);
    // No menu bar: the client is the whole frame.
    EXPECT_EQ(ClientWidgetForTesting(app.client())->size(), screen.size());
    EXPECT_EQ(app.Title(), "Tavolux! : Row");
    EXPECT_EQ(ColourShown(app), CLR_RED);
    EXPECT_TRUE(ScreenShowsScaledPage(app, {320, 240}));
  });
}

TEST(Presenting, TheSplashShowsAsTheWholeCanvas) {
  RunTavoluxWithArguments({"-p"}, [&](RunningProgram& app) {
    EXPECT_EQ(app.CurrentSheetNumber(), -1);
    EXPECT_TRUE(ScreenShowsScaledPage(app, {kCanvasWidth, kCanvasHeight}));
  });
}

// What each key does from sheet 3 of the row, in presenting mode; in the
// plain window the same keys change nothing.
struct KeyCase {
  const char* name;
  int key;
  Qt::KeyboardModifiers modifiers;
  const char* text;
  int presentingSheet;  // the sheet afterwards while presenting
};

const KeyCase kKeyCases[] = {
    {"Right", Qt::Key_Right, Qt::NoModifier, "", 4},
    {"Down", Qt::Key_Down, Qt::NoModifier, "", 4},
    {"PageDown", Qt::Key_PageDown, Qt::NoModifier, "", 4},
    {"Space", Qt::Key_Space, Qt::NoModifier, " ", 4},
    {"Return", Qt::Key_Return, Qt::NoModifier, "\r", 4},
    {"n", Qt::Key_N, Qt::NoModifier, "n", 4},
    {"N", Qt::Key_N, Qt::ShiftModifier, "N", 4},
    {"Left", Qt::Key_Left, Qt::NoModifier, "", 2},
    {"Up", Qt::Key_Up, Qt::NoModifier, "", 2},
    {"PageUp", Qt::Key_PageUp, Qt::NoModifier, "", 2},
    {"Backspace", Qt::Key_Backspace, Qt::NoModifier, "\b", 2},
    {"p", Qt::Key_P, Qt::NoModifier, "p", 2},
    {"P", Qt::Key_P, Qt::ShiftModifier, "P", 2},
    {"Home", Qt::Key_Home, Qt::NoModifier, "", 1},
    {"F5", Qt::Key_F5, Qt::NoModifier, "", 3},
    {"ShiftF5", Qt::Key_F5, Qt::ShiftModifier, "", 3},
    {"CtrlN", Qt::Key_N, Qt::ControlModifier, "\x0e", 3},
    // With Ctrl or Alt a key of the table is no presenter's key.
    {"CtrlRight", Qt::Key_Right, Qt::ControlModifier, "", 3},
    {"AltLeft", Qt::Key_Left, Qt::AltModifier, "", 3},
    {"CtrlHome", Qt::Key_Home, Qt::ControlModifier, "", 3},
    {"AltN", Qt::Key_N, Qt::AltModifier, "n", 3},
    {"x", Qt::Key_X, Qt::NoModifier, "x", 3},
    {"End", Qt::Key_End, Qt::NoModifier, "", 4},
    // The talk clock of a console; without one the sheet stays.
    {"t", Qt::Key_T, Qt::NoModifier, "t", 3},
};

void PrintTo(const KeyCase& c, std::ostream* out) { *out << c.name; }

class PresentingKeys : public testing::TestWithParam<KeyCase> {};

TEST_P(PresentingKeys, MoveAsTheirRowSaysWhilePresentingAndNeverInTheWindow) {
  const KeyCase& c = GetParam();
  const std::string path = WriteTestFile("row.tvx", kRow);
  for (const bool presenting : {true, false}) {
    SCOPED_TRACE(presenting ? "presenting" : "window");
    std::vector<std::string> arguments = {path};
    if (presenting) arguments.insert(arguments.begin(), "--present");
    const RunOutcome outcome = RunTavoluxWithArguments(arguments, [&](RunningProgram& app) {
      app.Click(Qt::LeftButton);
      app.Click(Qt::LeftButton);
      ASSERT_EQ(app.CurrentSheetNumber(), 3);
      const SIZEL frame = app.FrameSize();
      app.PressKey(c.key, c.modifiers, QString::fromLatin1(c.text));
      const int expected = presenting ? c.presentingSheet : 3;
      EXPECT_EQ(app.CurrentSheetNumber(), expected);
      EXPECT_EQ(ColourShown(app), kRowColours[expected - 1].colour);
      EXPECT_EQ(app.FrameSize().cx, frame.cx);
      EXPECT_EQ(app.FrameSize().cy, frame.cy);
      if (presenting)
        EXPECT_TRUE(ScreenShowsScaledPage(app, {320, 240}));
      else
        EXPECT_TRUE(app.ScreenShowsCanvas());
    });
    EXPECT_FALSE(outcome.programEndedLoop);
  }
}

INSTANTIATE_TEST_SUITE_P(Keys, PresentingKeys, testing::ValuesIn(kKeyCases),
                         [](const testing::TestParamInfo<KeyCase>& test) {
                           return std::string(test.param.name);
                         });

struct EndCase {
  const char* name;
  int key;
  Qt::KeyboardModifiers modifiers;
  const char* text;
};

TEST(PresentingKeys, EscapeAndQEndTheProgramAsExitDoes) {
  const EndCase cases[] = {{"Escape", Qt::Key_Escape, Qt::NoModifier, "\x1b"},
                           {"q", Qt::Key_Q, Qt::NoModifier, "q"},
                           {"Q", Qt::Key_Q, Qt::ShiftModifier, "Q"}};
  const std::string path = WriteTestFile("row.tvx", kRow);
  for (const EndCase& c : cases) {
    for (const bool presenting : {true, false}) {
      SCOPED_TRACE(std::string(c.name) + (presenting ? " presenting" : " window"));
      std::vector<std::string> arguments = {path};
      if (presenting) arguments.insert(arguments.begin(), "--present");
      const RunOutcome outcome = RunTavoluxWithArguments(arguments, [&](RunningProgram& app) {
        app.PressKey(c.key, c.modifiers, QString::fromLatin1(c.text));
      });
      EXPECT_EQ(outcome.exitCode, 0);
      EXPECT_EQ(outcome.programEndedLoop, presenting);
    }
  }
}

TEST(PresentingKeys, BlankingKeysTurnTheScreenBlackAndBack) {
  const std::string path = WriteTestFile("row.tvx", kRow);
  const EndCase keys[] = {{"B", Qt::Key_B, Qt::ShiftModifier, "B"},
                          {"b", Qt::Key_B, Qt::NoModifier, "b"},
                          {"period", Qt::Key_Period, Qt::NoModifier, "."}};
  RunTavoluxWithArguments({"--present", path}, [&](RunningProgram& app) {
    app.PressKey(Qt::Key_Right);
    for (const EndCase& on : keys)
      for (const EndCase& off : keys) {
        SCOPED_TRACE(std::string(on.name) + " then " + off.name);
        app.PressKey(on.key, on.modifiers, QString::fromLatin1(on.text));
        EXPECT_TRUE(ScreenIsBlack(app));
        app.PressKey(off.key, off.modifiers, QString::fromLatin1(off.text));
        EXPECT_TRUE(ScreenShowsScaledPage(app, {320, 240}));
        EXPECT_EQ(ColourShown(app), CLR_BLUE);
      }
  });
  // The plain window never blanks.
  RunTavoluxWithArguments({path}, [&](RunningProgram& app) {
    app.PressKey(Qt::Key_B, Qt::NoModifier, "b");
    EXPECT_TRUE(app.ScreenShowsCanvas());
    EXPECT_EQ(ColourShown(app), CLR_RED);
  });
}

// A key that turns a state on and off acts as it goes down, not again at
// each repeat while it is held: a held B, L or D ends as one press left it.
struct HeldKeyCase {
  const char* name;
  int key;
  const char* text;
};

TEST(PresentingKeys, AHeldToggleKeyActsOnceNotAtEachRepeat) {
  const std::string path = WriteTestFile("row.tvx", kRow);
  const HeldKeyCase keys[] = {
      {"B", Qt::Key_B, "b"},         {"period", Qt::Key_Period, "."}, {"W", Qt::Key_W, "w"},
      {"comma", Qt::Key_Comma, ","}, {"L", Qt::Key_L, "l"},           {"H", Qt::Key_H, "h"},
      {"M", Qt::Key_M, "m"},         {"D", Qt::Key_D, "d"},           {"E", Qt::Key_E, "e"}};
  struct Seen {
    bool blanked, white, erasing;
    PointingTool tool;
    bool operator==(const Seen&) const = default;
  };
  const auto seen = [] {
    return Seen{programState.presenting.blanked, programState.presenting.white,
                programState.ink.erasing, programState.pointing.tool};
  };
  for (const HeldKeyCase& held : keys) {
    SCOPED_TRACE(held.name);
    Seen afterOnePress{};
    RunTavoluxWithArguments({"--present", path}, [&](RunningProgram& app) {
      app.PressKey(held.key, Qt::NoModifier, QString::fromLatin1(held.text));
      afterOnePress = seen();
    });
    RunTavoluxWithArguments({"--present", path}, [&](RunningProgram& app) {
      QWidget* widget = ClientWidgetForTesting(app.client());
      ASSERT_NE(widget, nullptr);
      const QString text = QString::fromLatin1(held.text);
      // The window system's held key: one press, repeats, one release.
      QKeyEvent press(QEvent::KeyPress, held.key, Qt::NoModifier, text);
      QCoreApplication::sendEvent(widget, &press);
      for (int repeat = 0; repeat < 3; ++repeat) {
        QKeyEvent again(QEvent::KeyPress, held.key, Qt::NoModifier, text, true);
        QCoreApplication::sendEvent(widget, &again);
      }
      QKeyEvent release(QEvent::KeyRelease, held.key, Qt::NoModifier, text);
      QCoreApplication::sendEvent(widget, &release);
      app.Settle();
      EXPECT_TRUE(seen() == afterOnePress);
      EXPECT_TRUE(seen() != Seen{}) << "the key changed nothing at all";
    });
  }
}

// While the screen is black, every step or jump (keys and buttons) shows
// the sheet the audience saw last again, and does not move: the audience
// never misses a sheet. The next one moves as always.
struct WhileBlackCase {
  const char* name;
  std::function<void(RunningProgram&)> move;
  int sheetAfterNext;  // where the same move leads once the screen is back
};

TEST(PresentingKeys, AMoveWhileBlackShowsTheSameSheetAgain) {
  const std::string path = WriteTestFile("row.tvx", kRow);
  const WhileBlackCase cases[] = {
      {"Right", [](RunningProgram& app) { app.PressKey(Qt::Key_Right); }, 4},
      {"Space", [](RunningProgram& app) { app.PressKey(Qt::Key_Space, Qt::NoModifier, " "); }, 4},
      {"Left", [](RunningProgram& app) { app.PressKey(Qt::Key_Left); }, 2},
      {"Home", [](RunningProgram& app) { app.PressKey(Qt::Key_Home); }, 1},
      {"End", [](RunningProgram& app) { app.PressKey(Qt::Key_End); }, 4},
      {"TypedNumber",
       [](RunningProgram& app) {
         app.PressKey(Qt::Key_1, Qt::NoModifier, "1");
         app.PressKey(Qt::Key_Return, Qt::NoModifier, "\r");
       },
       1},
      {"Button1", [](RunningProgram& app) { app.Click(Qt::LeftButton); }, 4},
      {"Button2", [](RunningProgram& app) { app.Click(Qt::RightButton); }, 2},
  };
  for (const WhileBlackCase& c : cases) {
    SCOPED_TRACE(c.name);
    RunTavoluxWithArguments({"--present", path}, [&](RunningProgram& app) {
      app.PressKey(Qt::Key_Right);
      app.PressKey(Qt::Key_Right);
      app.PressKey(Qt::Key_B, Qt::NoModifier, "b");
      ASSERT_TRUE(ScreenIsBlack(app));
      c.move(app);
      EXPECT_FALSE(programState.presenting.blanked);
      EXPECT_EQ(app.CurrentSheetNumber(), 3);
      EXPECT_EQ(ColourShown(app), CLR_GREEN);
      EXPECT_TRUE(ScreenShowsScaledPage(app, {320, 240}));
      c.move(app);
      EXPECT_EQ(app.CurrentSheetNumber(), c.sheetAfterNext);
    });
  }
}

TEST(PresentingKeys, RReadsTheChangedFileOnTheSameSheet) {
  const std::string path = WriteTestFile("row.tvx", kRow);
  for (const bool presenting : {true, false}) {
    SCOPED_TRACE(presenting ? "presenting" : "window");
    SaveByRename(path, kRow);
    std::vector<std::string> arguments = {path};
    if (presenting) arguments.insert(arguments.begin(), "-p");
    RunTavoluxWithArguments(arguments, [&](RunningProgram& app) {
      app.Click(Qt::LeftButton);
      app.Click(Qt::LeftButton);
      SaveByRename(path, kRowChanged);
      app.PressKey(Qt::Key_R, Qt::NoModifier, "r");
      EXPECT_EQ(app.CurrentSheetNumber(), 3);
      EXPECT_EQ(ColourShown(app), presenting ? CLR_DARKRED : CLR_GREEN);
      EXPECT_EQ(app.Title(), presenting ? "Tavolux! : Row changed" : "Tavolux! : Row");
    });
  }
}

// Reading again from a sheet reached by steps: the sheet shown afterwards.
struct ReadAgainCase {
  const char* name;
  std::string before;  // the file as it is read first
  int steps;           // presses of Right before the file changes
  std::string after;   // the file as R reads it
  int sheet;           // the number of the sheet shown then
  LONG colour;         // and the colour it shows
};

// Two sheets numbered 2: the first is where next 2 leads, the other one
// only file order reaches (its colours are the row's, so ColourShown
// tells them apart).
const std::string kTwoTwos = "title Twos\nsize 320,240\n" + SheetEntries(1, 2, "red") +
                             SheetEntries(2, 3, "blue") + SheetEntries(2, 3, "darkcyan") +
                             SheetEntries(3, 0, "green");
const std::string kTwoTwosChanged = "title Twos\nsize 320,240\n" + SheetEntries(1, 2, "pink") +
                                    SheetEntries(2, 3, "brown") + SheetEntries(2, 3, "darkblue") +
                                    SheetEntries(3, 0, "darkred");

const ReadAgainCase kReadAgainCases[] = {
    {"SameNumber", kRow, 2, kRowChanged, 3, CLR_DARKRED},
    {"NumberGoneGoesToTheFirst", kRow, 3,
     "title Short\nsize 320,240\n" + SheetEntries(1, 2, "pink") + SheetEntries(2, 0, "brown"), 1,
     CLR_PINK},
    {"FirstOfTheSheetsOfTheNumber", kTwoTwos, 1, kTwoTwosChanged, 2, CLR_BROWN},
};

TEST(PresentingKeys, ReadingAgainShowsTheFirstSheetOfTheNumberElseTheFirst) {
  for (const ReadAgainCase& c : kReadAgainCases) {
    SCOPED_TRACE(c.name);
    const std::string path = WriteTestFile("again.tvx", c.before);
    RunTavoluxWithArguments({"-p", path}, [&](RunningProgram& app) {
      for (int i = 0; i < c.steps; ++i) app.PressKey(Qt::Key_Right);
      SaveByRename(path, c.after);
      app.PressKey(Qt::Key_R, Qt::ShiftModifier, "R");
      EXPECT_EQ(app.CurrentSheetNumber(), c.sheet);
      EXPECT_EQ(ColourShown(app), c.colour);
    });
  }
}

TEST(PresentingKeys, OShowsTheFileDialogAsOpenDoes) {
  const std::string path = WriteTestFile("row.tvx", kRow);
  const std::string other = WriteTestFile("other.tvx", kRowChanged);
  for (const bool presenting : {true, false}) {
    SCOPED_TRACE(presenting ? "presenting" : "window");
    std::vector<std::string> arguments = {path};
    if (presenting) arguments.insert(arguments.begin(), "--present");
    RunTavoluxWithArguments(arguments, [&](RunningProgram& app) {
      app.Click(Qt::LeftButton);
      bool shown = false;
      OnNextModal([&](QWidget* dialog) {
        shown = true;
        ChooseFileInDialog(dialog, other);
      });
      app.PressKey(Qt::Key_O, Qt::NoModifier, "o");
      OnNextModal({});
      EXPECT_EQ(shown, presenting);
      EXPECT_EQ(app.CurrentSheetNumber(), presenting ? 1 : 2);
      EXPECT_EQ(ColourShown(app), presenting ? CLR_PINK : CLR_BLUE);
    });
  }
}

TEST(Watch, AWriteAndRenameIsReadAgainOnTheSameSheet) {
  const std::string path = WriteTestFile("row.tvx", kRow);
  RunTavoluxWithArguments({"--watch", path}, [&](RunningProgram& app) {
    app.Click(Qt::LeftButton);
    ASSERT_EQ(ColourShown(app), CLR_BLUE);
    SaveByRename(path, kRowChanged);
    EXPECT_TRUE(RunUntil(app, [&] { return ColourShown(app) == CLR_BROWN; }));
    EXPECT_EQ(app.CurrentSheetNumber(), 2);
    EXPECT_EQ(app.Title(), "Tavolux! : Row changed");
    // The path stays watched after the rename.
    SaveByRename(path, kRow);
    EXPECT_TRUE(RunUntil(app, [&] { return ColourShown(app) == CLR_BLUE; }));
    EXPECT_EQ(app.CurrentSheetNumber(), 2);
  });
}

// A save of the same length that keeps the modification time (a copy by
// cp -p, a time set back by touch -d) is read as any other: only the status
// change time tells it.
TEST(Watch, ASaveKeepingLengthAndTimeIsRead) {
  const std::string kBlue = "title Same\nsize 320,240\n" + SheetEntries(1, 0, "blue");
  const std::string kPink = "title Same\nsize 320,240\n" + SheetEntries(1, 0, "pink");
  ASSERT_EQ(kBlue.size(), kPink.size());
  const std::string commands[] = {
      // A copy with the times of the file it replaces.
      "touch -r '{path}' '{path}.new' && cp -p '{path}.new' '{path}'",
      // Written in place, its time set back.
      "touch -r '{path}' '{path}.time' && cat '{path}.new' > '{path}' && "
      "touch -d \"$(date -r '{path}.time' '+%F %T.%N')\" '{path}'",
  };
  for (const std::string& command : commands) {
    SCOPED_TRACE(command);
    const std::string path = WriteTestFile("same.tvx", kBlue);
    std::string run = command;
    for (std::size_t at; (at = run.find("{path}")) != std::string::npos;) run.replace(at, 6, path);
    RunTavoluxWithArguments({"--watch", path}, [&](RunningProgram& app) {
      ASSERT_EQ(ColourShown(app), CLR_BLUE);
      std::ofstream(path + ".new", std::ios::binary | std::ios::trunc) << kPink;
      const auto before = std::filesystem::last_write_time(path);
      ASSERT_EQ(std::system(run.c_str()), 0);
      ASSERT_EQ(std::filesystem::last_write_time(path), before) << "the save changed the time";
      EXPECT_TRUE(RunUntil(app, [&] { return ColourShown(app) == CLR_PINK; }))
          << "the save was not read";
    });
  }
}

// A save with a mistake keeps the talk on its sheet: the box tells of it
// (above the presenting frame), the audience sees the same pels behind it
// and after it, the error stream has the line, the sheets stay linked, and
// the next good save is shown on the same sheet.
TEST(Watch, ASaveWithAMistakeKeepsTheTalkOnItsSheet) {
  const std::string path = WriteTestFile("row.tvx", kRow);
  // The mistake is on the last line.
  const std::string kMistake = "title Row\nsize 320,240\n" + SheetEntries(1, 2, "pink") +
                               SheetEntries(2, 0, "brown") + "shet 3\n";
  const auto mistakeLine = std::count(kMistake.begin(), kMistake.end(), '\n');
  std::string errors;
  RunTavoluxWithArguments(
      {"-w", "-p", path},
      [&](RunningProgram& app) {
        app.PressKey(Qt::Key_Right);
        const QImage before = app.Screen();
        std::string message;
        bool onTop = false;
        bool sameBehind = false;
        OnNextModal([&](QWidget* box) {
          message = MessageBoxText(box).toStdString();
          onTop = box->windowFlags().testFlag(Qt::WindowStaysOnTopHint);
          sameBehind = app.Screen() == before;
          if (QAbstractButton* enter = FindButton(box, "Enter")) enter->click();
        });
        SaveByRename(path, kMistake);
        EXPECT_TRUE(RunUntil(app, [&] { return !message.empty(); }));
        OnNextModal({});
        app.Settle();
        EXPECT_EQ(message, "Fout in presentatie bestand. (shet)");
        EXPECT_TRUE(onTop);
        EXPECT_TRUE(sameBehind) << "the audience saw something else behind the box";
        EXPECT_TRUE(app.Screen() == before) << "the audience sees something else after the box";
        EXPECT_EQ(app.CurrentSheetNumber(), 2);
        EXPECT_EQ(app.Title(), "Tavolux! : Row");
        app.PressKey(Qt::Key_Right);
        EXPECT_EQ(app.CurrentSheetNumber(), 3) << "the sheets are still linked";
        app.PressKey(Qt::Key_Left);
        SaveByRename(path, kRowChanged);
        EXPECT_TRUE(RunUntil(app, [&] { return ColourShown(app) == CLR_BROWN; }));
        EXPECT_EQ(app.CurrentSheetNumber(), 2);
      },
      &errors);
  EXPECT_EQ(errors, "tavolux: " + path + ":" + std::to_string(mistakeLine) +
                        ": Fout in presentatie bestand. (shet)\n");
}

// A page bitmap of the page's size in one colour of the canvas.
std::string WritePageBitmap(const std::string& name, std::uint32_t rgb) {
  bmpfile::Image image{320, 240, 4, std::vector<std::uint32_t>(16, rgb), {}};
  image.pels.assign(std::size_t{320} * 240, 0);
  const std::string path = TestDirectory() + "/" + name;
  bmpfile::WriteFile(path, bmpfile::Encode(image, {}));
  return path;
}

// A save whose page bitmap cannot be used (a JPEG under the page entry's
// name) keeps the page bitmap shown behind the new sheets; the speaker reads
// why on the console, or in the box without one. The next good save shows
// its own page bitmap.
TEST(Watch, ASaveWhosePageBitmapCannotBeUsedKeepsThePageShown) {
  const std::string yellow = WritePageBitmap("yellow.bmp", 0xFFFF00);
  const std::string cyan = WritePageBitmap("cyan.bmp", 0x00FFFF);
  const std::string jpeg = WriteTestFile(
      "photo.bmp", std::string("\xFF\xD8\xFF\xE0\0\x10JFIF\0", 11) + std::string(200, '\0'));
  for (const bool console : {true, false}) {
    SCOPED_TRACE(console ? "with the console" : "without a console");
    const std::string path = WriteTestFile("paged.tvx", "page " + yellow + "\n" + kRow);
    std::vector<std::string> arguments = {"-w", "-p", path};
    if (console) arguments.insert(arguments.begin(), "-c");
    RunTavoluxWithArguments(arguments, [&](RunningProgram& app) {
      app.PressKey(Qt::Key_Right);
      ASSERT_GT(app.CountCanvasPels(CLR_YELLOW), 10000);
      std::string boxText;
      OnNextModal([&](QWidget* box) {
        boxText = MessageBoxText(box).toStdString();
        if (QAbstractButton* enter = FindButton(box, "Enter")) enter->click();
      });
      SaveByRename(path, "page " + jpeg + "\n" + kRowChanged);
      EXPECT_TRUE(RunUntil(app, [&] { return ColourShown(app) == CLR_BROWN; }));
      OnNextModal({});
      app.Settle();
      EXPECT_GT(app.CountCanvasPels(CLR_YELLOW), 10000) << "the page bitmap vanished";
      EXPECT_EQ(app.CurrentSheetNumber(), 2);
      const std::string told = console ? programState.load.alert : boxText;
      EXPECT_NE(told.find("photo.bmp"), std::string::npos) << told;
      if (console) {
        EXPECT_EQ(boxText, "") << "the audience saw a box";
      }
      SaveByRename(path, "page " + cyan + "\n" + kRow);
      EXPECT_TRUE(RunUntil(app, [&] { return ColourShown(app) == CLR_BLUE; }));
      EXPECT_GT(app.CountCanvasPels(CLR_CYAN), 10000) << "the good save's page bitmap";
      EXPECT_EQ(app.CountCanvasPels(CLR_YELLOW), 0);
      if (console) {
        EXPECT_EQ(programState.load.alert, "");
      }
    });
  }
}

// A change that comes while a load waits on its message box is read once
// that load ends, whether R or the watch tells of it.
struct ChangeDuringLoadCase {
  const char* name;
  bool watch;  // the watch reads the changes; else R does
};

TEST(Watch, AChangeDuringALoadIsReadWhenTheLoadEnds) {
  const ChangeDuringLoadCase cases[] = {{"ByR", false}, {"ByTheWatch", true}};
  for (const ChangeDuringLoadCase& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = WriteTestFile("busy.tvx", kRow);
    // The row again, with a page entry whose message box holds up the load.
    const std::string withMissingPage = "page " + TestDirectory() + "/missing.bmp\n" + kRow;
    std::vector<std::string> arguments = {"-p", path};
    if (c.watch) arguments.insert(arguments.begin(), "-w");
    RunTavoluxWithArguments(arguments, [&](RunningProgram& app) {
      app.PressKey(Qt::Key_Right);
      bool boxSeen = false;
      OnNextModal([&](QWidget* box) {
        boxSeen = true;
        SaveByRename(path, kRowChanged);
        if (c.watch)
          EXPECT_TRUE(RunUntil(app, [] { return programState.load.changePending; }));
        else
          app.PressKey(Qt::Key_R, Qt::NoModifier, "r");
        if (QAbstractButton* enter = FindButton(box, "Enter")) enter->click();
      });
      SaveByRename(path, withMissingPage);
      if (!c.watch) app.PressKey(Qt::Key_R, Qt::NoModifier, "r");
      EXPECT_TRUE(RunUntil(app, [&] { return boxSeen; }));
      OnNextModal({});
      EXPECT_TRUE(RunUntil(app, [&] { return ColourShown(app) == CLR_BROWN; }));
      EXPECT_EQ(app.CurrentSheetNumber(), 2);
    });
  }
}

// Presses of R that come while the program is busy arrive together: they
// make one reading; an Escape after them ends the program before it.
struct PressesCase {
  const char* name;
  int presses;
  bool escape;   // an Escape follows the presses
  int readings;  // readings made
};

void SendKey(HWND client, int key, const QString& text) {
  QWidget* widget = ClientWidgetForTesting(client);
  ASSERT_NE(widget, nullptr);
  QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
  QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
  QCoreApplication::sendEvent(widget, &press);
  QCoreApplication::sendEvent(widget, &release);
}

TEST(PresentingKeys, PressesOfRTogetherMakeOneReading) {
  const PressesCase cases[] = {{"OnePress", 1, false, 1},
                               {"FortyPresses", 40, false, 1},
                               {"TwentyPressesThenEscape", 20, true, 0}};
  for (const PressesCase& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = WriteTestFile("presses.tvx", kRow);
    const std::string missing = TestDirectory() + "/missing.bmp";
    std::string errors;
    const RunOutcome outcome = RunTavoluxWithArguments(
        {"-p", "-c", path},
        [&](RunningProgram& app) {
          // Every reading from now on tells of the missing page on the error
          // stream (the console takes the place of the message box).
          SaveByRename(path, "page " + missing + "\n" + kRow);
          for (int i = 0; i < c.presses; ++i) SendKey(app.client(), Qt::Key_R, "r");
          if (c.escape) SendKey(app.client(), Qt::Key_Escape, "\x1b");
          app.Settle();
          app.Settle();
        },
        &errors);
    std::string told;
    for (int i = 0; i < c.readings; ++i)
      told += "tavolux: " + path + ":1: Cannot access bitmap file '" + missing + "'\n";
    EXPECT_EQ(errors, told);
    EXPECT_EQ(outcome.programEndedLoop, c.escape);
  }
}

// The watch follows the name: whatever file it comes to mean, and the
// folder when it is gone and made again (the console says meanwhile that
// nothing is watched). After each change of the name, a save in place is
// seen too.
struct FollowCase {
  const char* name;
  // Changes what the name means; the file afterwards holds kRowChanged.
  std::function<void(const std::filesystem::path& file, RunningProgram& app)> change;
};

// Writes contents into the file the name means now, in place.
void SaveInPlace(const std::filesystem::path& path, const std::string& contents) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << contents;
}

TEST(Watch, TheWatchFollowsTheName) {
  namespace fs = std::filesystem;
  const FollowCase cases[] = {
      {"RenameWhileAHardLinkKeepsTheOldFile",
       [](const fs::path& file, RunningProgram&) {
         fs::create_hard_link(file, file.string() + ".kept");
         SaveByRename(file.string(), kRowChanged);
       }},
      {"BrieflyASymbolicLinkToDevZero",
       [](const fs::path& file, RunningProgram& app) {
         const fs::path link = file.string() + ".link";
         fs::create_symlink("/dev/zero", link);
         fs::rename(link, file);
         RunUntil(
             app, [] { return false; }, 800);
         SaveByRename(file.string(), kRowChanged);
       }},
      {"FolderDeletedAndMadeAgain",
       [](const fs::path& file, RunningProgram& app) {
         fs::remove_all(file.parent_path());
         EXPECT_TRUE(RunUntil(app, [&] {
           return programState.load.alert == NothingWatchedText(file.string());
         })) << "the console does not say that nothing is watched";
         fs::create_directories(file.parent_path());
         SaveInPlace(file, kRowChanged);
       }},
      {"FolderRenamedAndMadeAgain",
       [](const fs::path& file, RunningProgram& app) {
         fs::rename(file.parent_path(), file.parent_path().string() + ".away");
         EXPECT_TRUE(RunUntil(app, [&] {
           return programState.load.alert == NothingWatchedText(file.string());
         })) << "the console does not say that nothing is watched";
         fs::create_directories(file.parent_path());
         SaveInPlace(file, kRowChanged);
       }},
  };
  for (const FollowCase& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path folder = fs::path(TestDirectory()) / c.name;
    fs::remove_all(folder);
    fs::remove_all(folder.string() + ".away");
    fs::create_directories(folder);
    const fs::path file = folder / "talk.tvx";
    SaveInPlace(file, kRow);
    RunTavoluxWithArguments({"-w", "-p", "-c", file.string()}, [&](RunningProgram& app) {
      app.Click(Qt::LeftButton);
      ASSERT_EQ(ColourShown(app), CLR_BLUE);
      c.change(file, app);
      EXPECT_TRUE(RunUntil(app, [&] { return ColourShown(app) == CLR_BROWN; }))
          << "the new file is not read";
      EXPECT_EQ(programState.load.alert, "");
      // In place, into the file the name means now.
      SaveInPlace(file, kRow);
      EXPECT_TRUE(RunUntil(app, [&] { return ColourShown(app) == CLR_BLUE; }))
          << "a save in place is not seen";
      EXPECT_EQ(app.CurrentSheetNumber(), 2);
    });
  }
}

TEST(Watch, WithoutTheOptionAChangeIsNotRead) {
  const std::string path = WriteTestFile("row.tvx", kRow);
  RunTavoluxWithArguments({"--present", path}, [&](RunningProgram& app) {
    SaveByRename(path, kRowChanged);
    EXPECT_FALSE(RunUntil(
        app, [&] { return ColourShown(app) != CLR_RED; }, 1000));
  });
}

}  // namespace
