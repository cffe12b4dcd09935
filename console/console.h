// SPDX-License-Identifier: MIT
// The presenter console's picture: the current sheet, the sheet the first
// button leads to, the current sheet's notes, its place in the file and the
// clocks, drawn into a bitmap of the console's own.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/pm_gpi.h"

struct Sheet;

// What the console shows.
struct ConsoleState {
  const Sheet* current = nullptr;    // none while the canvas shows no sheet
  SIZEL page{};                      // the canvas's part that shows (from its lower-left corner)
  DATETIME now{};                    // the time of day
  std::uint32_t elapsedSeconds = 0;  // time the talk has run
  bool started = false;              // the talk clock has started
  bool running = false;              // and is not paused
  bool blanked = false;              // the audience sees black
  bool white = false;                // with blanked: the audience sees white
  bool resetAsked = false;           // the clock's reset key came once: again resets
  // A line for the speaker in red: the last reading's failure with its line
  // number, or that nothing is watched; empty when there is none.
  std::string alert;
  bool countdown = false;        // the talk has an end (a duration or a time of day)
  std::int64_t secondsLeft = 0;  // till that end; below 0 past it
  std::string typedDigits;       // a sheet number being typed; empty for none
  // A word for the speaker beside the place while no digits are typed
  // ("no sheet 99"); empty for none.
  std::string notice;
};

// Where the parts go on a console of a given size, in its pels (lower-left
// origin; right and top exclusive).
struct ConsoleLayout {
  std::int32_t textScale = 1;  // text grows with big consoles
  std::int32_t scale = 1;      // the current sheet's whole-number scale; 0 when shrunk
  RECTL bar{};                 // the place text and the clocks
  RECTL current{};             // the current sheet's page
  RECTL next{};                // the next sheet's page
  RECTL notes{};               // the current sheet's notes
  RECTL alert{};               // the line for the speaker, below the notes
};

// Below the bar, the current sheet on the left taking at least 55 % of the
// width where the height allows: at the largest whole-number scale that fits
// three fifths of the width above notes of a fifth of the height, or the
// least whole scale that takes 55 %, else smoothed to 55 %. The next sheet
// on the right, under its label, as large as its room allows up to the
// current one's size: a whole-number scale where that is at least half the
// current sheet, else the size that fits. The notes take the height below
// both (two lines at least) and run across the whole width; the speaker's
// line runs along the bottom.
ConsoleLayout LayOutConsole(LONG width, LONG height, SIZEL page);

// "sheet 8 \xFA 9 of 12": the sheet's number, its place in file order and
// the number of sheets (\xFA is the middle dot of code page 850).
std::string PlaceText(const Sheet* current);
// "sheet 8, 9 of 12": the same place as it is read aloud.
std::string SpokenPlaceText(const Sheet* current);
// The sheet's place in file order (from 1; 0 for a sheet not among them)
// and the number of sheets.
struct SheetPlace {
  int place = 0;
  int count = 0;
};
SheetPlace PlaceOfSheet(const Sheet* current);
// "14:05:09"
std::string TimeOfDayText(const DATETIME& now);
// "0:07:45"; hours grow as needed.
std::string ElapsedText(std::uint32_t seconds);
// The countdown: "0:12:30 left" before the end, "0:00:05 over" from it on.
std::string CountdownText(std::int64_t secondsLeft);
// Its colour: white, yellow in the last five minutes, red from the end on.
LONG CountdownColour(std::int64_t secondsLeft);
// The seconds from now to the next hour:minute of the day, or since the
// last one when that was at most 12 hours ago (a talk that ran over).
std::int64_t SecondsUntilTimeOfDay(const DATETIME& now, int hour, int minute);
// What the bar says after the clock's reset key came once.
inline constexpr const char* kResetAskText = "the same key again: the clock to 0:00:00";
// "go to 12": the sheet number being typed.
std::string TypedNumberText(std::string_view digits);
// "no sheet 99": a typed number that no sheet has.
std::string NoSuchSheetText(int number);
// The minute a clock's value belongs to, for telling it to a screen reader
// once a minute and not each second: the time of day's and the talk
// clock's minute, and for the countdown the minute that starts at a whole
// minute left (so that 5:00 left and 0:00 each begin one).
std::int64_t ClockMinute(std::int64_t seconds);
std::int64_t CountdownMinute(std::int64_t secondsLeft);
// A text's extent in the current font of ps, from GpiQueryTextBox.
struct TextMetrics {
  LONG ascent;   // above the baseline
  LONG descent;  // below it
  LONG width;    // to the concatenation point
};
TextMetrics MeasureText(HPS ps, std::string_view text);
// The length of text as the platform's calls take it.
LONG TextLength(std::string_view text);

// The words of text in lines no wider than width pels in the current font
// of ps; a word wider than a line is broken between characters of the code
// page ps draws in. Runs of blanks between words count as one blank.
std::vector<std::string> WrapText(HPS ps, std::string_view text, LONG width);

// The console's own memory presentation space and bitmap (24 bits a pel, so
// that sheets shrunk by area keep their smooth colours), and a 640 by 480
// one of the canvas's kind that the next sheet is drawn in.
// The surface owns them: they go with it (and with what is moved over it).
struct ConsoleSurface {
  HDC dc = 0;
  HPS ps = 0;
  HBITMAP bitmap = 0;
  LONG width = 0;
  LONG height = 0;
  HDC previewDc = 0;
  HPS previewPs = 0;

  ConsoleSurface() = default;
  ConsoleSurface(const ConsoleSurface&) = delete;
  ConsoleSurface& operator=(const ConsoleSurface&) = delete;
  ConsoleSurface(ConsoleSurface&& other) noexcept;
  ConsoleSurface& operator=(ConsoleSurface&& other) noexcept;
  ~ConsoleSurface();
};

// Makes the presentation spaces on first use and gives the surface a bitmap
// of width by height (at least 1 by 1), replacing one of another size.
void SizeConsoleSurface(ConsoleSurface& surface, LONG width, LONG height);
// Makes the presentation spaces and the preview's bitmap on first use, and
// no bitmap of the surface's own: for drawing sheets' pictures elsewhere.
void ReadyConsolePreview(ConsoleSurface& surface);
// The clocks of the bar as the console draws them: each text and where it
// goes (its baseline's left end and its extent).
struct BarText {
  std::string text;
  RECTL rect{};  // from the descent to the ascent of the text, lower-left origin
  LONG baseline = 0;
  LONG colour = CLR_WHITE;
};
struct ConsoleBar {
  BarText timeOfDay;
  BarText talkClock;
  bool countdown = false;
  BarText timeLeft;  // only with a countdown
};
// Lays out the bar's clocks in the clock style of the console; state as
// for DrawConsole. The surface's font changes.
ConsoleBar LayOutBar(ConsoleSurface& surface, const ConsoleState& state);
// Draws the whole console picture into the surface's bitmap. The current
// sheet is copied from the canvas, which holds it.
void DrawConsole(ConsoleSurface& surface, const ConsoleState& state);

// The key table as a picture filling the surface: a title, then each row's
// keys and what they do, in a type size that fits the rows in.
struct KeyHelpRow {
  std::string keys;  // "Right, Down, Space"; empty for a heading
  std::string does;  // "the next sheet", or the heading
};
void DrawKeyHelp(ConsoleSurface& surface, const std::vector<KeyHelpRow>& rows);

// The overview: every sheet in file order as a smoothed picture in a grid,
// its number under it, one framed.
struct OverviewLayout {
  std::int32_t textScale = 1;
  LONG columns = 1;     // pictures across
  LONG rows = 1;        // rows of pictures that show at once
  SIZEL picture{};      // each sheet's picture
  LONG cellWidth = 1;   // a picture with the room around it
  LONG cellHeight = 1;  // a picture with its number and the room around them
  LONG left = 0;        // the grid's left edge
  LONG top = 0;         // and its top
  RECTL title{};        // the line above the grid
};
OverviewLayout LayOutOverview(LONG width, LONG height, SIZEL page);
// The first row to show so that sheet index shows: firstRow when it shows
// already, else as few rows away from it as can be.
LONG OverviewFirstRow(const OverviewLayout& layout, LONG index, LONG firstRow);
// The picture of sheet index (0 is the first sheet of the file) while the
// grid shows from row firstRow on; it may lie outside the surface.
RECTL OverviewPictureRect(const OverviewLayout& layout, LONG firstRow, LONG index);
// The sheet index whose cell holds the point, or -1 where none of count
// sheets is.
LONG OverviewSheetAt(const OverviewLayout& layout, LONG firstRow, LONG count, POINTL at);

// The pictures of the sheets drawn so far, kept by their place in the file
// (up to kKeptPels pels in all, at least kFewestKept pictures; the longest
// unseen go first). Forget them when the sheets change.
class OverviewPictures {
 public:
  static constexpr std::size_t kKeptPels = std::size_t{12} * 1024 * 1024;
  static constexpr std::size_t kFewestKept = 64;
  OverviewPictures() = default;
  OverviewPictures(const OverviewPictures&) = delete;
  OverviewPictures& operator=(const OverviewPictures&) = delete;
  ~OverviewPictures();

  void Forget();
  // The picture of sheet at index in size, drawn now unless it is kept.
  // draws counts the pictures drawn since the pictures were made.
  HPS Picture(const Sheet* sheet, LONG index, SIZEL size, SIZEL page, ConsoleSurface& surface);
  std::size_t kept() const { return pictures_.size(); }
  // How many pictures of the current size are kept at most.
  std::size_t limit() const;
  std::size_t draws() const { return draws_; }

 private:
  struct Kept {
    HBITMAP bitmap = 0;
    std::uint64_t lastUse = 0;
  };
  void Release();
  HDC dc_ = 0;
  HPS ps_ = 0;
  SIZEL size_{};
  std::vector<std::pair<LONG, Kept>> pictures_;
  std::uint64_t uses_ = 0;
  std::size_t draws_ = 0;
};

struct OverviewState {
  LONG selected = 0;               // the framed sheet's index
  LONG firstRow = 0;               // the row shown at the top
  const Sheet* current = nullptr;  // the sheet shown to the audience
  SIZEL page{};                    // the page of the canvas that shows
};
// Draws the overview filling the surface.
void DrawOverview(ConsoleSurface& surface, OverviewPictures& pictures, const OverviewState& state);
// Draws into ps, whose pels are those of a view of `area` that the overview
// fills, what of the overview meets `part` (the view's pels, lower-left
// origin; ps may hold only those): each pel as DrawOverview gives it. The
// sheets' pictures are drawn there through the surface's preview
// (ReadyConsolePreview) and not kept, so no picture of the whole view and
// none of a sheet outlives the call.
void DrawOverviewPart(HPS ps, SIZEL area, const RECTL& part, ConsoleSurface& preview,
                      const OverviewState& state);
// Bands across a view of `area` that the overview fills, top first, that
// together cover it: the heading, each row of cells, what is left below.
// Painted one at a time, a paint holds at most a row of pictures.
std::vector<RECTL> OverviewBands(SIZEL area, SIZEL page);
// What a move of the frame from sheet index before to state.selected
// changes on a view of `area` showing the overview of state: the heading
// first, then the rings of the two frames.
std::vector<RECTL> OverviewFrameMoveRects(SIZEL area, const OverviewState& state, LONG before);
// On a surface that shows the overview of state (the same first row) with
// sheet index before framed: draws again only what a move of the frame to
// state.selected changes, the heading and the two frames, and gives those
// rectangles.
std::vector<RECTL> MoveOverviewFrame(ConsoleSurface& surface, const OverviewState& state,
                                     LONG before);
