// SPDX-License-Identifier: MIT
// PNG page bitmaps, read through libpng within the layer's bounds.
#pragma once

#include <cstdint>
#include <variant>

#include "canvas/page_bitmap.h"

// Decodes the PNG file that bytes holds (fileLength bytes): the header is
// checked against the layer's bounds before any row is read. Palette
// images become 8-bit ones with their colour table, the others 24-bit ones;
// transparent pels are laid over the page's white.
std::variant<BitmapImage, PageBitmapError> DecodePngPageBitmap(
    PageBitmapBytes& bytes, std::uint64_t fileLength, PageBitmapPelBudget* budget = nullptr);
