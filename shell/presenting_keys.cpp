// The keys of presenting mode: one table binds each key to its action, as
// clickers and presenters expect. Keys not in the table (F5 and Shift+F5,
// which some clickers' start button sends) change nothing.
#include <algorithm>
#include <string_view>

#include "presentation/model.h"
#include "shell/console_window.h"
#include "shell/load.h"
#include "shell/navigation.h"
#include "shell/presenting.h"
#include "shell/tavolux.h"

namespace {

void StepForward(HWND client) { StepAlong(client, &Sheet::forward); }
void StepBack(HWND client) { StepAlong(client, &Sheet::back); }
void Home(HWND client) { ShowFirstSheetOfFile(client); }

void Blank(HWND client) {
  presentingState.blanked = !presentingState.blanked;
  WinInvalidateRect(client, nullptr, FALSE);
  RefreshConsole();
}

void Open(HWND client) { OpenCommand(client); }
void End(HWND client) { WinPostMsg(client, WM_QUIT, 0, 0); }
// The console's talk clock; without a console the key changes nothing.
void TalkClock(HWND) { ToggleTalkClock(); }
// The console back when it was closed, and in front.
void Console(HWND client) { ShowConsole(client); }

enum class KeyKind { kVirtual, kCharacter };

struct KeyBinding {
  KeyKind kind;
  USHORT code;       // virtual-key code or character
  const char* name;  // as --help names the key
  KeyAction action;
};

// Letters come in both cases, so Caps Lock and Shift change nothing.
constexpr KeyBinding kKeyBindings[] = {
    {KeyKind::kVirtual, VK_RIGHT, "Right", StepForward},
    {KeyKind::kVirtual, VK_DOWN, "Down", StepForward},
    {KeyKind::kVirtual, VK_PAGEDOWN, "Page Down", StepForward},
    {KeyKind::kVirtual, VK_SPACE, "Space", StepForward},
    {KeyKind::kVirtual, VK_NEWLINE, "Return", StepForward},
    {KeyKind::kCharacter, 'N', "N", StepForward},
    {KeyKind::kCharacter, 'n', "N", StepForward},
    {KeyKind::kVirtual, VK_LEFT, "Left", StepBack},
    {KeyKind::kVirtual, VK_UP, "Up", StepBack},
    {KeyKind::kVirtual, VK_PAGEUP, "Page Up", StepBack},
    {KeyKind::kVirtual, VK_BACKSPACE, "Backspace", StepBack},
    {KeyKind::kCharacter, 'P', "P", StepBack},
    {KeyKind::kCharacter, 'p', "P", StepBack},
    {KeyKind::kVirtual, VK_HOME, "Home", Home},
    {KeyKind::kCharacter, 'B', "B", Blank},
    {KeyKind::kCharacter, 'b', "B", Blank},
    {KeyKind::kCharacter, '.', ". (period)", Blank},
    {KeyKind::kCharacter, 'R', "R", ReadAgain},
    {KeyKind::kCharacter, 'r', "R", ReadAgain},
    {KeyKind::kCharacter, 'O', "O", Open},
    {KeyKind::kCharacter, 'o', "O", Open},
    {KeyKind::kVirtual, VK_ESC, "Escape", End},
    {KeyKind::kCharacter, 'Q', "Q", End},
    {KeyKind::kCharacter, 'q', "Q", End},
    {KeyKind::kCharacter, 'T', "T", TalkClock},
    {KeyKind::kCharacter, 't', "T", TalkClock},
    {KeyKind::kCharacter, 'C', "C", Console},
    {KeyKind::kCharacter, 'c', "C", Console},
};

struct ActionText {
  KeyAction action;
  const char* text;
};

constexpr ActionText kActionTexts[] = {
    {StepForward, "the next sheet (as mouse button 1)"},
    {StepBack, "the one before (as mouse button 2)"},
    {Home, "the first sheet of the file"},
    {Blank, "black screen, and back"},
    {ReadAgain, "read the file again, same sheet"},
    {Open, "open a file (Presentation > Open)"},
    {End, "end the program"},
    {TalkClock, "start or pause the console's clock"},
    {Console, "the console back, or in front"},
};

bool Matches(const KeyBinding& binding, USHORT flags, USHORT character, USHORT vkey) {
  if (binding.kind == KeyKind::kVirtual) return (flags & KC_VIRTUALKEY) && vkey == binding.code;
  return (flags & KC_CHAR) && character == binding.code;
}

}  // namespace

MRESULT OnPresentingChar(HWND client, MPARAM mp1, MPARAM mp2) {
  const USHORT flags = SHORT1FROMMP(mp1);
  // A key acts as it goes down; with Ctrl or Alt it is no presenter's key.
  if (flags & (KC_KEYUP | KC_CTRL | KC_ALT)) return 0;
  const USHORT character = SHORT1FROMMP(mp2);
  const USHORT vkey = SHORT2FROMMP(mp2);
  for (const KeyBinding& binding : kKeyBindings) {
    if (!Matches(binding, flags, character, vkey)) continue;
    binding.action(client);
    return 0;
  }
  return 0;
}

std::string PresentingKeysHelp() {
  std::string help;
  for (const ActionText& entry : kActionTexts) {
    std::string keys;
    std::string_view last;
    for (const KeyBinding& binding : kKeyBindings) {
      if (binding.action != entry.action || binding.name == last) continue;
      if (!keys.empty()) keys += ", ";
      keys += binding.name;
      last = binding.name;
    }
    keys.resize(std::max<std::size_t>(keys.size() + 2, 42), ' ');
    help += "  " + keys + entry.text + "\n";
  }
  return help;
}
