// SPDX-License-Identifier: MIT
// PNG files of the tool: export pictures and the program icon, through the
// layer's one PNG encoder.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "platform/helpers/png_encoder.h"
#include "platform/helpers/regular_file.h"

// The PNG encoding of width * height pels, 4 bytes each (red, green, blue,
// alpha), rows from the top down; empty when the sizes do not fit the pels.
std::vector<std::uint8_t> EncodeRgbaPng(std::int32_t width, std::int32_t height,
                                        std::span<const std::uint8_t> rgba);
// Writes the bytes to the file; true on success.
bool WriteFileBytes(const std::string& path, std::span<const std::uint8_t> bytes);
// Writes the image as a PNG file; true on success, and after a failure a
// file that was at path stays as it was.
bool WritePngFile(const std::string& path, const PngImage& image);
// The first half of that, which may run on any thread: the PNG file for
// path written and settled on the disk under a name of its own, to be put
// at path by its Commit; none (its Commit fails) when it cannot be written.
WrittenFile SettledPngFile(const std::string& path, const PngImage& image);
