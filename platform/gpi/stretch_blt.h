// SPDX-License-Identifier: MIT
// The stretching form of GpiBitBlt, inside the graphics half.
#pragma once

#include "platform/gpi/internal.h"

namespace pm {

// Copies the source rectangle points[2]..points[3] onto the target rectangle
// points[0]..points[1] (corners inside, in either order), each target pel
// taking the source pel it falls on; clipped to both bitmaps.
void StretchCopy(Bitmap& target, const PresentationSpace& targetPS, const Bitmap& source,
                 const PresentationSpace& sourcePS, MappedPlane& sourcePlane, const POINTL* points);

// The same rectangles resampled by area (BBO_AVERAGE): each target pel the
// mean colour of the source it covers. False (nothing copied) when a
// rectangle is wider or higher than 65,536 pels.
bool AverageCopy(Bitmap& target, const PresentationSpace& targetPS, const Bitmap& source,
                 const PresentationSpace& sourcePS, const POINTL* points);

// Widens a window's paint bitmap to 24 bits when the source holds colours
// its palette lacks, so a copy from there rounds nothing.
void WidenForSource(Bitmap& target, const Bitmap& source);

// The 24-bit source's pels as indices into palette (cached in plane).
const std::vector<std::uint8_t>& MappedIndices(const Bitmap& source, MappedPlane& plane,
                                               const std::vector<std::uint32_t>& palette);

}  // namespace pm
