// Reading a page bitmap from an open file: the headers first, then only the
// colour table and the pel rows they place.
#pragma once

#include <cstdint>
#include <cstdio>
#include <variant>

#include "render/canvas/page_bitmap.h"

// file is open for reading at any position, fileLength its length. A file
// whose headers the decoder refuses is read no further; otherwise no byte at
// or past cbSize is read.
std::variant<BitmapImage, PageBitmapError> ReadPageBitmapFile(std::FILE* file,
                                                              std::uint64_t fileLength);
