// Where the font cache's entries live. Entries keep their addresses until
// the program ends (a deque never moves its elements as it grows); the cache
// list and the logical font ids in fonts.h name them.
#pragma once

#include <deque>

#include "fonts/fonts.h"

std::deque<FontEntry>& FontEntryStore();
