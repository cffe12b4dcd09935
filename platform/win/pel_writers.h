// SPDX-License-Identifier: MIT
// Writing a paint's pels into 32-bit rows: what WinEndPaint puts on the
// screen, without the window system. The paint bitmap's pels (indexed ones
// through their colour table), or one index everywhere when its fill was
// kept as a record, with a kept whole-number stretch over them. The glue in
// paint.cpp hands in the rows of Qt's or the own window's image.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "platform/gpi/deferred_copy.h"
#include "platform/gpi/indexed_blit.h"
#include "platform/gpi/internal.h"
#include "platform/win/shown_frame.h"

namespace pm::win {

// A whole-number stretch kept for the paint bitmap, with its source.
struct KeptStretch {
  ScaledCopy copy;
  const Bitmap* source = nullptr;
};

// A paint's pels as WinEndPaint finds them: the bitmap's, or one index
// everywhere when its fill was kept as a record, with the kept stretch over
// them.
struct PaintPels {
  const Bitmap& bitmap;
  std::optional<std::uint32_t> fill;
  const KeptStretch* stretch = nullptr;
};

// The colour table of the screen: the bitmap's palette as opaque 32-bit pels.
ColourTable16 ScreenColours(const Bitmap& bitmap);

// The paint's pels (bottom row first) into the rows with the bitmap's
// top-left pel at (x, y), cut to `clip` and the rows: indexed pels through
// their colour table, 24-bit pels as they are, made opaque.
void PutPels(const PaintPels& paint, const ImageRows& target, int x, int y, const ImageRect& clip);

// Only the kept stretch's pels, for the paint `bitmap` put with its top-left
// pel at (x, y), cut to `clip`: each source pel a block of scale by scale.
void PutStretch(const KeptStretch& kept, const Bitmap& bitmap, const ColourTable16& colours,
                const ImageRows& target, int x, int y, const ImageRect& clip);

// Writes the paint's pels into the rows with the bitmap's top-left pel at
// (x, y), cut to the rows, only where they differ from what the rows hold.
// Gives what was written, top first: one rectangle per run of changed rows,
// as wide as the changes in those rows; runs never touch.
std::vector<ImageRect> WriteChangedPels(const PaintPels& paint, const ImageRows& target, int x,
                                        int y);

// The frame a paint of one index with a stretch over it (or none) shows,
// apart from the stretch's source pels; none for other paints.
std::optional<StretchFrame> FrameOfPaint(const PaintPels& paint);

}  // namespace pm::win
