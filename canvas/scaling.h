// SPDX-License-Identifier: MIT
// Showing a picture larger or smaller: the whole-number scale that fits a
// room, and the copy of a picture stretched onto a rectangle, each source pel
// a block, or smoothed by area.
#pragma once

#include "platform/pm_types.h"

// The largest whole-number scale (at least 1) at which a picture of size
// fits room in both directions; 1 for an empty picture.
LONG LargestWholeScale(SIZEL size, SIZEL room);

// Copies size pels from source's lower-left corner onto the rectangle of
// target (right and top exclusive), each source pel a block of the target
// (or, shrinking, the pel each target pel falls on).
void CopyStretched(HPS target, HPS source, SIZEL size, const RECTL& onto);
// The same copy resampled by area: at a whole-number scale each source pel
// is a block, shrunk each target pel the mean colour of the pels it covers.
void CopySmoothed(HPS target, HPS source, SIZEL size, const RECTL& onto);
