// SPDX-License-Identifier: MIT
// Putting the program's records back to their state at program start, for
// suites, benchmarks and fuzz targets that read or draw again and again in
// one process. The program itself never does this: its records live until
// it ends.
#pragma once

// Forgets the font catalogue, empties the font cache (its entries are
// released) and sets next lcid back to 1. Logical fonts already made in a
// presentation space stay there, so a caller that resets should go on in a
// fresh presentation space.
void ResetFontsForTesting();
// Releases every sheet and line made so far and puts the presentation back
// to its state at program start (no title, page 0 by 0, no sheets). Any
// reference to an earlier sheet or line is dangling afterwards.
void ReleasePresentationsForTesting();
