// Helpers of the tool tests: a scratch folder per test and files in it.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <cstdint>
#include <string>
#include <vector>

#include "tests/support/garden_plan.h"

// A folder of its own for the running test, emptied when the test starts.
inline std::filesystem::path ScratchFolder() {
  const testing::TestInfo* info = testing::UnitTest::GetInstance()->current_test_info();
  std::string name = std::string(info->test_suite_name()) + "." + info->name();
  for (char& c : name)
    if (c == '/') c = '_';
  const std::filesystem::path folder =
      std::filesystem::path(TAVOLUX_BINARY_DIR) / "tool-test-scratch" /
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
  const int rowBytes = ((width * 4 + 31) / 32) * 4;
  const std::uint32_t offBits = 14 + 12 + 16 * 3;
  const std::uint32_t cbSize = offBits + static_cast<std::uint32_t>(rowBytes * height);
  std::string file;
  const auto put16 = [&file](std::uint32_t v) {
    file.push_back(static_cast<char>(v & 0xFF));
    file.push_back(static_cast<char>((v >> 8) & 0xFF));
  };
  const auto put32 = [&](std::uint32_t v) {
    put16(v & 0xFFFF);
    put16(v >> 16);
  };
  file += "BM";
  put32(cbSize);
  put16(0);
  put16(0);
  put32(offBits);
  put32(12);
  put16(static_cast<std::uint32_t>(width));
  put16(static_cast<std::uint32_t>(height));
  put16(1);
  put16(4);
  for (int i = 0; i < 16; ++i) {
    const std::uint32_t rgb = i < static_cast<int>(colours.size()) ? colours[i] : 0;
    file.push_back(static_cast<char>(rgb & 0xFF));
    file.push_back(static_cast<char>((rgb >> 8) & 0xFF));
    file.push_back(static_cast<char>((rgb >> 16) & 0xFF));
  }
  const char pair = static_cast<char>(index << 4 | index);
  for (int row = 0; row < height; ++row) {
    std::string bytes(static_cast<std::size_t>(rowBytes), '\0');
    for (int x = 0; x < (width + 1) / 2; ++x) bytes[static_cast<std::size_t>(x)] = pair;
    file += bytes;
  }
  return file;
}
