// SPDX-License-Identifier: MIT
// Helpers of the tool tests: a scratch folder per test and files in it.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <cstdint>
#include <string>
#include <vector>

#include "tests/support/bitmap_file.h"
#include "tests/support/garden_plan.h"

// A folder of its own for the running test, emptied when the test starts.
inline std::filesystem::path ScratchFolder() {
  const testing::TestInfo* info = testing::UnitTest::GetInstance()->current_test_info();
  std::string name = std::string(info->test_suite_name()) + "." + info->name();
  for (char& c : name)
    if (c == '/') c = '_';
  const std::filesystem::path folder = std::filesystem::path(TAVOLUX_BINARY_DIR) /
                                       "tool-test-scratch" /
                                       (name + "-" + std::to_string(::getpid()));
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder);
  return folder;
}

inline std::filesystem::path WriteScratchFile(const std::filesystem::path& folder,
                                              const std::string& name, const std::string& bytes) {
  const std::filesystem::path path = folder / name;
  std::ofstream out(path, std::ios::binary);
  out << bytes;
  return path;
}

inline std::string ReadWholeFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Makes folder the current directory for its lifetime: the program takes
// relative page bitmap paths from there.
class CurrentDirectory {
 public:
  explicit CurrentDirectory(const std::filesystem::path& folder)
      : before_(std::filesystem::current_path()) {
    std::filesystem::current_path(folder);
  }
  ~CurrentDirectory() { std::filesystem::current_path(before_); }
  CurrentDirectory(const CurrentDirectory&) = delete;
  CurrentDirectory& operator=(const CurrentDirectory&) = delete;

 private:
  std::filesystem::path before_;
};

// An OS/2 1.x bitmap file of 4 bits per pel, width by height pels, all of
// colour-table entry `index`; the table holds the 16 colours given as
// 0xRRGGBB, the rest black.
inline std::string FourBitBitmapFile(int width, int height, int index,
                                     const std::vector<std::uint32_t>& colours) {
  bmpfile::Image image{width, height, 4, colours, {}};
  image.pels.assign(static_cast<std::size_t>(width) * height, static_cast<std::uint32_t>(index));
  const std::vector<std::uint8_t> bytes = bmpfile::Encode(image);
  return {bytes.begin(), bytes.end()};
}
