// A process that ends through exit() while its windows exist, as Qt ends one
// whose display connection is lost: it ends with that exit code, without
// the crash that deleting widgets from static destructors would give.
#include <gtest/gtest.h>

#include <cstdlib>

#include "window_fixture.h"

namespace {

void ExitWithWindowsOpen() {
  const HAB hab = WinInitialize(0);
  WinCreateMsgQueue(hab, 0);
  WinRegisterClass(hab, kTestClass, TestWindowProc, 0, 0);
  ULONG flags = kStandardFrameFlags;
  HWND client = 0;
  const HMODULE module = ResourceModuleForTesting(TestResources());
  const HWND frame = WinCreateStdWindow(HWND_DESKTOP, WS_VISIBLE, &flags, kTestClass, "Ending",
                                        0, module, 1, &client);
  if (frame == 0 || client == 0) std::_Exit(3);
  ProcessQueueForTesting();
  std::exit(1);
}

TEST(ProcessEnd, ExitWithWindowsOpenEndsWithItsCode) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(ExitWithWindowsOpen(), ::testing::ExitedWithCode(1), "");
}

}  // namespace
