// Shared fixture of the presentation tests: a canvas with the font
// catalogue, a message box that records what it is shown, and a temporary
// directory for presentation files.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "platform/pm.h"
#include "presentation/model.h"
#include "tests/support/message_recorder.h"

class PresentationTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite();
  void SetUp() override;
  void TearDown() override;

  // Writes bytes to a file of the temporary directory; returns its path.
  std::string WriteFile(std::string_view name, std::string_view bytes) const;
  std::string PathIn(std::string_view name) const;

  // Every message box shown since the fixture's set-up, in order.
  const std::vector<ShownMessage>& ShownMessages() const { return recorder_.messages(); }
  std::vector<std::string> ShownTexts() const { return recorder_.texts(); }
  void ClearShownMessages() { recorder_.clear(); }

  std::filesystem::path directory_;

 private:
  MessageRecorder recorder_;
};

// The sheets of the presentation in list order.
std::vector<const Sheet*> SheetsInOrder();
std::vector<const Line*> LinesOf(const Sheet& sheet);

// A one-line description of the presentation: title, page size, then each
// sheet with its number, mode, links and lines. Line attributes appear only
// where they differ from the default style, so a case shows what it sets.
std::string DescribePresentation();
