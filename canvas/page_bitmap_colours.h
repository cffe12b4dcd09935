// SPDX-License-Identifier: MIT
// How a page bitmap's colours become the canvas's 16: a bitmap that holds
// only those colours (or colours a few steps off them) stays as it is, and
// each pel becomes the nearest; any other is spread over them by error
// diffusion (Floyd and Steinberg's weights, each row the other way round),
// so that gradients and photographs keep their shades instead of breaking
// into bands of the nearest colour.
#pragma once

#include <cstdint>
#include <span>

#include "platform/bitmap_image.h"

// Whether every pel of image has one of colours, or one at most 8 steps off
// it in each channel.
bool PelsNearColours(const BitmapImage& image, std::span<const std::uint32_t, 16> colours);
// The image as a 4-bit one of colours (the table in that order), spread by
// error diffusion from the top row down: a pel near one of colours becomes
// that one and carries no error on; any other, with the error carried to
// it, becomes the nearest of colours (found at 5 bits a channel).
BitmapImage DiffuseToColours(const BitmapImage& image, std::span<const std::uint32_t, 16> colours);
// The image the canvas takes: image itself when its pels are all near
// colours, else DiffuseToColours.
BitmapImage MapToCanvasColours(BitmapImage image, std::span<const std::uint32_t, 16> colours);
