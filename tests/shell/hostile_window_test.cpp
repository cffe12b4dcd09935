// SPDX-License-Identifier: MIT
// Presentations whose title or size would break the window: whatever they
// ask, the frame stays mapped with its whole menu bar, the title bar shows a
// bounded part of the title, the menu still works, and Exit ends with 0.
#include <gtest/gtest.h>

#include <QAction>
#include <QMainWindow>
#include <QMenuBar>
#include <QWindow>

#include <string>

#include "tests/shell/running_program.h"
#include "tests/support/window/window_hooks.h"

namespace {

struct HostileCase {
  const char* name;
  std::string title;  // the title entry's argument
  const char* size;   // the size entry's argument, or null for none
};

std::vector<HostileCase> HostileCases() {
  return {
      {"a title of megabytes", std::string(2 << 20, '\x82'), "640,480"},
      {"control characters in the title", "Bell\x07 tab\t escape\x1b[2J del\x7f", "640,480"},
      {"bytes that are no UTF-8", "\xff\xfe\xc3\x28\xa0\xe2\x82\x28\xf0\x90\x28", "640,480"},
      {"Qt's title placeholder", "Draft [*]", "640,480"},
      {"no size entry", "Sizes", nullptr},
      {"size 0", "Sizes", "0,300"},
      {"negative size", "Sizes", "-1,-1"},
      {"size 1", "Sizes", "1,1"},
      {"narrower than the borders", "Sizes", "2,100"},
      {"size 65535", "Sizes", "65535,65535"},
      {"width wrapping to 0", "Sizes", "65536,65536"},
      {"size 2^31-1", "Sizes", "2147483647,2147483647"},
  };
}

TEST(HostileWindow, FrameStaysMappedAndUsableAndExitEndsWithZero) {
  for (const HostileCase& c : HostileCases()) {
    SCOPED_TRACE(c.name);
    std::string file = "title " + c.title + "\n";
    if (c.size) file += std::string("size ") + c.size + "\n";
    file += "sheet 1\nline Hello\n";
    const std::string path = WriteTestFile("hostile.tvx", file);
    const RunOutcome outcome = RunTavoluxWith([&](RunningProgram& app) {
      Open(app, path);
      app.Settle();
      auto* frame = qobject_cast<QMainWindow*>(FrameWidgetForTesting(app.frame()));
      ASSERT_NE(frame, nullptr);
      ASSERT_NE(frame->windowHandle(), nullptr);
      EXPECT_TRUE(frame->windowHandle()->isVisible());
      EXPECT_FALSE(frame->testAttribute(Qt::WA_OutsideWSRange));
      // The title bar shows the program name and at most 1,000 characters.
      const QString shown = frame->windowHandle()->title();
      EXPECT_TRUE(shown.startsWith("Tavolux! : ")) << shown.left(40).toStdString();
      EXPECT_LE(shown.size(), 1003);
      // The whole frame keeps at least its smallest size, its top on the
      // screen, and every menu bar item whole.
      const SIZEL least = WinQueryMinimumFrameSize(app.frame());
      EXPECT_GE(app.FrameSize().cx, least.cx);
      EXPECT_GE(app.FrameSize().cy, least.cy);
      EXPECT_GE(frame->frameGeometry().top(), 0);
      const QMenuBar* bar = frame->menuBar();
      for (QAction* item : bar->actions())
        EXPECT_TRUE(bar->rect().contains(bar->actionGeometry(item))) << item->text().toStdString();
      // The menu works: Exit ends the program.
      app.ChooseMenuItem(68);
    });
    EXPECT_EQ(outcome.exitCode, 0);
    EXPECT_TRUE(outcome.programEndedLoop);
  }
}

}  // namespace
