// SPDX-License-Identifier: MIT
// The program's resources as the window services see them: menu 1,
// dialog 2, icon 1 and pointer 6.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "resources/program_resources.h"
#include "resources/picture.h"

namespace {

// A pel of a picture as a character again: '.', '#', 'o' or '~'. x and y
// count from the lower-left pel.
char PelAt(const PointerTemplate& picture, int x, int y) {
  // Column 0 is the leftmost pel and sits in bit 31, so x 31 is bit 0. y picks the mask row as it
  // stands, because row 0 is already the bottom one. Both must stay within 0 to 31.
  const std::uint32_t bit = 1u << (31 - x);
  const bool andSet = picture.andMask[y] & bit;
  const bool xorSet = picture.xorMask[y] & bit;
  // The AND bit keeps what is on the screen and the XOR bit flips it: 1 and 0 leave it alone, 1
  // and 1 invert it, 0 and 1 give white, 0 and 0 give black.
  if (andSet) return xorSet ? '~' : '.';
  return xorSet ? 'o' : '#';
}

// PelAt gives exactly one of four characters, so the counts for the four kinds add up to 1024 for
// a picture.
int CountPels(const PointerTemplate& picture, char kind) {
  int count = 0;
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 32; ++x) count += PelAt(picture, x, y) == kind;
  return count;
}

// One menu entry in a flat list. hasText tells an item without text from one whose text is empty,
// since both leave the same path.
struct ExpectedItem {
  std::string path;  // submenu title / item text
  SHORT id;
  USHORT style;
  USHORT attribute;
  bool hasText;
};

// The two-level menu is flattened, each title followed by its own items, and then compared entry
// by entry with the list below.
TEST(MenuResource, HoldsTheMenuBarItemByItem) {
  const MenuTemplate* menu = FindMenu(ProgramResources(), 1);
  ASSERT_NE(menu, nullptr);
  EXPECT_EQ(menu->codePage, 437);

  // Order matters here. Ids cannot tell the entries apart, as 0 is shared by both titles and by
  // Resume, so position and path do it.
  const std::vector<ExpectedItem> expected = {
      {"~Presentation", 0, MIS_TEXT | MIS_SUBMENU, 0, true},
      {"~Presentation/~Open...", 64, MIS_TEXT, 0, true},
      {"~Presentation/~Close", 65, MIS_TEXT, MIA_DISABLED, true},
      {"~Presentation/", -1, MIS_SEPARATOR, MIA_DISABLED, false},
      {"~Presentation/~About Tavolux!...", 66, MIS_TEXT, 0, true},
      {"E~xit", 0, MIS_TEXT | MIS_SUBMENU, 0, true},
      {"E~xit/Exit Tavolux!", 68, MIS_TEXT, 0, true},
      {"E~xit/~Resume", 0, MIS_TEXT, 0, true},
  };
  std::vector<ExpectedItem> actual;
  for (const MenuItemTemplate& top : menu->items) {
    actual.push_back(
        {top.text ? top.text : "", top.id, top.style, top.attribute, top.text != nullptr});
    // The style bit and the presence of items must agree both ways: a title marked as a submenu
    // needs items, and one without the mark must have none.
    EXPECT_EQ((top.style & MIS_SUBMENU) != 0, !top.submenu.empty()) << actual.back().path;
    for (const MenuItemTemplate& item : top.submenu) {
      // A separator has null text, so its path ends in the slash after the title, as in
      // "~Presentation/".
      actual.push_back({std::string(top.text) + "/" + (item.text ? item.text : ""), item.id,
                        item.style, item.attribute, item.text != nullptr});
      // The flat list goes only two levels down. Deeper items would be left out of it unnoticed,
      // so they fail here.
      EXPECT_TRUE(item.submenu.empty());
    }
  }
  // A differing count stops the test, because the loop indexes actual by the length of expected.
  ASSERT_EQ(actual.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    SCOPED_TRACE(expected[i].path);
    EXPECT_EQ(actual[i].path, expected[i].path);
    EXPECT_EQ(actual[i].id, expected[i].id);
    EXPECT_EQ(actual[i].style, expected[i].style);
    EXPECT_EQ(actual[i].attribute, expected[i].attribute);
    EXPECT_EQ(actual[i].hasText, expected[i].hasText);
  }
}

TEST(DialogResource, AboutBoxFrameHasNoFrameControlsAndStandsAt10_60) {
  const DialogTemplate* dialog = FindDialog(ProgramResources(), 2);
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(dialog->codePage, 437);
  const DialogItemTemplate& frame = dialog->frame;
  EXPECT_EQ(frame.windowClass, WC_FRAME);
  EXPECT_EQ(frame.id, 0);
  EXPECT_EQ(frame.x, 10);
  EXPECT_EQ(frame.y, 60);
  EXPECT_EQ(frame.cx, 240);
  EXPECT_EQ(frame.cy, 80);
  EXPECT_EQ(frame.style, FS_DLGBORDER | WS_SAVEBITS | WS_CLIPSIBLINGS);
  // Either alignment bit would make x and y count from the screen or the mouse instead of the
  // owner window, and 10, 60 would then mean another place.
  EXPECT_EQ(frame.style & (WS_VISIBLE | FS_SCREENALIGN | FS_MOUSEALIGN), 0u);
  EXPECT_EQ(frame.frameFlags, 0u);
  ASSERT_NE(frame.text, nullptr);
  EXPECT_STREQ(frame.text, "");
}

TEST(DialogResource, AboutBoxControlsInCreationOrder) {
  const DialogTemplate* dialog = FindDialog(ProgramResources(), 2);
  ASSERT_NE(dialog, nullptr);
  constexpr ULONG kText = SS_TEXT | DT_CENTER | DT_TOP | WS_GROUP | WS_VISIBLE;
  struct Expected {
    ULONG windowClass;
    SHORT id, x, y, cx, cy;
    ULONG style;
    const char* text;  // null: any non-empty single line
  };
  const Expected expected[] = {
      {WC_STATIC, 0, 10, 50, 32, 32, SS_ICON | WS_VISIBLE, "#1"},
      {WC_STATIC, -1, 40, 60, 160, 10, kText, "Tavolux!"},
      {WC_STATIC, -1, 10, 40, 220, 10, kText, "Sheet presentation system"},
      {WC_STATIC, -1, 10, 30, 220, 10, kText, nullptr},
      {WC_BUTTON, 1, 84, 8, 32, 14, BS_PUSHBUTTON | BS_DEFAULT | WS_TABSTOP | WS_GROUP | WS_VISIBLE,
       "OK"},
  };
  // The controls are matched by index, so a control moved within the template fails even if its
  // own values are right.
  ASSERT_EQ(dialog->controls.size(), std::size(expected));
  for (std::size_t i = 0; i < std::size(expected); ++i) {
    SCOPED_TRACE("control " + std::to_string(i + 1));
    const DialogItemTemplate& control = dialog->controls[i];
    EXPECT_EQ(control.windowClass, expected[i].windowClass);
    EXPECT_EQ(control.id, expected[i].id);
    EXPECT_EQ(control.x, expected[i].x);
    EXPECT_EQ(control.y, expected[i].y);
    EXPECT_EQ(control.cx, expected[i].cx);
    EXPECT_EQ(control.cy, expected[i].cy);
    EXPECT_EQ(control.style, expected[i].style);
    EXPECT_EQ(control.frameFlags, 0u);
    // This has to stop the test: the branch without an expected text builds a std::string from the
    // pointer, which must not be null.
    ASSERT_NE(control.text, nullptr);
    if (expected[i].text) {
      EXPECT_STREQ(control.text, expected[i].text);
    } else {
      const std::string credit = control.text;
      EXPECT_FALSE(credit.empty());
      EXPECT_EQ(credit.find('\n'), std::string::npos);
    }
  }
}

TEST(PictureConversion, CharactersBecomeMaskBitsBottomRowFirstLeftmostInBit31) {
  PictureRows rows;
  // Every row starts transparent, so any bit that differs in the masks must come from the two rows
  // set next.
  for (auto& row : rows) row = "................................";
  rows[0] = "#o~.............................";   // top row
  rows[31] = "...............................#";  // bottom row
  constexpr auto kAllTransparent = ~std::uint32_t{0};
  // The id and both hot spot coordinates differ from one another, so swapped arguments would show.
  const PointerTemplate picture = MakePointerTemplate(9, "PT", 3, 4, rows);

  EXPECT_EQ(picture.id, 9u);
  EXPECT_STREQ(picture.type, "PT");
  EXPECT_EQ(picture.xHotspot, 3);
  EXPECT_EQ(picture.yHotspot, 4);
  // Top row is mask row 31: black, white, inverting, then transparent.
  EXPECT_EQ(picture.andMask[31], 0x3FFFFFFFu);
  // White and inverting both set the XOR bit. They stand in columns 1 and 2, which are bits 30 and
  // 29, giving 0x60000000.
  EXPECT_EQ(picture.xorMask[31], 0x60000000u);
  // Bottom row is mask row 0: only the rightmost pel, bit 0, is black.
  EXPECT_EQ(picture.andMask[0], 0xFFFFFFFEu);
  EXPECT_EQ(picture.xorMask[0], 0u);
  // Rows 1 to 30 must be untouched, which catches a row written to the wrong place.
  for (int y = 1; y < 31; ++y) {
    EXPECT_EQ(picture.andMask[y], kAllTransparent) << y;
    EXPECT_EQ(picture.xorMask[y], 0u) << y;
  }
}

TEST(IconResource, IsAnEaselIconWithItsHotSpotInTheMiddle) {
  const PointerTemplate* icon = FindIcon(ProgramResources(), 1);
  ASSERT_NE(icon, nullptr);
  EXPECT_STREQ(icon->type, "IC");
  EXPECT_EQ(icon->xHotspot, 16);
  EXPECT_EQ(icon->yHotspot, 16);
  // Black and white only (a white board, black frame, marks and legs), with
  // the transparent surround; nothing inverts.
  EXPECT_GT(CountPels(*icon, 'o'), 100);
  EXPECT_GT(CountPels(*icon, '#'), 100);
  EXPECT_GT(CountPels(*icon, '.'), 100);
  EXPECT_EQ(CountPels(*icon, '~'), 0);
  // Icons and pointers share one template type but are looked up apart: id 1 as a pointer finds
  // nothing.
  EXPECT_EQ(FindPointer(ProgramResources(), 1), nullptr);
}

TEST(PointerResource, StickTipIsTheHotSpotAndTheHandInverts) {
  const PointerTemplate* pointer = FindPointer(ProgramResources(), 6);
  ASSERT_NE(pointer, nullptr);
  EXPECT_STREQ(pointer->type, "PT");
  // Rows count from the bottom, so y 29 is the third row from the top.
  ASSERT_EQ(pointer->xHotspot, 2);
  ASSERT_EQ(pointer->yHotspot, 29);
  // The tip: the hot spot pel is the stick's outline, and nothing of the
  // picture lies above it or to its left.
  EXPECT_EQ(PelAt(*pointer, 2, 29), '#');
  // This covers columns 0 and 1 and rows 30 and 31, the strips left of and above the tip.
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 32; ++x)
      if (x < 2 || y > 29) {
        EXPECT_EQ(PelAt(*pointer, x, y), '.') << x << "," << y;
      }
  // White stick along the diagonal, hand with an inverting inside at the
  // lower right.
  EXPECT_EQ(PelAt(*pointer, 10, 21), 'o');
  EXPECT_GT(CountPels(*pointer, 'o'), 30);
  EXPECT_GT(CountPels(*pointer, '~'), 60);
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 32; ++x) {
      // Inverting pels may appear only in columns 16 to 31 of rows 0 to 13, so none may stray into
      // the stick's upper left part.
      if (PelAt(*pointer, x, y) == '~') {
        EXPECT_GE(x, 16);
        EXPECT_LE(y, 13);
      }
    }
  EXPECT_EQ(FindIcon(ProgramResources(), 6), nullptr);
}

}  // namespace
