// The working folder of a fuzz target that reads presentation files: a fresh
// folder of its own with small valid page bitmaps of every depth, in the
// OS/2 1.x and the Windows form, which the corpus and the dictionary name
// (p1.bmp, p1w.bmp, p4.bmp, ... p24w.bmp). The input file is written there,
// so page entries that name them reach the bitmap loader, which looks for a
// page beside its presentation.
#pragma once

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>

#include "tests/support/bitmap_file.h"

namespace fuzzwork {

inline std::filesystem::path& Folder() {
  static std::filesystem::path folder;
  return folder;
}

inline void RemoveFolder() {
  std::error_code ignored;
  std::filesystem::remove_all(Folder(), ignored);
}

// A picture of width by height pels with a pattern of every colour index
// (or of shades at 24 bits).
inline bmpfile::Image Pattern(std::uint16_t bitCount, std::int32_t width, std::int32_t height) {
  bmpfile::Image image;
  image.width = width;
  image.height = height;
  image.bitCount = bitCount;
  const std::uint32_t colours = bitCount == 24 ? 0 : 1u << bitCount;
  for (std::uint32_t i = 0; i < colours; ++i) image.palette.push_back((i * 0x3F5A1Du) & 0xFFFFFF);
  for (std::int32_t y = 0; y < height; ++y)
    for (std::int32_t x = 0; x < width; ++x) {
      const auto n = static_cast<std::uint32_t>(x * 7 + y * 3);
      image.pels.push_back(bitCount == 24 ? n * 0x10305u & 0xFFFFFF : n % colours);
    }
  return image;
}

// Where the folder goes: TMPDIR when it is set, else the memory file system
// when there is one, since the input file is rewritten for every run and a
// disk file system may write each version back on its closing.
inline std::filesystem::path TemporaryFolder() {
  const char* tmp = std::getenv("TMPDIR");
  if (tmp && *tmp) return tmp;
  std::error_code error;
  if (std::filesystem::is_directory("/dev/shm", error) && ::access("/dev/shm", W_OK) == 0)
    return "/dev/shm";
  return "/tmp";
}

// Makes the folder, writes the bitmaps, and removes it when the process
// ends. The path of the input file in it.
inline std::string EnterWorkFolder(const char* target) {
  Folder() = TemporaryFolder() / (std::string(target) + "-" + std::to_string(::getpid()));
  std::filesystem::create_directories(Folder());
  std::atexit(RemoveFolder);
  struct Page {
    const char* name;
    std::uint16_t bitCount;
    std::uint32_t cbFix;
    std::int32_t width, height;
  };
  constexpr Page kPages[] = {{"p1.bmp", 1, 12, 33, 5},   {"p1w.bmp", 1, 40, 9, 4},
                             {"p4.bmp", 4, 12, 13, 7},   {"p4w.bmp", 4, 40, 6, 3},
                             {"p8.bmp", 8, 12, 5, 6},    {"p8w.bmp", 8, 64, 7, 2},
                             {"p24.bmp", 24, 12, 4, 3},  {"p24w.bmp", 24, 40, 3, 5}};
  for (const Page& page : kPages) {
    bmpfile::Layout layout;
    layout.cbFix = page.cbFix;
    const auto bytes = bmpfile::Encode(Pattern(page.bitCount, page.width, page.height), layout);
    std::ofstream(Folder() / page.name, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  }
  return (Folder() / "input.tvx").string();
}

// Writes the bytes as the input file; false when that failed.
inline bool WriteInput(const std::string& path, const std::uint8_t* data, std::size_t size) {
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) return false;
  const bool written = std::fwrite(data, 1, size, file) == size;
  return std::fclose(file) == 0 && written;
}

}  // namespace fuzzwork
