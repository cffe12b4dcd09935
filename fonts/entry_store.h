// SPDX-License-Identifier: MIT
// Where the font cache's entries live. Entries keep their addresses until
// the program ends (a deque never moves its elements as it grows); the cache
// list, its index by key and the logical font ids in fonts.h name them.
#pragma once

// Empties the font cache: its list, its index, the entries themselves, and
// sets the next lcid back to 1.
// Only for putting the program back to its start; any reference to an entry
// is dangling afterwards.
void ReleaseFontEntries();
