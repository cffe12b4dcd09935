// SPDX-License-Identifier: MIT
// The working folder of a fuzz target that reads presentation files: a fresh
// folder of its own with small valid page bitmaps of every depth, in the
// OS/2 1.x and the Windows forms, with colour masks, rows from the top down,
// and PNG files, which the corpus and the dictionary name (p1.bmp, p1w.bmp,
// p4.bmp, ... p24w.bmp, p16.bmp, p16m.bmp, p32.bmp, p32a.bmp, ptd.bmp,
// p108.bmp, p.png, pa.png). The input file is written there,
// so page entries that name them reach the bitmap loader, which looks for a
// page beside its presentation.
#pragma once

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <span>
#include <string>
#include <system_error>
#include <vector>

#include "platform/helpers/png_encoder.h"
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
// (or of shades, and of every alpha at 32 bits, past 8 bits).
inline bmpfile::Image Pattern(std::uint16_t bitCount, std::int32_t width, std::int32_t height) {
  bmpfile::Image image;
  image.width = width;
  image.height = height;
  image.bitCount = bitCount;
  const std::uint32_t colours = bitCount > 8 ? 0 : 1u << bitCount;
  for (std::uint32_t i = 0; i < colours; ++i) image.palette.push_back((i * 0x3F5A1Du) & 0xFFFFFF);
  for (std::int32_t y = 0; y < height; ++y)
    for (std::int32_t x = 0; x < width; ++x) {
      const auto n = static_cast<std::uint32_t>(x * 7 + y * 3);
      switch (bitCount) {
        case 16: image.pels.push_back(n * 0x0C63u & 0xFFFF); break;
        case 24: image.pels.push_back(n * 0x10305u & 0xFFFFFF); break;
        case 32: image.pels.push_back(n * 0x41010305u); break;
        default: image.pels.push_back(n % colours);
      }
    }
  return image;
}

// A small PNG of the pattern: palette indices of bitDepth bits, or colour
// with alpha.
inline std::vector<std::uint8_t> PatternPng(PngPels pels, std::uint8_t bitDepth) {
  PngFormat format{7, 5, pels, bitDepth, {}};
  if (pels == PngPels::kIndexed)
    for (std::uint32_t i = 0; i < (1u << bitDepth); ++i)
      format.palette.push_back(i * 0x3F5A1Du & 0xFFFFFF);
  const auto image =
      DeflatePngRows(format, [&format](std::uint32_t y, std::span<std::uint8_t> out) {
        for (std::size_t i = 0; i < out.size(); ++i)
          out[i] = static_cast<std::uint8_t>((i * 37 + y * 11) *
                                             (format.pels == PngPels::kIndexed ? 1 : 5));
      });
  std::vector<std::uint8_t> bytes;
  if (image)
    WritePng(*image, [&bytes](std::span<const std::uint8_t> more) {
      bytes.insert(bytes.end(), more.begin(), more.end());
      return true;
    });
  return bytes;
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
    bmpfile::Layout layout;
    std::int32_t width, height;
  };
  const Page pages[] = {
      {"p1.bmp", 1, {.cbFix = 12}, 33, 5},
      {"p1w.bmp", 1, {.cbFix = 40}, 9, 4},
      {"p4.bmp", 4, {.cbFix = 12}, 13, 7},
      {"p4w.bmp", 4, {.cbFix = 40}, 6, 3},
      {"p8.bmp", 8, {.cbFix = 12}, 5, 6},
      {"p8w.bmp", 8, {.cbFix = 64}, 7, 2},
      {"p24.bmp", 24, {.cbFix = 12}, 4, 3},
      {"p24w.bmp", 24, {.cbFix = 40}, 3, 5},
      {"p16.bmp", 16, {.cbFix = 40}, 5, 3},
      {"p16m.bmp",
       16,
       {.cbFix = 124, .compression = 3, .masks = {0x0F00, 0x00F0, 0x000F, 0xF000}},
       6,
       4},
      {"p32.bmp",
       32,
       {.cbFix = 40, .compression = 3, .masks = {0xFF0000, 0xFF00, 0xFF, 0}, .masksAfterHeader = 3},
       3,
       3},
      {"p32a.bmp",
       32,
       {.cbFix = 56, .compression = 3, .masks = {0xFF0000, 0xFF00, 0xFF, 0xFF000000}},
       4,
       5},
      {"ptd.bmp", 8, {.cbFix = 40, .topDown = true}, 5, 4},
      {"p108.bmp", 4, {.cbFix = 108}, 7, 3},
  };
  const auto write = [](const char* name, const std::vector<std::uint8_t>& bytes) {
    std::ofstream(Folder() / name, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
  };
  for (const Page& page : pages)
    write(page.name, bmpfile::Encode(Pattern(page.bitCount, page.width, page.height), page.layout));
  write("p.png", PatternPng(PngPels::kIndexed, 4));
  write("pa.png", PatternPng(PngPels::kRgba, 8));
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
