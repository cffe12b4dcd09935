// SPDX-License-Identifier: MIT
// Keys over a client arrive as posted WM_CHAR messages: flags, repeat count
// and scan code in mp1, character and virtual-key code in mp2; a press and
// a release each give one.
#include <QKeyEvent>

#include "tests/window/window_fixture.h"

namespace {

// Feeds made-up Qt key events to the client widget and compares the WM_CHAR messages that reach
// the window procedure with a table of expected codes. Each KeyCase holds both the Qt side of a
// key and the message fields it should give. The events only put messages in the queue, so the
// tests dispatch it before reading what was seen. A separate test checks which command-line
// arguments count as the window system's.
struct KeyCase {
  const char* name;
  int key;
  Qt::KeyboardModifiers modifiers;
  const char* text;
  USHORT flags;  // of the press; the release adds KC_KEYUP
  // 0 when the key gives no character; KC_CHAR is then absent from flags.
  USHORT character;
  USHORT vkey;
};

// clang-format off
const KeyCase kKeyCases[] = {
    {"letter", Qt::Key_N, Qt::NoModifier, "n", KC_CHAR, 'n', 0},
    {"capital", Qt::Key_N, Qt::ShiftModifier, "N", KC_CHAR | KC_SHIFT, 'N', 0},
    {"period", Qt::Key_Period, Qt::NoModifier, ".", KC_CHAR, '.', 0},
    {"space", Qt::Key_Space, Qt::NoModifier, " ", KC_CHAR | KC_VIRTUALKEY, ' ', VK_SPACE},
    {"return", Qt::Key_Return, Qt::NoModifier, "\r", KC_CHAR | KC_VIRTUALKEY, '\r', VK_NEWLINE},
    {"keypad enter", Qt::Key_Enter, Qt::KeypadModifier, "\r", KC_CHAR | KC_VIRTUALKEY, '\r',
     VK_ENTER},
    {"escape", Qt::Key_Escape, Qt::NoModifier, "\x1b", KC_CHAR | KC_VIRTUALKEY, 0x1B, VK_ESC},
    {"backspace", Qt::Key_Backspace, Qt::NoModifier, "\b", KC_CHAR | KC_VIRTUALKEY, 8,
     VK_BACKSPACE},
    {"right", Qt::Key_Right, Qt::NoModifier, "", KC_VIRTUALKEY, 0, VK_RIGHT},
    {"page down", Qt::Key_PageDown, Qt::NoModifier, "", KC_VIRTUALKEY, 0, VK_PAGEDOWN},
    {"home", Qt::Key_Home, Qt::NoModifier, "", KC_VIRTUALKEY, 0, VK_HOME},
    {"F5", Qt::Key_F5, Qt::NoModifier, "", KC_VIRTUALKEY, 0, VK_F5},
    {"shift F5", Qt::Key_F5, Qt::ShiftModifier, "", KC_VIRTUALKEY | KC_SHIFT, 0, VK_F5},
    {"F24", Qt::Key_F24, Qt::NoModifier, "", KC_VIRTUALKEY, 0, VK_F24},
    {"ctrl alt letter", Qt::Key_B, Qt::ControlModifier | Qt::AltModifier, "",
     KC_CTRL | KC_ALT, 0, 0},
    // Characters of code page 850 beyond ASCII keep their byte there.
    {"e acute", Qt::Key_Eacute, Qt::NoModifier, "\xc3\xa9", KC_CHAR, 0x82, 0},
    // A character code page 850 lacks is no character.
    {"euro", Qt::Key_unknown, Qt::NoModifier, "\xe2\x82\xac", 0, 0, 0},
};
// clang-format on

class KeysTest : public WindowTest {};

TEST_F(KeysTest, EachKeyPostsAPressAndAReleaseWithItsCodes) {
  CreateWindow();
  QWidget* widget = ClientWidgetForTesting(client_);
  ASSERT_NE(widget, nullptr);
  for (const KeyCase& c : kKeyCases) {
    SCOPED_TRACE(c.name);
    // Each case must count only its own two messages, not those of the key before.
    SeenMessages().clear();
    // Decoding comes first: the two bytes of e acute become one character, which is then expected
    // as the single byte 0x82.
    const QString text = QString::fromUtf8(c.text);
    QKeyEvent press(QEvent::KeyPress, c.key, c.modifiers, text);
    QKeyEvent release(QEvent::KeyRelease, c.key, c.modifiers, text);
    QCoreApplication::sendEvent(widget, &press);
    QCoreApplication::sendEvent(widget, &release);
    // Posted, not sent: nothing has arrived before the queue is dispatched.
    EXPECT_TRUE(SeenOf(WM_CHAR).empty());
    ProcessQueueForTesting();
    const std::vector<SeenMessage> seen = SeenOf(WM_CHAR);
    // Stops the test here, as the loop below indexes both messages.
    ASSERT_EQ(seen.size(), 2u);
    for (std::size_t i = 0; i < 2; ++i) {
      // The scan code flag is masked out, so a message may carry it or not; the other flags must
      // match exactly.
      const USHORT flags = SHORT1FROMMP(seen[i].mp1) & ~KC_SCANCODE;
      EXPECT_EQ(seen[i].hwnd, client_);
      // The press comes first and the release second. For shift F5 the release must have
      // KC_VIRTUALKEY, KC_SHIFT and KC_KEYUP.
      EXPECT_EQ(flags, c.flags | (i == 1 ? KC_KEYUP : 0)) << std::hex << flags;
      EXPECT_EQ(CHAR3FROMMP(seen[i].mp1), 1) << "repeat count";
      EXPECT_EQ(SHORT1FROMMP(seen[i].mp2), c.character);
      EXPECT_EQ(SHORT2FROMMP(seen[i].mp2), c.vkey);
    }
  }
}

TEST_F(KeysTest, AnAutomaticRepeatIsAPressThatWasDownBefore) {
  CreateWindow();
  QWidget* widget = ClientWidgetForTesting(client_);
  ASSERT_NE(widget, nullptr);
  SeenMessages().clear();
  // The last argument marks the event as an automatic repeat.
  QKeyEvent repeat(QEvent::KeyPress, Qt::Key_Right, Qt::NoModifier, QString(), true);
  QCoreApplication::sendEvent(widget, &repeat);
  ProcessQueueForTesting();
  const std::vector<SeenMessage> seen = SeenOf(WM_CHAR);
  ASSERT_EQ(seen.size(), 1u);
  // Masking with both flags and expecting one checks two things: KC_PREVDOWN is set and KC_KEYUP
  // is not. A first press, compared in full above, must lack KC_PREVDOWN.
  EXPECT_EQ(SHORT1FROMMP(seen[0].mp1) & (KC_PREVDOWN | KC_KEYUP), KC_PREVDOWN);
  EXPECT_EQ(SHORT2FROMMP(seen[0].mp2), VK_RIGHT);
}

// Qt options are the window system's; anything else is the program's.
TEST(WinQuerySystemOption, TellsTheWindowSystemsOptionsAndTheirValues) {
  struct Case {
    const char* argument;
    LONG taken;
  };
  const Case cases[] = {
      {"-platform", 2}, {"--platform", 2}, {"-display", 2},   {"-style=fusion", 1},
      {"-reverse", 1},  {"--reverse", 1},  {"-reverse=1", 0}, {"-p", 0},
      {"--present", 0}, {"platform", 0},   {"-platformx", 0}, {"", 0},
  };
  for (const Case& c : cases) EXPECT_EQ(WinQuerySystemOption(c.argument), c.taken) << c.argument;
  EXPECT_EQ(WinQuerySystemOption(nullptr), 0);
}

}  // namespace
