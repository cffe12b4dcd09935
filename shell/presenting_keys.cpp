// SPDX-License-Identifier: MIT
// The keys of presenting mode: one table binds each key to its action, as
// clickers and presenters expect, for the sheets and for the overview. Keys
// not in the table (F5 and Shift+F5, which some clickers' start button
// sends) change nothing. While the key table shows, any key closes it.
#include <algorithm>
#include <string_view>

#include "console/console.h"
#include "presentation/model.h"
#include "shell/console_window.h"
#include "shell/ink.h"
#include "shell/load.h"
#include "shell/navigation.h"
#include "shell/pointing.h"
#include "shell/presenting.h"
#include "shell/readout.h"
#include "shell/speaker_views.h"
#include "shell/tavolux.h"

namespace {

// A sheet number has at most five digits (the numbers run to 32767).
constexpr std::size_t kMostDigits = 5;

void StepForward(HWND client, USHORT) { StepAlong(client, &Sheet::forward); }
void StepBack(HWND client, USHORT) { StepAlong(client, &Sheet::back); }
void Home(HWND client, USHORT) { ShowFirstSheetOfFile(client); }

void LastSheet(HWND client, USHORT) {
  if (presentation.lastSheet != nullptr) JumpTo(client, presentation.lastSheet);
}

// The screen blanked in black or white, and back: the key of the colour
// shown ends the blanking, the other one changes the colour.
void BlankIn(HWND client, bool white) {
  PresentingState& state = programState.presenting;
  const bool back = state.blanked && state.white == white;
  state.blanked = !back;
  state.white = white && !back;
  TellShownSheet(client);
  WinInvalidateRect(client, nullptr, FALSE);
  RefreshConsole();
}

void Blank(HWND client, USHORT) { BlankIn(client, false); }
void WhiteScreen(HWND client, USHORT) { BlankIn(client, true); }

void Reload(HWND client, USHORT) { ReadAgain(client); }
void Open(HWND client, USHORT) { OpenCommand(client); }
void Quit(HWND client, USHORT) { EndProgram(client); }
// The console's talk clock; without a console the key changes nothing.
void TalkClock(HWND, USHORT) { ToggleTalkClock(); }
void ResetClock(HWND, USHORT) { AskToResetTalkClock(); }
// The console back when it was closed, and in front.
void Console(HWND client, USHORT) { ShowConsole(client); }
// The audience's view and the console change screens.
void Exchange(HWND, USHORT) { SwapScreens(); }
// The focus on the console's notes, for a screen reader to read them.
void Notes(HWND, USHORT) { FocusConsoleNotes(); }

void LaserPointer(HWND client, USHORT) { ToggleTool(client, PointingTool::kLaser); }
void Spotlight(HWND client, USHORT) { ToggleTool(client, PointingTool::kSpotlight); }
void Magnifier(HWND client, USHORT) { ToggleTool(client, PointingTool::kMagnifier); }
void Pen(HWND client, USHORT) { TogglePen(client); }
void Eraser(HWND client, USHORT) { ToggleEraser(client); }
void ClearInk(HWND client, USHORT) { ClearSheetInk(client); }
void PenColour(HWND client, USHORT) { NextPenColour(client); }
void PenWidth(HWND client, USHORT character) { ChangePenWidth(client, character == '-' ? -1 : 1); }

// A sheet number, typed digit by digit, then Return.
void TypeDigit(HWND client, USHORT character) {
  if (programState.speakerViews.typedDigits.size() >= kMostDigits) return;
  programState.speakerViews.typedDigits += static_cast<char>(character);
  ShowSpeakerViews(client);
}

void ClearDigits(HWND client) {
  if (programState.speakerViews.typedDigits.empty()) return;
  programState.speakerViews.typedDigits.clear();
  ShowSpeakerViews(client);
}

// Return: the first sheet of the typed number (nothing when there is none),
// else the next sheet.
void ReturnKey(HWND client, USHORT character) {
  if (programState.speakerViews.typedDigits.empty()) return StepForward(client, character);
  const int number = std::stoi(programState.speakerViews.typedDigits);
  ClearDigits(client);
  Sheet* const sheet = number > INT16_MAX
                           ? nullptr
                           : FirstSheetWithNumber(presentation, static_cast<std::int16_t>(number));
  if (sheet != nullptr) return JumpTo(client, sheet);
  // Only the speaker learns of it; the audience's view stays as it is.
  programState.speakerViews.notice = NoSuchSheetText(number);
  RefreshConsole();
}

// Backspace: takes back the last digit typed, else the sheet before.
void BackspaceKey(HWND client, USHORT character) {
  if (programState.speakerViews.typedDigits.empty()) return StepBack(client, character);
  programState.speakerViews.typedDigits.pop_back();
  ShowSpeakerViews(client);
}

// Escape: forgets the typed digits, else ends the program.
void EscapeKey(HWND client, USHORT) {
  if (!programState.speakerViews.typedDigits.empty()) return ClearDigits(client);
  EndProgram(client);
}

void ShowKeys(HWND client, USHORT) {
  programState.speakerViews.picture = SpeakerPicture::kKeys;
  ShowSpeakerViews(client);
}

void OpenOverview(HWND client, USHORT) {
  if (presentation.sheets == nullptr) return;
  programState.speakerViews.picture = SpeakerPicture::kOverview;
  programState.speakerViews.selected = IndexOfSheet(programState.currentSheet);
  ShowSpeakerViews(client);
}

void CloseOverview(HWND client, USHORT) {
  programState.speakerViews.picture = SpeakerPicture::kNone;
  ShowSpeakerViews(client);
}

// The overview's frame moves by a number of sheets, within the file.
void MoveFrame(HWND client, LONG by) {
  const LONG last = std::max<LONG>(0, SheetCount() - 1);
  const LONG before = programState.speakerViews.selected;
  programState.speakerViews.selected = std::clamp<LONG>(before + by, 0, last);
  ShowOverviewFrameMoved(client, before);
}

// Rows of the overview on the view it is drawn on.
OverviewLayout ShownOverviewLayout(HWND client) {
  SWP size{};
  WinQueryWindowPos(ConsoleOpen() ? ConsoleClient() : client, &size);
  const SIZEL page =
      ShownPageSize(presentation.width, presentation.height, programState.presenting.sheetShown);
  return LayOutOverview(size.cx, size.cy, page);
}

void FrameRight(HWND client, USHORT) { MoveFrame(client, 1); }
void FrameLeft(HWND client, USHORT) { MoveFrame(client, -1); }
void FrameDown(HWND client, USHORT) { MoveFrame(client, ShownOverviewLayout(client).columns); }
void FrameUp(HWND client, USHORT) { MoveFrame(client, -ShownOverviewLayout(client).columns); }
void FramePageDown(HWND client, USHORT) {
  const OverviewLayout layout = ShownOverviewLayout(client);
  MoveFrame(client, layout.columns * layout.rows);
}
void FramePageUp(HWND client, USHORT) {
  const OverviewLayout layout = ShownOverviewLayout(client);
  MoveFrame(client, -layout.columns * layout.rows);
}
void FrameFirst(HWND client, USHORT) { MoveFrame(client, -programState.speakerViews.selected); }
void FrameLast(HWND client, USHORT) { MoveFrame(client, SheetCount()); }

// Return in the overview: the framed sheet is shown and the overview closes.
void ChooseFramed(HWND client, USHORT) {
  Sheet* const sheet = SheetAtIndex(programState.speakerViews.selected);
  programState.speakerViews.picture = SpeakerPicture::kNone;
  if (sheet != nullptr) JumpTo(client, sheet);
  ShowSpeakerViews(client);
}

enum class KeyMode { kSheets, kOverview };
enum class KeyKind { kVirtual, kCharacter, kDigit };

struct KeyBinding {
  KeyMode mode;
  KeyKind kind;
  USHORT code;       // virtual-key code or character (none for a digit)
  const char* name;  // as --help names the key
  KeyAction action;
  bool keepsDigits = false;  // a key that works on the typed digits
  // A key that acts once as it goes down, not again as it repeats while
  // held: a window or a state it turns on and off would flicker.
  bool once = false;
};

constexpr KeyMode S = KeyMode::kSheets;
constexpr KeyMode V = KeyMode::kOverview;

// Letters come in both cases, so Caps Lock and Shift change nothing. Any
// other key of the sheets forgets digits typed before it.
constexpr KeyBinding kKeyBindings[] = {
    {S, KeyKind::kVirtual, VK_RIGHT, "Right", StepForward},
    {S, KeyKind::kVirtual, VK_DOWN, "Down", StepForward},
    {S, KeyKind::kVirtual, VK_PAGEDOWN, "Page Down", StepForward},
    {S, KeyKind::kVirtual, VK_SPACE, "Space", StepForward},
    {S, KeyKind::kCharacter, 'N', "N", StepForward},
    {S, KeyKind::kCharacter, 'n', "N", StepForward},
    {S, KeyKind::kVirtual, VK_LEFT, "Left", StepBack},
    {S, KeyKind::kVirtual, VK_UP, "Up", StepBack},
    {S, KeyKind::kVirtual, VK_PAGEUP, "Page Up", StepBack},
    {S, KeyKind::kCharacter, 'P', "P", StepBack},
    {S, KeyKind::kCharacter, 'p', "P", StepBack},
    {S, KeyKind::kVirtual, VK_HOME, "Home", Home},
    {S, KeyKind::kVirtual, VK_END, "End", LastSheet},
    {S, KeyKind::kDigit, 0, "0 to 9", TypeDigit, true},
    {S, KeyKind::kVirtual, VK_NEWLINE, "Return", ReturnKey, true},
    {S, KeyKind::kVirtual, VK_ENTER, "Enter", ReturnKey, true},
    {S, KeyKind::kVirtual, VK_BACKSPACE, "Backspace", BackspaceKey, true},
    {S, KeyKind::kVirtual, VK_TAB, "Tab", OpenOverview},
    {S, KeyKind::kCharacter, '?', "?", ShowKeys},
    {S, KeyKind::kVirtual, VK_F1, "F1", ShowKeys},
    {S, KeyKind::kCharacter, 'B', "B", Blank, false, true},
    {S, KeyKind::kCharacter, 'b', "B", Blank, false, true},
    {S, KeyKind::kCharacter, '.', ". (period)", Blank, false, true},
    {S, KeyKind::kCharacter, 'W', "W", WhiteScreen, false, true},
    {S, KeyKind::kCharacter, 'w', "W", WhiteScreen, false, true},
    {S, KeyKind::kCharacter, ',', ", (comma)", WhiteScreen, false, true},
    {S, KeyKind::kCharacter, 'R', "R", Reload},
    {S, KeyKind::kCharacter, 'r', "R", Reload},
    {S, KeyKind::kCharacter, 'O', "O", Open},
    {S, KeyKind::kCharacter, 'o', "O", Open},
    {S, KeyKind::kVirtual, VK_ESC, "Escape", EscapeKey, true},
    {S, KeyKind::kCharacter, 'Q', "Q", Quit},
    {S, KeyKind::kCharacter, 'q', "Q", Quit},
    {S, KeyKind::kCharacter, 'T', "T", TalkClock, false, true},
    {S, KeyKind::kCharacter, 't', "T", TalkClock, false, true},
    {S, KeyKind::kCharacter, 'L', "L", LaserPointer, false, true},
    {S, KeyKind::kCharacter, 'l', "L", LaserPointer, false, true},
    {S, KeyKind::kCharacter, 'H', "H", Spotlight, false, true},
    {S, KeyKind::kCharacter, 'h', "H", Spotlight, false, true},
    {S, KeyKind::kCharacter, 'M', "M", Magnifier, false, true},
    {S, KeyKind::kCharacter, 'm', "M", Magnifier, false, true},
    {S, KeyKind::kCharacter, 'D', "D", Pen, false, true},
    {S, KeyKind::kCharacter, 'd', "D", Pen, false, true},
    {S, KeyKind::kCharacter, 'E', "E", Eraser, false, true},
    {S, KeyKind::kCharacter, 'e', "E", Eraser, false, true},
    {S, KeyKind::kVirtual, VK_DELETE, "Delete", ClearInk},
    {S, KeyKind::kCharacter, 'I', "I", PenColour},
    {S, KeyKind::kCharacter, 'i', "I", PenColour},
    {S, KeyKind::kCharacter, '+', "+", PenWidth},
    {S, KeyKind::kCharacter, '-', "-", PenWidth},
    {S, KeyKind::kCharacter, 'Z', "Z", ResetClock, false, true},
    {S, KeyKind::kCharacter, 'z', "Z", ResetClock, false, true},
    {S, KeyKind::kCharacter, 'C', "C", Console, false, true},
    {S, KeyKind::kCharacter, 'c', "C", Console, false, true},
    {S, KeyKind::kCharacter, 'X', "X", Exchange, false, true},
    {S, KeyKind::kCharacter, 'x', "X", Exchange, false, true},
    {S, KeyKind::kCharacter, 'A', "A", Notes},
    {S, KeyKind::kCharacter, 'a', "A", Notes},
    {V, KeyKind::kVirtual, VK_RIGHT, "Right", FrameRight},
    {V, KeyKind::kVirtual, VK_LEFT, "Left", FrameLeft},
    {V, KeyKind::kVirtual, VK_DOWN, "Down", FrameDown},
    {V, KeyKind::kVirtual, VK_UP, "Up", FrameUp},
    {V, KeyKind::kVirtual, VK_PAGEDOWN, "Page Down", FramePageDown},
    {V, KeyKind::kVirtual, VK_PAGEUP, "Page Up", FramePageUp},
    {V, KeyKind::kVirtual, VK_HOME, "Home", FrameFirst},
    {V, KeyKind::kVirtual, VK_END, "End", FrameLast},
    {V, KeyKind::kVirtual, VK_NEWLINE, "Return", ChooseFramed},
    {V, KeyKind::kVirtual, VK_ENTER, "Enter", ChooseFramed},
    {V, KeyKind::kVirtual, VK_TAB, "Tab", CloseOverview},
    {V, KeyKind::kVirtual, VK_ESC, "Escape", CloseOverview},
};

struct ActionText {
  KeyAction action;
  const char* text;
};

constexpr ActionText kActionTexts[] = {
    {StepForward, "the next sheet (as mouse button 1)"},
    {StepBack, "the one before (as mouse button 2)"},
    {Home, "the first sheet of the file"},
    {LastSheet, "the last sheet of the file"},
    {TypeDigit, "type a sheet number (seen on the console)"},
    {ReturnKey, "the typed sheet number, else the next"},
    {BackspaceKey, "take back a typed digit, else step back"},
    {OpenOverview, "the overview of every sheet"},
    {ShowKeys, "this table of keys, until the next key"},
    {Blank, "black screen, and back"},
    {WhiteScreen, "white screen, and back"},
    {Reload, "read the file again, same sheet"},
    {Open, "open a file (Presentation > Open)"},
    {EscapeKey, "forget typed digits, else end the program"},
    {Quit, "end the program"},
    {TalkClock, "start or pause the console's clock"},
    {LaserPointer, "laser pointer: a red dot at the mouse"},
    {Spotlight, "spotlight at the mouse (wheel: its size)"},
    {Magnifier, "magnifier at the mouse (wheel: 1.5x-4x)"},
    {Pen, "pen: button 1 draws on the sheet"},
    {Eraser, "pen's eraser: button 1 takes strokes away"},
    {ClearInk, "clear the sheet's ink"},
    {PenColour, "the pen's next colour (red, yellow, ...)"},
    {PenWidth, "the pen wider, thinner"},
    {ResetClock, "twice in 2 s: the talk clock from zero"},
    {Console, "the console back, or in front"},
    {Exchange, "swap the audience's and console's screens"},
    {Notes, "the focus to the console's notes"},
    {FrameRight, "the frame to the next sheet"},
    {FrameLeft, "the frame to the one before"},
    {FrameDown, "the frame a row down"},
    {FrameUp, "the frame a row up"},
    {FramePageDown, "the frame a screenful on"},
    {FramePageUp, "the frame a screenful back"},
    {FrameFirst, "the frame to the first sheet"},
    {FrameLast, "the frame to the last sheet"},
    {ChooseFramed, "show the framed sheet (or click a sheet)"},
    {CloseOverview, "close the overview, the sheet stays"},
};

bool Matches(const KeyBinding& binding, USHORT flags, USHORT character, USHORT vkey) {
  switch (binding.kind) {
    case KeyKind::kVirtual: return (flags & KC_VIRTUALKEY) && vkey == binding.code;
    case KeyKind::kCharacter: return (flags & KC_CHAR) && character == binding.code;
    case KeyKind::kDigit: return (flags & KC_CHAR) && character >= '0' && character <= '9';
  }
  return false;
}

}  // namespace

MRESULT OnPresentingChar(HWND client, MPARAM mp1, MPARAM mp2) {
  const USHORT flags = SHORT1FROMMP(mp1);
  // A key acts as it goes down; with Ctrl or Alt it is no presenter's key.
  if (flags & (KC_KEYUP | KC_CTRL | KC_ALT)) return 0;
  // The speaker's notice shows until the next key, which then acts as ever.
  if (!programState.speakerViews.notice.empty()) {
    programState.speakerViews.notice.clear();
    RefreshConsole();
  }
  // The key table shows until the next key, which does nothing else.
  if (programState.speakerViews.picture == SpeakerPicture::kKeys) {
    programState.speakerViews.picture = SpeakerPicture::kNone;
    ShowSpeakerViews(client);
    return 0;
  }
  const KeyMode mode = programState.speakerViews.picture == SpeakerPicture::kOverview
                           ? KeyMode::kOverview
                           : KeyMode::kSheets;
  const USHORT character = SHORT1FROMMP(mp2);
  const USHORT vkey = SHORT2FROMMP(mp2);
  for (const KeyBinding& binding : kKeyBindings) {
    if (binding.mode != mode || !Matches(binding, flags, character, vkey)) continue;
    if (binding.once && (flags & KC_PREVDOWN)) return 0;
    if (!binding.keepsDigits) ClearDigits(client);
    binding.action(client, (flags & KC_CHAR) ? character : 0);
    return 0;
  }
  return 0;
}

namespace {

// The mode an action is bound in.
KeyMode ModeOf(KeyAction action) {
  for (const KeyBinding& binding : kKeyBindings)
    if (binding.action == action) return binding.mode;
  return KeyMode::kSheets;
}

constexpr const char* kOverviewHeading = "In the overview (Tab):";

}  // namespace

std::vector<KeyHelpRow> PresentingKeyRows() {
  std::vector<KeyHelpRow> rows;
  KeyMode mode = KeyMode::kSheets;
  for (const ActionText& entry : kActionTexts) {
    if (ModeOf(entry.action) != mode) {
      mode = ModeOf(entry.action);
      rows.push_back({"", kOverviewHeading});
    }
    std::string keys;
    std::string_view last;
    for (const KeyBinding& binding : kKeyBindings) {
      if (binding.action != entry.action || binding.name == last) continue;
      if (!keys.empty()) keys += ", ";
      keys += binding.name;
      last = binding.name;
    }
    rows.push_back({keys, entry.text});
  }
  return rows;
}

std::string PresentingKeysHelp() {
  std::string help;
  for (KeyHelpRow& row : PresentingKeyRows()) {
    if (row.keys.empty()) {
      help += row.does + std::string("\n");
      continue;
    }
    row.keys.resize(std::max<std::size_t>(row.keys.size() + 2, 36), ' ');
    help += "  " + row.keys + row.does + "\n";
  }
  return help;
}
