// Test support only: lets tests and the fuzzer start again from an empty
// presentation. The program itself never calls this, since its records
// live until it ends.
#pragma once

// Releases every sheet and line made so far and puts the presentation back
// to its state at program start (no title, page 0 by 0, no sheets). Any
// reference to an earlier sheet or line is dangling afterwards.
void ReleasePresentationsForTesting();
