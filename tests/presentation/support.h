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

struct ShownMessage {
  HWND parent;
  HWND owner;
  std::string text;
  std::string caption;
  ULONG windowId;
  ULONG style;
};

// Every message box shown since the fixture's set-up, in order.
std::vector<ShownMessage>& ShownMessages();
std::vector<std::string> ShownTexts();

class PresentationTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite();
  void SetUp() override;
  void TearDown() override;

  // Writes bytes to a file of the temporary directory; returns its path.
  std::string WriteFile(std::string_view name, std::string_view bytes) const;
  std::string PathIn(std::string_view name) const;

  std::filesystem::path directory_;

 private:
  MessageBoxProvider previousProvider_ = nullptr;
};

// The sheets of the presentation in list order.
std::vector<const Sheet*> SheetsInOrder();
std::vector<const Line*> LinesOf(const Sheet& sheet);

// A one-line description of the presentation: title, page size, then each
// sheet with its number, mode, links and lines. Line attributes appear only
// where they differ from the default style, so a case shows what it sets.
std::string DescribePresentation();
