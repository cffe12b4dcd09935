// SPDX-License-Identifier: MIT
// A started window layer with a test window class whose procedure records
// every message it gets, and a resource set of the tests' own.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QWidget>

#include <array>
#include <functional>
#include <vector>

#include "platform/pm.h"
#include "platform/resources.h"
#include "tests/support/window/window_hooks.h"

struct SeenMessage {
  HWND hwnd;
  ULONG msg;
  MPARAM mp1;
  MPARAM mp2;
};

// Messages seen by the test procedure, in order.
std::vector<SeenMessage>& SeenMessages();
// Messages of one kind seen by the test procedure.
std::vector<SeenMessage> SeenOf(ULONG msg);
// Called by the test procedure before its default handling; a result other
// than nullopt is the reply.
using MessageHook = std::function<std::optional<MRESULT>(HWND, ULONG, MPARAM, MPARAM)>;
void SetMessageHook(MessageHook hook);

// The test window class: records, then the hook, then WinDefWindowProc.
MRESULT TestWindowProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
inline constexpr const char* kTestClass = "TestClass";

// The main window flags of the program.
inline constexpr ULONG kStandardFrameFlags = FCF_TITLEBAR | FCF_SYSMENU | FCF_MENU |
                                             FCF_SIZEBORDER | FCF_MINBUTTON | FCF_SHELLPOSITION |
                                             FCF_TASKLIST | FCF_ICON;

// The tests' resources: menu 1, dialog 2, icon 1, pointer 6.
const ResourceSet& TestResources();
// Picture of the test pointer and icon: 32 rows, top row first, of
// '.' transparent, '#' black, 'o' white, '~' inverting.
extern const std::array<const char*, 32> kTestPicture;

class WindowTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;
  // A standard window of the test class with the tests' resources, shown.
  HWND CreateWindow(ULONG flags = kStandardFrameFlags, const char* title = "Test window",
                    ULONG style = WS_VISIBLE | WS_SYNCPAINT);

  HAB hab_ = 0;
  HMQ hmq_ = 0;
  HMODULE module_ = 0;
  HWND frame_ = 0;
  HWND client_ = 0;
};
