// Where the records of every presentation read live: each sheet and line
// ever made stays valid until the program ends, so a sheet on the screen
// stays valid while a later presentation is read. A deque never moves its
// elements as it grows.
#pragma once

#include <deque>

#include "presentation/model.h"

std::deque<Sheet>& SheetStore();
std::deque<Line>& LineStore();
