// SPDX-License-Identifier: MIT
// Shared set-up of the benchmarks: the canvas, generated presentations and
// the tour.
#pragma once

#include <benchmark/benchmark.h>

#include <filesystem>
#include <functional>
#include <cstdint>
#include <string>

namespace bench {

// Creates the canvas (and so the font catalogue) once per process.
void EnsureCanvas();
// Writes a presentation of `sheets` sheets of 10 lines each, with mixed
// faces, sizes, styles and effects, and returns its path.
std::filesystem::path GeneratedPresentation(int sheets);
// The same presentation with letters of code page 850's upper half in every
// line, written in code page 850 or (1208) in UTF-8.
std::filesystem::path GeneratedPresentation(int sheets, std::uint32_t codePage);
// Loads the presentation the way the program does; the messages of the load
// are not shown.
int Load(const char* path);
// Times one load of the presentation per iteration, each from no loaded
// presentation; `beforeEach` runs untimed before every load.
void TimeLoads(benchmark::State& state, const std::filesystem::path& path,
               const std::function<void()>& beforeEach = nullptr);
// The examples folder of the source tree (page bitmaps are found from it).
std::filesystem::path ExamplesDir();

}  // namespace bench
