// SPDX-License-Identifier: MIT
// Shared fixture of the presentation tests: a canvas with the font
// catalogue, an observer that records the messages a load tells, and a
// temporary directory for presentation files.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "platform/pm.h"
#include "presentation/model.h"
#include "presentation/reader.h"
#include "presentation/read_observer.h"

class PresentationTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite();
  void SetUp() override;
  void TearDown() override;

  // Writes bytes to a file of the temporary directory; returns its path.
  std::string WriteFile(std::string_view name, std::string_view bytes) const;
  std::string PathIn(std::string_view name) const;

  // Loads path with the fixture's recorder as the observer.
  int Load(const std::string& path) { return LoadPresentation(path.c_str(), recorder_); }
  // Every message told since the fixture's set-up, in order.
  const std::vector<std::string>& ShownTexts() const { return recorder_.texts(); }
  void ClearShownMessages() { recorder_.clear(); }

  std::filesystem::path directory_;
  MessageRecorder recorder_;
};

// The sheets of the presentation in list order.
std::vector<const Sheet*> SheetsInOrder();
std::vector<const Line*> LinesOf(const Sheet& sheet);

// A one-line description of the presentation: title, page size, then each
// sheet with its number, mode, links and lines. Line attributes appear only
// where they differ from the default style, so a case shows what it sets.
std::string DescribePresentation();
