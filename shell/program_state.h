// SPDX-License-Identifier: MIT
// The shell's state: everything the program keeps between two messages, in
// one record with one reset at start-up. The records below the shell (the
// presentation, the canvas, the page background, the font cache) have homes
// of their own.
#pragma once

#include <cstdint>
#include <iosfwd>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "console/console.h"
#include "platform/pm.h"
#include "render/ink.h"
#include "shell/command_line.h"
#include "shell/screen_choice.h"

struct Sheet;

// The one load session of the program: every way of reading a presentation
// file (Open, the command line's file, R and the watch) runs through it.
struct LoadSession {
  std::string path;                // the file read last: R and the watch read it again
  bool watch = false;              // the file is read again when it changes on disk
  std::string watchedPath;         // the file watched, once it is
  bool inProgress = false;         // a load runs (or Open's dialog); another one waits
  bool changePending = false;      // the file changed, or R came, while a load ran
  bool readAgainPosted = false;    // kMsgReadAgain waits in the queue
  bool ending = false;             // the program ends: a reading waiting is dropped
  std::string alert;               // for the console: the last reading's failure
  std::ostream* errors = nullptr;  // the program's error stream
};

// Presenting mode's state beyond the window of the plain program. Other
// views (the console, say) read it.
struct PresentingState {
  bool presenting = false;     // the frame fills a screen; keys drive the sheets
  bool blanked = false;        // the screen shows black until the next blanking key
  bool white = false;          // while blanked: white instead of black
  bool sheetShown = false;     // the canvas holds a sheet, no longer the splash
  bool pointerHidden = false;  // no motion for a while: the pointer is hidden
  ULONG lastPointerMove = 0;   // WinGetCurrentTime of the last motion
  // The screens the audience's view and the console were put on, once the
  // console placed them; the speaker may have swapped them.
  ScreenChoice screens;
  bool screensPlaced = false;
};

enum class SpeakerPicture { kNone, kOverview, kKeys };

// What the speaker points with over the audience's view.
enum class PointingTool { kNone, kLaser, kSpotlight, kMagnifier, kPen };

// Presenting mode's pointing tools: the one that is on, and where the
// speaker points (in the audience view's pels, lower-left origin).
struct PointingState {
  PointingTool tool = PointingTool::kNone;
  bool pointing = false;  // the mouse is over a view and has moved lately
  POINTL point{0, 0};
  ULONG lastMove = 0;           // WinGetCurrentTime of the last motion that pointed
  LONG spotlightRadius = 125;   // the bright circle's, in thousandths of the view's height
  ULONG magnifierFactor = 512;  // the lens's enlargement, in 256ths
};

// What presenting mode shows the speaker beyond the sheets.
struct SpeakerViews {
  std::string typedDigits;  // a sheet number being typed
  std::string notice;       // for the console until the next key: "no sheet 99"
  SpeakerPicture picture = SpeakerPicture::kNone;
  LONG selected = 0;  // the overview's framed sheet, in file order from 0
  LONG firstRow = 0;  // the overview's row at the top
  // The presenting view's own picture, for the key table without a console;
  // for the overview only its preview, through which the paints draw the
  // sheets' pictures.
  ConsoleSurface viewSurface;
  // viewSurface holds the key table as it is now (a paint only copies it
  // out), or the overview's paints have begun on the view.
  bool viewSurfaceShows = false;
  // The surface whose presentation space last had the overview drawn whole,
  // and the row at its top then; 0 for none.
  HPS overviewDrawnOn = 0;
  LONG overviewDrawnRow = 0;
};

// The talk's end, for the console's countdown: a length counted from the
// talk clock, or a time of day; neither for no countdown.
struct TalkEnd {
  std::optional<std::uint32_t> durationSeconds;
  std::optional<TimeOfDay> timeOfDay;
};

struct TalkClock {
  bool started = false;    // the talk clock has started
  bool running = false;    // and is not paused
  ULONG runningSince = 0;  // WinGetCurrentTime when it last started running
  ULONG runBefore = 0;     // milliseconds it ran before that
  TalkEnd end;             // for the countdown
  // When the reset key came once: the same key again within
  // kTalkClockResetWindow resets the clock.
  std::optional<ULONG> resetAskedAt;
};

// How long the reset key waits for its second press, in milliseconds.
inline constexpr ULONG kTalkClockResetWindow = 2000;

// The minute each of the console's clocks was last told to a screen
// reader in; none before the first telling.
struct ToldMinutes {
  std::optional<std::int64_t> timeOfDay;
  std::optional<std::int64_t> talkClock;
  std::optional<std::int64_t> timeLeft;
  bool talkClockRunning = false;
};

// The presenter console's window and its talk clock.
struct ConsoleRecord {
  HWND mainClient = 0;
  HWND frame = 0;
  HWND client = 0;
  LONG audienceScreen = 0;  // as the command line asked
  ConsoleSurface surface;
  TalkClock clock;  // goes on while the console is closed and opened again
  ToldMinutes told;
};

// The pen's ink: each sheet number's strokes, and the pen as it is now.
struct InkState {
  SheetInk sheets;
  std::string path;          // --ink's file; empty for none
  InkFile file;              // open while the changes go to that file
  bool drawing = false;      // button 1 is down with the pen on: a stroke grows
  bool erasing = false;      // the pen takes strokes away instead
  LONG colour = CLR_RED;     // of the next stroke
  LONG radius = 1;           // of the next stroke
  bool paintPosted = false;  // kMsgPaintInk waits in the queue
  ULONG consoleShownAt = 0;  // WinGetCurrentTime the console last showed the ink
};

// A sheet one step from the current one drawn ahead into a bitmap of the
// canvas's size: a step to it swaps that bitmap into the canvas instead of
// drawing the sheet while the user waits. Forgotten at every read of a file.
// One such bitmap, for the next sheet (0.3 MiB): the sheet before is only
// made ready, as the window's peak memory stays within its bound.
struct SheetAhead {
  HBITMAP bitmap = NULLHANDLE;
  const Sheet* sheet = nullptr;  // drawn in the bitmap; none: nothing kept
};

struct ProgramState {
  HAB anchorBlock = NULLHANDLE;         // obtained by start-up
  HWND frameWindow = NULLHANDLE;        // set by start-up
  HPOINTER pointerHandle = NULLHANDLE;  // valid from the client's WM_CREATE to its WM_DESTROY
  Sheet* currentSheet = nullptr;        // none until a presentation with sheets is opened
  SheetAhead sheetsAhead[1];            // the next sheet, else the one before
  LoadSession load;
  PresentingState presenting;
  SpeakerViews speakerViews;
  PointingState pointing;
  InkState ink;
  ConsoleRecord console;
};

// The one instance. It is never destroyed by a static destructor: the
// bitmaps it holds belong to the layer's tables, which may go first at the
// end.
extern ProgramState& programState;

// Puts the shell's state back to its start: no window, no sheet, no load,
// not presenting, no console; what the state held is released.
void ResetProgramState();
