// SPDX-License-Identifier: MIT
// A process that ends through exit() while its windows exist, as Qt ends one
// whose display connection is lost: it ends with that exit code, without
// the crash that deleting widgets from static destructors would give.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cerrno>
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
  const HWND frame = WinCreateStdWindow(HWND_DESKTOP, WS_VISIBLE, &flags, kTestClass, "Ending", 0,
                                        module, 1, &client);
  if (frame == 0 || client == 0) std::_Exit(3);
  ProcessQueueForTesting();
  std::exit(1);
}

TEST(ProcessEnd, ExitWithWindowsOpenEndsWithItsCode) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(ExitWithWindowsOpen(), ::testing::ExitedWithCode(1), "");
}

// A write to a display server that has gone, as to any pipe or socket
// whose reader has gone, fails with EPIPE once the layer has started: it
// does not end the process by SIGPIPE before Qt can end it in order.
void WriteToAGoneReader() {
  WinInitialize(0);
  int ends[2];
  if (pipe(ends) != 0) std::_Exit(3);
  close(ends[0]);
  const char byte = 0;
  const bool failed = write(ends[1], &byte, 1) == -1 && errno == EPIPE;
  std::_Exit(failed ? 0 : 2);
}

TEST(ProcessEnd, AWriteToAGoneReaderFailsInsteadOfEndingTheProcess) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(WriteToAGoneReader(), ::testing::ExitedWithCode(0), "");
}

}  // namespace
