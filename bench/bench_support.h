// Shared set-up of the benchmarks: the canvas, generated presentations and
// the tour.
#pragma once

#include <filesystem>
#include <string>

namespace bench {

// Creates the canvas (and so the font catalogue) once per process.
void EnsureCanvas();
// Writes a presentation of `sheets` sheets of 10 lines each, with mixed
// faces, sizes, styles and effects, and returns its path.
std::filesystem::path GeneratedPresentation(int sheets);
// The examples folder of the source tree (page bitmaps are found from it).
std::filesystem::path ExamplesDir();

}  // namespace bench
