// The presenter console's picture: the current sheet, the sheet the first
// button leads to, the current sheet's notes, its place in the file and the
// clocks, drawn into a bitmap of the console's own.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/pm.h"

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
  // A line for the speaker in red: the last reading's failure with its line
  // number, or that nothing is watched; empty when there is none.
  std::string alert;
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

// Below the bar, the current sheet on the left as large as the room allows
// while the next sheet still fits beside it at half its size: the largest
// whole-number scale when the page fits once, else shrunk to fit. The next
// sheet on the right, under its label, as large as its room allows up to the
// current one's size: a whole-number scale where that is at least half the
// current sheet, else the size that fits. The notes keep at least a fifth of
// the height below both and run across the whole width; the speaker's line
// runs along the bottom.
ConsoleLayout LayOutConsole(LONG width, LONG height, SIZEL page);

// "sheet 8 \xFA 9 of 12": the sheet's number, its place in file order and
// the number of sheets (\xFA is the middle dot of code page 850).
std::string PlaceText(const Sheet* current);
// "14:05:09"
std::string TimeOfDayText(const DATETIME& now);
// "0:07:45"; hours grow as needed.
std::string ElapsedText(std::uint32_t seconds);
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
// of ps; a word wider than a line is broken between characters. Runs of
// blanks between words count as one blank.
std::vector<std::string> WrapText(HPS ps, std::string_view text, LONG width);

// The console's own memory presentation space and bitmap (24 bits a pel, so
// that sheets shrunk by area keep their smooth colours), and a 640 by 480
// one of the canvas's kind that the next sheet is drawn in.
struct ConsoleSurface {
  HDC dc = 0;
  HPS ps = 0;
  HBITMAP bitmap = 0;
  LONG width = 0;
  LONG height = 0;
  HDC previewDc = 0;
  HPS previewPs = 0;
};

// Makes the presentation spaces on first use and gives the surface a bitmap
// of width by height (at least 1 by 1), replacing one of another size.
void SizeConsoleSurface(ConsoleSurface& surface, LONG width, LONG height);
// Draws the whole console picture into the surface's bitmap. The current
// sheet is copied from the canvas, which holds it.
void DrawConsole(ConsoleSurface& surface, const ConsoleState& state);
