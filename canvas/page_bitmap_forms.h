// SPDX-License-Identifier: MIT
// The files a page bitmap cannot be made from although they are whole: other
// image formats, BMP forms the decoder does not read, sizes past the layer's
// bounds. Each is named for the user with what would work.
#pragma once

#include <cstdint>
#include <span>

#include "canvas/page_bitmap.h"

// Whether head starts with the PNG signature.
bool IsPngSignature(std::span<const std::uint8_t> head);
// Whether head starts with "BM", the mark of a BMP file.
bool IsBmpSignature(std::span<const std::uint8_t> head);

// The format of a file that is neither BMP nor PNG, when its first bytes
// tell (JPEG, GIF, TIFF, WebP, ...); nullopt otherwise.
std::optional<PageBitmapError> OtherImageFormat(std::span<const std::uint8_t> head);

PageBitmapError EmptyFile();
PageBitmapError NeitherBmpNorPng();
PageBitmapError UnknownInfoHeader(std::uint32_t cbFix);
PageBitmapError UnsupportedDepth(std::uint16_t bitCount);
PageBitmapError CompressedBmp(const BitmapInfoHeader& info);
PageBitmapError TooLarge(std::int64_t width, std::int64_t height);
PageBitmapError TooManyPelsInALoad(std::uint64_t width, std::uint64_t height);
