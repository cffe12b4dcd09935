// SPDX-License-Identifier: MIT
#include "window_fixture.h"

#include <optional>

namespace {

// Supplies the message log, resources and window lifetime shared by the window tests. SetUp
// empties the log, starts the layer and registers TestWindowProc; CreateWindow then makes a frame
// whose client messages pass through that procedure into the log. The log and this hook are
// process-wide state that outlives a single test, so SetUp resets both. Tests read the log back
// through SeenMessages or SeenOf.
MessageHook currentHook;

constexpr std::array<MenuItemTemplate, 4> kFileItems{{
    {10, MIS_TEXT, 0, "~Open...", {}},
    {11, MIS_TEXT, MIA_DISABLED, "~Close", {}},
    {-1, MIS_SEPARATOR, MIA_DISABLED, nullptr, {}},
    {12, MIS_TEXT, 0, "Save & ~go", {}},
}};
constexpr std::array<MenuItemTemplate, 2> kQuitItems{{
    {20, MIS_TEXT, 0, "Quit now", {}},
    {0, MIS_TEXT, 0, "~Resume", {}},
}};
// Each bar entry carries its submenu's items in the last field, so the item arrays come first;
// plain items leave that field empty.
constexpr std::array<MenuItemTemplate, 2> kBar{{
    {0, MIS_TEXT | MIS_SUBMENU, 0, "~File", kFileItems},
    {0, MIS_TEXT | MIS_SUBMENU, 0, "E~xit", kQuitItems},
}};
constexpr std::array<MenuTemplate, 1> kMenus{{{1, 437, kBar}}};

constexpr ULONG kTextStyle = SS_TEXT | DT_CENTER | DT_TOP | WS_VISIBLE;
constexpr std::array<DialogItemTemplate, 4> kControls{{
    {WC_STATIC, 0, 10, 50, 32, 32, SS_ICON | WS_VISIBLE, 0, "#1"},
    {WC_STATIC, -1, 40, 60, 160, 10, kTextStyle, 0, "Heading"},
    {WC_BUTTON, DID_OK, 84, 8, 32, 14, BS_PUSHBUTTON | BS_DEFAULT | WS_VISIBLE, 0, "OK"},
    {WC_BUTTON, 7, 150, 8, 40, 14, BS_PUSHBUTTON | WS_VISIBLE, 0, "~Other"},
}};
constexpr std::array<DialogTemplate, 1> kDialogs{
    {{2, 437, {WC_FRAME, 0, 10, 60, 240, 80, FS_DLGBORDER, 0, ""}, kControls}}};

// Turns the character picture into two bit masks. Every picture string needs 32 characters,
// because the column loop does not look for an earlier end.
PointerTemplate MakePicture(ULONG id, const char* type, USHORT hotX, USHORT hotY) {
  PointerTemplate picture{id, {type[0], type[1], '\0'}, hotX, hotY, {}, {}};
  for (int row = 0; row < 32; ++row) {
    std::uint32_t andRow = 0;
    std::uint32_t xorRow = 0;
    for (int column = 0; column < 32; ++column) {
      const char pel = kTestPicture[static_cast<std::size_t>(row)][column];
      // The leftmost pel takes the highest bit. Row 0, "#o.~" and then dots, gives andRow
      // 0x3FFFFFFF and xorRow 0x50000000.
      const std::uint32_t bit = 1u << (31 - column);
      if (pel == '.' || pel == '~') andRow |= bit;
      if (pel == 'o' || pel == '~') xorRow |= bit;
    }
    // The picture is written top row first but the masks hold the bottom row first, so row 0 lands
    // at index 31.
    picture.andMask[static_cast<std::size_t>(31 - row)] = andRow;
    picture.xorMask[static_cast<std::size_t>(31 - row)] = xorRow;
  }
  return picture;
}

}  // namespace

// Top-left: a black pel, a white one, a transparent one, an inverting one;
// the rest transparent with a black bottom-left corner pel.
const std::array<const char*, 32> kTestPicture{
    "#o.~............................", "oo..............................",
    "................................", "................................",
    "................................", "................................",
    "................................", "................................",
    "................................", "................................",
    "................................", "................................",
    "................................", "................................",
    "................................", "................................",
    "................................", "................................",
    "................................", "................................",
    "................................", "................................",
    "................................", "................................",
    "................................", "................................",
    "................................", "................................",
    "................................", "................................",
    "................................", "#..............................o",
};

const ResourceSet& TestResources() {
  // Built on the first call and kept until the process ends, so the returned reference stays valid
  // across tests.
  static const std::array<PointerTemplate, 1> icons{MakePicture(1, "IC", 16, 16)};
  static const std::array<PointerTemplate, 1> pointers{MakePicture(6, "PT", 2, 29)};
  static const ResourceSet set{kMenus, kDialogs, icons, pointers};
  return set;
}

std::vector<SeenMessage>& SeenMessages() {
  static std::vector<SeenMessage> seen;
  return seen;
}

// Returns copies, so clearing the log afterwards leaves the result intact.
std::vector<SeenMessage> SeenOf(ULONG msg) {
  std::vector<SeenMessage> result;
  for (const SeenMessage& m : SeenMessages())
    if (m.msg == msg) result.push_back(m);
  return result;
}

void SetMessageHook(MessageHook hook) { currentHook = std::move(hook); }

MRESULT TestWindowProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  // Recorded before the hook runs, so a message the hook answers itself is still in the log.
  SeenMessages().push_back({hwnd, msg, mp1, mp2});
  // An empty std::function throws when called, hence the test. The reply counts by its presence,
  // not its value: a hook returning 0 still keeps the message from WinDefWindowProc.
  if (currentHook)
    if (const std::optional<MRESULT> reply = currentHook(hwnd, msg, mp1, mp2)) return *reply;
  return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

void WindowTest::SetUp() {
  SeenMessages().clear();
  SetMessageHook(nullptr);
  hab_ = WinInitialize(0);
  ASSERT_NE(hab_, 0u);
  hmq_ = WinCreateMsgQueue(hab_, 0);
  ASSERT_NE(hmq_, 0u);
  module_ = ResourceModuleForTesting(TestResources());
  ASSERT_TRUE(WinRegisterClass(hab_, kTestClass, TestWindowProc, 0, 0));
}

void WindowTest::TearDown() {
  // Dropped before the window goes: destroying it can send messages, and a hook may refer to
  // locals of the test body, which has already returned.
  SetMessageHook(nullptr);
  WhenModalLoopStartsForTesting(nullptr);
  // Zero when no window was made, or when the test destroyed it and cleared the handle itself.
  if (frame_) WinDestroyWindow(frame_);
  WinDestroyMsgQueue(hmq_);
  WinTerminate(hab_);
}

HWND WindowTest::CreateWindow(ULONG flags, const char* title, ULONG style) {
  frame_ =
      WinCreateStdWindow(HWND_DESKTOP, style, &flags, kTestClass, title, 0, module_, 1, &client_);
  // Dispatches what creation left queued, so those messages are already in the log when the test
  // goes on. Only the latest frame is remembered for TearDown.
  ProcessQueueForTesting();
  return frame_;
}
