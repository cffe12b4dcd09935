// SPDX-License-Identifier: MIT
// The start's look at the window system: every platform Qt has a plugin
// for passes on to its connection (the plugin's own name may differ from
// the platform's: libqwayland-generic.so serves "wayland"), and only a
// platform no plugin serves is refused by name.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "platform/pm.h"

namespace {

struct ProbeCase {
  const char* platform;  // QT_QPA_PLATFORM
  const char* problem;   // what the look says, "" when the platform can start
};

// No X display and no Wayland compositor to be had: a platform that is
// installed is refused only for its missing connection.
constexpr ProbeCase kCases[] = {
    {"offscreen", ""},
    {"xcb", "DISPLAY is not set"},
    {"wayland", "no Wayland display at tavolux-no-compositor"},
    {"wayland-egl", "no Wayland display at tavolux-no-compositor"},
    {"Wayland", "no Wayland display at tavolux-no-compositor"},
    {"wayland;xcb", "no Wayland display at tavolux-no-compositor"},
    {"wayland;offscreen", ""},
    {"bogus;offscreen", ""},
    {"wayland:nodecoration", "no Wayland display at tavolux-no-compositor"},
    {"bogus", "no window system 'bogus'"},
    {"libqwayland-generic", "no window system 'libqwayland-generic'"},
};

class WindowSystemProbeTest : public ::testing::TestWithParam<ProbeCase> {
 protected:
  void SetUp() override {
    ASSERT_EQ(unsetenv("DISPLAY"), 0);
    ASSERT_EQ(setenv("WAYLAND_DISPLAY", "tavolux-no-compositor", 1), 0);
    ASSERT_EQ(setenv("XDG_RUNTIME_DIR", "/nonexistent", 1), 0);
  }
  void TearDown() override {
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    unsetenv("WAYLAND_DISPLAY");
  }
};

TEST_P(WindowSystemProbeTest, RefusesOnlyWhatCannotStart) {
  ASSERT_EQ(setenv("QT_QPA_PLATFORM", GetParam().platform, 1), 0);
  char problem[128] = "unchanged";
  WinQueryWindowSystemProblem(problem, sizeof problem);
  EXPECT_EQ(std::string(problem), GetParam().problem) << GetParam().platform;
  EXPECT_EQ(WinWindowSystemReachable(), *GetParam().problem == '\0' ? TRUE : FALSE);
}

INSTANTIATE_TEST_SUITE_P(Platforms, WindowSystemProbeTest, ::testing::ValuesIn(kCases));

}  // namespace
