// SPDX-License-Identifier: MIT
// Reading a page bitmap from an open file: the headers first, then only the
// colour table and the pel rows they place.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <variant>

#include "platform/helpers/regular_file.h"
#include "canvas/page_bitmap.h"

struct FoundPageBitmap {
  OpenedFile opened;  // the first place that holds a regular file, else the last tried
  std::string path;   // where opened was opened
};

// Opens a page entry's bitmap file where the program looks for it (a
// relative path beside presentationPath first, then from the current
// directory), without blocking.
FoundPageBitmap OpenPageBitmapFile(std::string_view path, std::string_view presentationPath);

// file is open for reading at any position, fileLength its length. A file
// whose headers the decoder refuses is read no further; otherwise no byte at
// or past cbSize is read.
std::variant<BitmapImage, PageBitmapError> ReadPageBitmapFile(
    std::FILE* file, std::uint64_t fileLength, PageBitmapPelBudget* budget = nullptr);
