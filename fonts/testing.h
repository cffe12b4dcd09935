// Test support only: puts the font catalogue and the font cache back to
// their state at program start. The program itself never calls this.
#pragma once

// Clears the FontMatchTable, empties the font cache (its entries are
// released) and sets next lcid back to 1. Logical fonts already made in a
// presentation space stay there, so a test that resets should go on in a
// fresh presentation space.
void ResetFontsForTesting();
