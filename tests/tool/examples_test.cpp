// SPDX-License-Identifier: MIT
// The check command on the example presentations: silent on each, except the
// ones that are faulty on purpose (named so), which must show errors.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "support.h"
#include "tool/check.h"

namespace {

std::vector<std::filesystem::path> ExamplePresentations() {
  std::vector<std::filesystem::path> files;
  const std::filesystem::path folder = std::filesystem::path(TAVOLUX_SOURCE_DIR) / "examples";
  for (const auto& item : std::filesystem::directory_iterator(folder)) {
    std::string extension = item.path().extension().string();
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (item.is_regular_file() && extension == ".tvx") files.push_back(item.path());
  }
  std::sort(files.begin(), files.end());
  return files;
}

TEST(Examples, CheckIsSilentOnEveryExampleButTheFaultyOnes) {
  const std::vector<std::filesystem::path> files = ExamplePresentations();
  ASSERT_FALSE(files.empty());
  // Page bitmaps are named relative to the examples: they are found from
  // the examples folder by the name alone, and from anywhere else by the
  // presentation's path.
  const std::filesystem::path examples = files.front().parent_path();
  const std::filesystem::path elsewhere = ScratchFolder();
  for (const bool fromExamples : {true, false}) {
    const CurrentDirectory in(fromExamples ? examples : elsewhere);
    for (const std::filesystem::path& file : files) {
      const std::string name = fromExamples ? file.filename().string() : file.string();
      const std::vector<Diagnostic> found = CheckPresentationFile(name);
      if (name.find("faulty") != std::string::npos) {
        EXPECT_GT(CountSeverity(found, Severity::kError), 0u) << name;
      } else {
        std::string printed;
        for (const Diagnostic& d : found) printed += FormatDiagnostic(name, d) + "\n";
        EXPECT_TRUE(found.empty()) << printed;
      }
    }
  }
}

}  // namespace
