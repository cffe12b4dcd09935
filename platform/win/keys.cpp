// SPDX-License-Identifier: MIT
// Keys of the client as WM_CHAR messages: the flags, repeat count and scan
// code in mp1, the character (code page 850) and the virtual-key code in
// mp2. A press and a release each post one message; an automatic repeat is
// a press with KC_PREVDOWN.
#include <QKeyEvent>

#include <array>

#include "platform/helpers/codepage.h"
#include "platform/win/layer.h"
#include "platform/win/widgets.h"

namespace pm::win {

namespace {

struct VirtualKey {
  int qtKey;
  USHORT vkey;
};

constexpr std::array<VirtualKey, 27> kVirtualKeys{{
    {Qt::Key_Backspace, VK_BACKSPACE},
    {Qt::Key_Tab, VK_TAB},
    {Qt::Key_Backtab, VK_BACKTAB},
    {Qt::Key_Return, VK_NEWLINE},
    {Qt::Key_Shift, VK_SHIFT},
    {Qt::Key_Control, VK_CTRL},
    {Qt::Key_Alt, VK_ALT},
    {Qt::Key_AltGr, VK_ALTGRAF},
    {Qt::Key_Pause, VK_PAUSE},
    {Qt::Key_CapsLock, VK_CAPSLOCK},
    {Qt::Key_Escape, VK_ESC},
    {Qt::Key_Space, VK_SPACE},
    {Qt::Key_PageUp, VK_PAGEUP},
    {Qt::Key_PageDown, VK_PAGEDOWN},
    {Qt::Key_End, VK_END},
    {Qt::Key_Home, VK_HOME},
    {Qt::Key_Left, VK_LEFT},
    {Qt::Key_Up, VK_UP},
    {Qt::Key_Right, VK_RIGHT},
    {Qt::Key_Down, VK_DOWN},
    {Qt::Key_Print, VK_PRINTSCRN},
    {Qt::Key_Insert, VK_INSERT},
    {Qt::Key_Delete, VK_DELETE},
    {Qt::Key_ScrollLock, VK_SCRLLOCK},
    {Qt::Key_NumLock, VK_NUMLOCK},
    {Qt::Key_Enter, VK_ENTER},
    {Qt::Key_SysReq, VK_SYSRQ},
}};

// The virtual-key code of a Qt key; 0 for a key that has none.
USHORT VirtualKeyOf(int qtKey) {
  if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F24)
    return static_cast<USHORT>(VK_F1 + (qtKey - Qt::Key_F1));
  for (const VirtualKey& entry : kVirtualKeys)
    if (entry.qtKey == qtKey) return entry.vkey;
  return 0;
}

// The character a key gives, in code page 850; -1 for none.
int CharacterOf(const QKeyEvent& event) {
  const QString text = event.text();
  if (text.size() != 1) return -1;
  return UnicodeToCp850(text.at(0).unicode());
}

struct ModifierFlag {
  Qt::KeyboardModifier modifier;
  USHORT flag;
};
constexpr std::array<ModifierFlag, 3> kModifierFlags{{
    {Qt::ShiftModifier, KC_SHIFT},
    {Qt::ControlModifier, KC_CTRL},
    {Qt::AltModifier, KC_ALT},
}};

void PostChar(HWND client, const QKeyEvent& event, bool up) {
  USHORT flags = up ? KC_KEYUP : 0;
  if (event.isAutoRepeat() && !up) flags |= KC_PREVDOWN;
  for (const ModifierFlag& entry : kModifierFlags)
    if (event.modifiers() & entry.modifier) flags |= entry.flag;
  const USHORT vkey = VirtualKeyOf(event.key());
  if (vkey != 0) flags |= KC_VIRTUALKEY;
  const int character = CharacterOf(event);
  if (character >= 0) flags |= KC_CHAR;
  const UCHAR scanCode = static_cast<UCHAR>(event.nativeScanCode() & 0xFF);
  if (scanCode != 0) flags |= KC_SCANCODE;
  const USHORT repeat = 1;
  const MPARAM mp1 = MPFROM2SHORT(flags, static_cast<USHORT>(repeat | scanCode << 8));
  const MPARAM mp2 = MPFROM2SHORT(static_cast<USHORT>(character >= 0 ? character : 0), vkey);
  WinPostMsg(client, WM_CHAR, mp1, mp2);
}

}  // namespace

void ClientWidget::keyPressEvent(QKeyEvent* event) {
  PostChar(client_, *event, false);
  event->ignore();
}

void ClientWidget::keyReleaseEvent(QKeyEvent* event) {
  PostChar(client_, *event, true);
  event->ignore();
}

}  // namespace pm::win
