// SPDX-License-Identifier: MIT
// Opening presentations through the real file dialog, and moving between
// their sheets with the mouse buttons.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QFileDialog>
#include <cstdio>
#include <filesystem>
#include <QLineEdit>
#include <QWidget>

#include "platform/helpers/codepage.h"
#include "presentation/record_store.h"
#include "canvas/canvas.h"
#include "canvas/page_background.h"
#include "shell/tavolux.h"
#include "tests/shell/running_program.h"
#include "tests/support/window/window_hooks.h"

namespace {


// A chain from 1 to 2 to 3, with a dead end on both sides: no sheet leads to 1, and 3 names 99,
// which is not in the file. The three colours differ because the tests recognise a sheet by the
// colour of its pels.
const std::string kGarden = "title Garden plan\nsize 600,400\n" + SheetEntries(1, 2, "red") +
                            SheetEntries(2, 3, "blue") + SheetEntries(3, 99, "green");

// Sheets 1 and 4 both lead to 5; 6 leads to itself.
const std::string kLinks = "title Links\nsize 500,300\n" + SheetEntries(1, 5, "red") +
                           SheetEntries(4, 5, "blue") + SheetEntries(5, 6, "green") +
                           SheetEntries(6, 6, "darkcyan");

// Ties a sheet to the colour that identifies it. The number must not be 0, or SheetShown could not
// tell that sheet from none at all.
struct SheetColour {
  int number;
  LONG colour;
};

// The sheet whose colour the canvas shows; 0 when none of them, -1 for more
// than one.
int SheetShown(const RunningProgram& app, std::initializer_list<SheetColour> sheets) {
  int shown = 0;
  for (const SheetColour& sheet : sheets) {
    // More than 20 pels count as shown; exactly 20 do not. With red and blue both present in the
    // garden, shown goes from 0 to 1 and then to -1, and a third colour leaves it at -1 because -1
    // is not zero either.
    if (app.CountCanvasPels(sheet.colour) > 20) shown = shown ? -1 : sheet.number;
  }
  return shown;
}

// Also used to show that the garden has gone: it gives 0 when the canvas holds a presentation in
// other colours.
int GardenSheetShown(const RunningProgram& app) {
  return SheetShown(app, {{1, CLR_RED}, {2, CLR_BLUE}, {3, CLR_GREEN}});
}

// Goes with kLinks alone. Blue means sheet 4 here but sheet 2 in the garden, so the two helpers
// are not interchangeable.
int LinksSheetShown(const RunningProgram& app) {
  return SheetShown(app, {{1, CLR_RED}, {4, CLR_BLUE}, {5, CLR_GREEN}, {6, CLR_DARKCYAN}});
}

// The file dialog takes only files that exist; this one is removed as the
// dialog closes, before the program reads it.
std::function<void()> RemoveFile(const std::string& path) {
  // Captures the path by value, because the returned function runs after this call has ended, when
  // a reference could be left dangling.
  return [path] { std::remove(path.c_str()); };
}

// The handler is set before the command is given, since it has to be waiting when the dialog comes
// up.
void Cancel(RunningProgram& app) {
  OnNextModal([](QWidget* dialog) { CancelDialog(dialog); });
  app.ChooseMenuItem(64);
}

// The size line of a file gives the page, not the frame: a page 400 high needs a frame of 400 plus
// the title bar and the menu. The width has no such addition, so the tests compare it with the
// page width directly.
LONG ExpectedFrameHeight(LONG pageHeight) {
  return pageHeight + WinQuerySysValue(HWND_DESKTOP, SV_CYTITLEBAR) +
         WinQuerySysValue(HWND_DESKTOP, SV_CYMENU);
}

TEST(Open, FileDialogHasTitlePatternAndCentredOpenStyle) {
  RunTavoluxWith([](RunningProgram& app) {
    // The expectations sit inside the handler and would be skipped without a word if no dialog
    // came up; this flag turns that into a failure.
    bool shown = false;
    OnNextModal([&](QWidget* dialog) {
      shown = true;
      EXPECT_EQ(dialog->windowTitle(), "Select presentation file");
      QLineEdit* name = dialog->findChild<QLineEdit*>("fileNameEdit");
      // Falls back on the first line edit found when no child has that object name.
      if (!name) name = dialog->findChild<QLineEdit*>();
      ASSERT_NE(name, nullptr);
      // The pattern is in the file name field, or filters the names shown.
      const auto* fileDialog = qobject_cast<QFileDialog*>(dialog);
      EXPECT_TRUE(name->text() == "*.TVX" ||
                  (fileDialog && fileDialog->nameFilters().contains("*.TVX")));
      // An Open dialog: it takes only a file that exists.
      ASSERT_NE(fileDialog, nullptr);
      EXPECT_EQ(fileDialog->acceptMode(), QFileDialog::AcceptOpen);
      EXPECT_EQ(fileDialog->fileMode(), QFileDialog::ExistingFile);
      // FDS_CENTER and the rest of the record the program passes are
      // checked in call_order_test.cpp.
      CancelDialog(dialog);
    });
    app.ChooseMenuItem(64);
    EXPECT_TRUE(shown);
  });
}

TEST(Open, GardenPlanSetsTitleSizeAndShowsTheFirstSheet) {
  const std::string path = WriteTestFile("garden.tvx", kGarden);
  RunTavoluxWith([&](RunningProgram& app) {
    Open(app, path);
    EXPECT_EQ(app.Title(), "Tavolux! : Garden plan");
    // The width equals the 600 of the size line unchanged, while the height of 400 grows by the
    // title bar and the menu.
    EXPECT_EQ(app.FrameSize().cx, 600);
    EXPECT_EQ(app.FrameSize().cy, ExpectedFrameHeight(400));
    EXPECT_EQ(app.CurrentSheetNumber(), 1);
    EXPECT_EQ(GardenSheetShown(app), 1);
    EXPECT_TRUE(app.ScreenShowsCanvas());
  });
}

// Opening again and again keeps only the records of the presentation open:
// those of earlier ones are released once the current sheet has moved on,
// and what is shown and followed is the new presentation's.
TEST(Open, ReopeningKeepsOnlyTheRecordsOfThePresentationOpen) {
  const std::string garden = WriteTestFile("garden.tvx", kGarden);
  const std::string faulty =
      WriteTestFile("faulty.tvx", "size 600,400\n" + SheetEntries(1, 2, "red") +
                                      SheetEntries(2, 1, "blue") + "bogus\n");
  const std::string missing = WriteTestFile("missing.tvx", kGarden);
  RunTavoluxWith([&](RunningProgram& app) {
    for (int open = 0; open < 3; ++open) {
      SCOPED_TRACE(open);
      Open(app, garden);
      // Counted right after the open, before a click. From the second pass on, one load with three
      // sheets and three lines means that the records of the pass before are already gone; if they
      // had stayed, the second pass would count two loads and six sheets.
      const KeptRecords kept = CountKeptRecords();
      EXPECT_EQ(kept.loads, 1u);
      EXPECT_EQ(kept.sheets, 3u);
      EXPECT_EQ(kept.lines, 3u);
      // Leaves sheet 2 current, so the next open has to replace records while the current sheet is
      // not the first one.
      app.Click(Qt::LeftButton);
      EXPECT_EQ(app.CurrentSheetNumber(), 2);
      EXPECT_EQ(GardenSheetShown(app), 2);
    }
    // A failed load keeps the sheets it stored, which are shown; a file that
    // cannot be opened changes nothing and releases nothing that is shown.
    Open(app, faulty, nullptr);
    EXPECT_EQ(CountKeptRecords().loads, 1u);
    // The file begins two sheets but one is kept: the faulty word comes while sheet 2 is the
    // latest begun, and that sheet is not counted.
    EXPECT_EQ(CountKeptRecords().sheets, 1u);
    EXPECT_EQ(app.CurrentSheetNumber(), 1);
    // The file is gone before it is read, so no new load takes the place of the faulty file's,
    // whose sheet stays current.
    Open(app, missing, nullptr, RemoveFile(missing));
    EXPECT_EQ(CountKeptRecords().loads, 1u);
    EXPECT_EQ(app.CurrentSheetNumber(), 1);
    EXPECT_EQ(GardenSheetShown(app), 1);
  });
}

TEST(Open, ResizingKeepsTheLowerLeftCorner) {
  const std::string path = WriteTestFile("garden.tvx", kGarden);
  RunTavoluxWith([&](RunningProgram& app) {
    // Presentation Manager measures y upwards from the bottom of the screen, so x and y name the
    // lower left corner. Equal values before and after mean that the window grew or shrank at its
    // top and right.
    SWP before{};
    WinQueryWindowPos(app.frame(), &before);
    Open(app, path);
    SWP after{};
    WinQueryWindowPos(app.frame(), &after);
    EXPECT_EQ(after.x, before.x);
    EXPECT_EQ(after.y, before.y);
  });
}

TEST(Navigation, FirstButtonForwardSecondBack) {
  const std::string path = WriteTestFile("garden.tvx", kGarden);
  RunTavoluxWith([&](RunningProgram& app) {
    Open(app, path);
    ASSERT_EQ(GardenSheetShown(app), 1);
    struct Step {
      Qt::MouseButton button;
      int sheet;
    };
    // The order matters, as a step starts from the sheet the one before it left. From 1 the sheets
    // run 1, 2, 3, 3, 2, 1, 2, which tries both dead ends and then shows that the links still work
    // after them.
    const Step steps[] = {
        {Qt::RightButton, 1},  // no sheet leads to 1
        {Qt::LeftButton, 2},  {Qt::LeftButton, 3},
        {Qt::LeftButton, 3},  // 3 names sheet 99, which does not exist
        {Qt::RightButton, 2}, {Qt::RightButton, 1},
        {Qt::LeftButton, 2},
    };
    for (const Step& step : steps) {
      app.Click(step.button);
      EXPECT_EQ(app.CurrentSheetNumber(), step.sheet);
      EXPECT_EQ(GardenSheetShown(app), step.sheet);
    }
    EXPECT_TRUE(app.ScreenShowsCanvas());
  });
}

TEST(Navigation, MissingLinkDrawsNothingAndPostsNothing) {
  const std::string path = WriteTestFile("garden.tvx", kGarden);
  RunTavoluxWith([&](RunningProgram& app) {
    Open(app, path);
    app.Click(Qt::LeftButton);
    app.Click(Qt::LeftButton);
    ASSERT_EQ(app.CurrentSheetNumber(), 3);
    // Without the mark, drawing sheet 3 again would give the same pels and go unnoticed. Yellow is
    // no colour of the garden, so a redraw would wipe it and change the canvas.
    app.MarkCanvas(CLR_YELLOW, {500, 100});
    const std::vector<LONG> canvas = app.Canvas();
    const int paints = PaintCountForTesting(app.client());
    app.Click(Qt::LeftButton);
    EXPECT_EQ(app.CurrentSheetNumber(), 3);
    EXPECT_EQ(app.Canvas(), canvas) << "a missing link drew the sheet again";
    EXPECT_EQ(PaintCountForTesting(app.client()), paints);
  });
}

TEST(Navigation, BackFollowsTheStoredLinkAndASelfLinkRedraws) {
  const std::string path = WriteTestFile("links.tvx", kLinks);
  RunTavoluxWith([&](RunningProgram& app) {
    Open(app, path);
    ASSERT_EQ(LinksSheetShown(app), 1);
    app.Click(Qt::LeftButton);
    EXPECT_EQ(LinksSheetShown(app), 5);
    // Back from 5 goes to 4, the last sheet that leads to 5, not to 1.
    app.Click(Qt::RightButton);
    // Sheet 5 was reached from 1 here and is reached from 4 in the next round trip; both times
    // back gives 4, so the route taken plays no part.
    EXPECT_EQ(app.CurrentSheetNumber(), 4);
    EXPECT_EQ(LinksSheetShown(app), 4);
    app.Click(Qt::LeftButton);
    app.Click(Qt::RightButton);
    EXPECT_EQ(app.CurrentSheetNumber(), 4);
    // Sheet 6 leads to itself: it stays current and is drawn anew each time.
    app.Click(Qt::LeftButton);
    app.Click(Qt::LeftButton);
    ASSERT_EQ(app.CurrentSheetNumber(), 6);
    for (int i = 0; i < 2; ++i) {
      app.MarkCanvas(CLR_YELLOW, {500, 100});
      // Makes sure the mark is there before the click. Otherwise the count of 0 below would also
      // pass when nothing was drawn.
      ASSERT_GT(app.CountCanvasPels(CLR_YELLOW), 0);
      app.Click(Qt::LeftButton);
      EXPECT_EQ(app.CurrentSheetNumber(), 6);
      EXPECT_EQ(app.CountCanvasPels(CLR_YELLOW), 0) << "the sheet was not drawn again";
      EXPECT_EQ(LinksSheetShown(app), 6);
    }
  });
}

TEST(Navigation, DoubleClickMovesTwoSheets) {
  const std::string path = WriteTestFile("garden.tvx", kGarden);
  RunTavoluxWith([&](RunningProgram& app) {
    Open(app, path);
    // Counts as two single clicks: 1 to 2 to 3 with the first button, and 3 to 2 to 1 with the
    // second.
    app.DoubleClick(Qt::LeftButton);
    EXPECT_EQ(app.CurrentSheetNumber(), 3);
    EXPECT_EQ(GardenSheetShown(app), 3);
    app.DoubleClick(Qt::RightButton);
    EXPECT_EQ(app.CurrentSheetNumber(), 1);
  });
}

TEST(Navigation, ClicksBeforeAnyPresentationAreIgnored) {
  RunTavoluxWith([](RunningProgram& app) {
    // With no presentation open the canvas holds the start picture. Canvas and paint count are
    // both read before the first click, so a redraw with equal pels would still show in the count.
    const std::vector<LONG> splash = app.Canvas();
    const int paints = PaintCountForTesting(app.client());
    for (Qt::MouseButton button : {Qt::LeftButton, Qt::RightButton, Qt::LeftButton}) {
      app.Click(button);
    }
    app.DoubleClick(Qt::LeftButton);
    EXPECT_EQ(app.CurrentSheetNumber(), -1);
    EXPECT_EQ(app.Canvas(), splash);
    EXPECT_EQ(PaintCountForTesting(app.client()), paints);
    // WM_USER with no current sheet draws nothing either.
    WinPostMsg(app.client(), WM_USER, 0, 0);
    // A posted message is handled later, from the queue, so the program has to be given its turn
    // before the canvas is compared.
    app.Settle();
    EXPECT_EQ(app.Canvas(), splash);
  });
}

TEST(Open, CancelShowsTheFirstSheetAgain) {
  const std::string path = WriteTestFile("garden.tvx", kGarden);
  RunTavoluxWith([&](RunningProgram& app) {
    Open(app, path);
    app.Click(Qt::LeftButton);
    // Moves away from the first sheet, as the return to 1 after the cancel could not be told from
    // no change at all.
    app.Click(Qt::LeftButton);
    ASSERT_EQ(GardenSheetShown(app), 3);
    const QString title = app.Title();
    Cancel(app);
    EXPECT_EQ(app.CurrentSheetNumber(), 1);
    EXPECT_EQ(GardenSheetShown(app), 1);
    EXPECT_EQ(app.Title(), title);
    EXPECT_EQ(app.FrameSize().cx, 600);
  });
}

TEST(Open, CancelBeforeAnyPresentationChangesNothing) {
  RunTavoluxWith([](RunningProgram& app) {
    const std::vector<LONG> splash = app.Canvas();
    const SIZEL size = app.FrameSize();
    // There is no first sheet to go back to here, so the same cancel that resets an open
    // presentation must leave the picture, title and size as they were.
    Cancel(app);
    EXPECT_EQ(app.CurrentSheetNumber(), -1);
    EXPECT_EQ(app.Canvas(), splash);
    EXPECT_EQ(app.Title(), "Tavolux!");
    EXPECT_EQ(app.FrameSize().cx, size.cx);
    EXPECT_EQ(app.FrameSize().cy, size.cy);
  });
}

TEST(Open, MissingFileShowsItsMessageAndKeepsTheEarlierPresentation) {
  const std::string path = WriteTestFile("garden.tvx", kGarden);
  // The content is valid, so the load can fail here through the removal alone.
  const std::string missing = WriteTestFile("vanishing.tvx", kGarden);
  RunTavoluxWith([&](RunningProgram& app) {
    Open(app, path);
    // Goes to sheet 2 first; finding sheet 1 after the failure shows that a failed open also
    // returns to the start.
    app.Click(Qt::LeftButton);
    std::string message;
    Open(app, missing, &message, RemoveFile(missing));
    EXPECT_EQ(message, "Presentation file '" + missing + "' not found");
    EXPECT_EQ(app.Title(), "Tavolux! : Garden plan");
    EXPECT_EQ(app.FrameSize().cx, 600);
    EXPECT_EQ(app.FrameSize().cy, ExpectedFrameHeight(400));
    EXPECT_EQ(app.CurrentSheetNumber(), 1);
    EXPECT_EQ(GardenSheetShown(app), 1);
    app.Click(Qt::LeftButton);
    EXPECT_EQ(app.CurrentSheetNumber(), 2) << "the earlier presentation is intact";
  });
}

// Open's failures are for the person who chose the file: a box, and
// nothing on the error stream, which tells of the command line's file and
// of reading again.
TEST(Open, MessagesGoToABoxAloneNotToTheErrorStream) {
  const std::string missing = WriteTestFile("vanishing.tvx", kGarden);
  // Starts with a text that cannot match, so the test fails if the run does not fill in the error
  // stream's content.
  std::string errors = "unset";
  std::string message;
  RunTavoluxWithArguments(
      {}, [&](RunningProgram& app) { Open(app, missing, &message, RemoveFile(missing)); }, &errors);
  EXPECT_EQ(message, "Presentation file '" + missing + "' not found");
  EXPECT_EQ(errors, "");
}

TEST(Open, FaultyKeywordKeepsTitleAndSizeAndShowsTheStoredSheetsUnlinked) {
  const std::string garden = WriteTestFile("garden.tvx", kGarden);
  // Title and size stand before the fault and are well formed, yet the garden's are expected
  // below: they must not take effect until the whole file has been read. The fault is the keyword
  // color, where the format has colour.
  const std::string faulty = WriteTestFile(
      "faulty.tvx", "title Other\nsize 300,200\n" + SheetEntries(1, 2, "darkpink") +
                        SheetEntries(2, 1, "brown") + "sheet 3\ncolor red\nline never read\n");
  RunTavoluxWith([&](RunningProgram& app) {
    Open(app, garden);
    std::string message;
    Open(app, faulty, &message);
    EXPECT_EQ(message, "Fout in presentatie bestand. (color)");
    EXPECT_EQ(app.Title(), "Tavolux! : Garden plan");
    EXPECT_EQ(app.FrameSize().cx, 600);
    EXPECT_EQ(app.FrameSize().cy, ExpectedFrameHeight(400));
    EXPECT_EQ(app.CurrentSheetNumber(), 1);
    EXPECT_GT(app.CountCanvasPels(CLR_DARKPINK), 20);
    // The garden's colours are gone although its title and size stay, so the picture does come
    // from the faulty file.
    EXPECT_EQ(GardenSheetShown(app), 0);
    // The file links 1 to 2 and 2 back to 1, but after a failed load neither button may move: the
    // stored sheets have no links to follow.
    for (Qt::MouseButton button : {Qt::LeftButton, Qt::RightButton}) {
      app.Click(button);
      EXPECT_EQ(app.CurrentSheetNumber(), 1);
    }
  });
}

TEST(Open, FileWithoutSheetsSetsTitleAndSizeAndKeepsThePicture) {
  const std::string garden = WriteTestFile("garden.tvx", kGarden);
  const std::string empty = WriteTestFile("empty.tvx", "title Empty\nsize 320,240\n");
  RunTavoluxWith([&](RunningProgram& app) {
    Open(app, garden);
    app.Click(Qt::LeftButton);
    // The picture of sheet 2 stays on the canvas, pel for pel, although the frame shrinks to the
    // new page of 320 by 240.
    const std::vector<LONG> picture = app.Canvas();
    Open(app, empty);
    EXPECT_EQ(app.Title(), "Tavolux! : Empty");
    EXPECT_EQ(app.FrameSize().cx, 320);
    EXPECT_EQ(app.FrameSize().cy, ExpectedFrameHeight(240));
    // The garden's sheets are no longer current even though one is still visible, so the clicks
    // below have nothing to start from.
    EXPECT_EQ(app.CurrentSheetNumber(), -1);
    EXPECT_EQ(app.Canvas(), picture);
    app.Click(Qt::LeftButton);
    app.Click(Qt::RightButton);
    EXPECT_EQ(app.CurrentSheetNumber(), -1);
    EXPECT_EQ(app.Canvas(), picture);
  });
}

TEST(Open, SecondPresentationWithoutTitleKeepsTheEarlierTitle) {
  const std::string garden = WriteTestFile("garden.tvx", kGarden);
  const std::string second =
      WriteTestFile("second.tvx", "size 400,300\n" + SheetEntries(7, 0, "darkblue"));
  RunTavoluxWith([&](RunningProgram& app) {
    Open(app, garden);
    app.Click(Qt::LeftButton);
    Open(app, second);
    EXPECT_EQ(app.Title(), "Tavolux! : Garden plan");
    EXPECT_EQ(app.FrameSize().cx, 400);
    EXPECT_EQ(app.FrameSize().cy, ExpectedFrameHeight(300));
    // The first sheet is the first one in the file, whatever its number. Its link names 0, which
    // is no sheet of this file.
    EXPECT_EQ(app.CurrentSheetNumber(), 7);
    EXPECT_GT(app.CountCanvasPels(CLR_DARKBLUE), 20);
    // Dark blue is a colour of its own, so it is not taken for the blue of garden sheet 2.
    EXPECT_EQ(GardenSheetShown(app), 0);
  });
}

TEST(Open, PresentationThatNeverHadATitleShowsTheProgramName) {
  const std::string path =
      WriteTestFile("untitled.tvx", "size 400,300\n" + SheetEntries(1, 0, "red"));
  RunTavoluxWith([&](RunningProgram& app) {
    Open(app, path);
    // With no title from this file or an earlier one, the name stands alone, without the colon
    // that goes before a title.
    EXPECT_EQ(app.Title(), "Tavolux!");
    EXPECT_EQ(app.FrameSize().cx, 400);
    EXPECT_EQ(app.CurrentSheetNumber(), 1);
  });
}

TEST(Open, LongTitleReachesTheWindowTitleWhole) {
  // The loop adds 11 bytes a round: 8 rounds give 88, still below 96, and the ninth gives 99. The
  // title therefore ends in a space, which the expected text holds too.
  std::string title;
  while (title.size() < 96) title += "Gr\x81nes Tal ";  // \x81 is u-umlaut in code page 850
  const std::string path =
      WriteTestFile("long.tvx", "title " + title + "\nsize 640,480\n" + SheetEntries(1, 0, "red"));
  RunTavoluxWith([&](RunningProgram& app) {
    Open(app, path);
    const QString expected = QString::fromStdString("Tavolux! : " + pm::Cp850ToUtf8(title));
    // Guards the test itself: 11 characters of prefix and 99 of title make 110, as a byte in code
    // page 850 is one character.
    EXPECT_GT(expected.size(), 80);
    EXPECT_EQ(app.Title(), expected);
  });
}

// The title bar reads the title in the presentation's code page; the queue
// keeps its own for the message boxes that follow.
TEST(Open, TitleIsReadInThePresentationsCodePage) {
  struct Case {
    const char* name;
    std::string title;
    std::uint16_t codePage;
    QString shown;
  };
  // Code page 1208 is UTF-8, where C3 A9 is the single character é; in 850 the same two bytes are
  // ├ and ®, and é is the byte 82.
  const Case cases[] = {
      {"UTF-8", "Caf\xC3\xA9 \xE2\x80\x94 \xE2\x80\x9Cquotes\xE2\x80\x9D", 1208,
       QString::fromUtf8("Tavolux! : Café — “quotes”")},
      {"the same bytes in 850", "Caf\xC3\xA9", 850, QString::fromUtf8("Tavolux! : Caf├®")},
      {"850 of its own", "Caf\x82", 850, QString::fromUtf8("Tavolux! : Café")},
  };
  RunTavoluxWith([&](RunningProgram& app) {
    Open(app, WriteTestFile("plain.tvx", "size 400,300\n" + SheetEntries(1, 0, "red")));
    for (const Case& c : cases) {
      // Sets the title and code page in the shared record and calls FitWindowToPage directly, so
      // the title bar is tested apart from the reading of a file.
      presentation.title = c.title;
      presentation.codePage = c.codePage;
      FitWindowToPage();
      EXPECT_EQ(app.Title(), c.shown) << c.name;
      // Checked after each case, since a code page left changed on the queue would garble the
      // texts converted after it.
      EXPECT_EQ(WinQueryCp(HMQ_CURRENT), 850u) << c.name;
    }
  });
}

// A message quoting the file shows its words as the file wrote them.
TEST(Open, MessagesQuoteTheFileInItsCodePage) {
  struct Case {
    const char* name;
    std::string keyword;
    std::string message;  // as UTF-8
  };
  // The files differ in the keyword alone. Both hold C3 A9, which is valid UTF-8, so reading the
  // second one as 850 rests on the byte 82, which cannot begin a character in UTF-8.
  const Case cases[] = {
      {"UTF-8", "caf\xC3\xA9\xE2\x80\x94\xE2\x9C\x93", "Fout in presentatie bestand. (café—✓)"},
      {"850", "caf\x82", "Fout in presentatie bestand. (café)"},
  };
  RunTavoluxWith([&](RunningProgram& app) {
    for (const Case& c : cases) {
      std::string message;
      Open(app, WriteTestFile("quoted.tvx", "sheet 1\nline \xC3\xA9\n" + c.keyword + " x\n"),
           &message);
      // The quoted word is the keyword without the x that follows it on its line.
      EXPECT_EQ(message, c.message) << c.name;
      EXPECT_EQ(WinQueryCp(HMQ_CURRENT), 850u) << c.name;
    }
  });
}

// Started anywhere but in the examples folder, the tour still finds its page
// bitmap beside it, and shows the same pels as when started there.
TEST(Open, TourFromAnotherFolderShowsItsPageBitmap) {
  const std::filesystem::path examples = std::filesystem::path(TAVOLUX_SOURCE_DIR) / "examples";
  // The current folder belongs to the whole process, so it is kept here and put back after both
  // runs; otherwise later tests would start in another folder.
  const std::filesystem::path before = std::filesystem::current_path();
  std::vector<LONG> canvas[2];
  const std::filesystem::path folders[2] = {examples, TestDirectory()};
  for (int i = 0; i < 2; ++i) {
    std::filesystem::current_path(folders[i]);
    RunTavoluxWith([&](RunningProgram& app) {
      std::string message;
      Open(app, (examples / "tour.tvx").string(), &message);
      EXPECT_EQ(message, "") << folders[i];
      // Equal canvases prove nothing if the bitmap is missing from both, so its loading is checked
      // in each run.
      EXPECT_EQ(PageBackground.loaded, 1);
      EXPECT_EQ(app.CurrentSheetNumber(), 1);
      canvas[i] = app.Canvas();
    });
  }
  std::filesystem::current_path(before);
  // Compared inside EXPECT_TRUE, so a failure reports a plain false instead of printing pels from
  // both canvases.
  EXPECT_TRUE(canvas[0] == canvas[1]);
}

}  // namespace
