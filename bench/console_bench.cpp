// SPDX-License-Identifier: MIT
// Drawing the whole presenter console, as its clock does once a second and
// every step does: the talk's second sheet with its notes and the next
// sheet, on a 1920 by 1080 and a 3840 by 2160 console.
#include <benchmark/benchmark.h>

#include <filesystem>

#include "bench/bench_support.h"
#include "console/console.h"
#include "presentation/model.h"
#include "presentation/reader.h"
#include "canvas/canvas.h"
#include "render/renderer.h"
#include "tests/support/records.h"

namespace {

void BM_DrawConsole(benchmark::State& state) {
  bench::EnsureCanvas();
  ReleasePresentationsForTesting();
  std::filesystem::current_path(bench::ExamplesDir());
  if (!bench::Load("talk.tvx") || presentation.sheets == nullptr ||
      presentation.sheets->next == nullptr) {
    state.SkipWithError("talk.tvx did not load");
    return;
  }
  const Sheet* sheet = presentation.sheets->next;
  RenderSheet(SheetCanvas.ps, sheet);
  ConsoleSurface surface;
  SizeConsoleSurface(surface, static_cast<LONG>(state.range(0)), static_cast<LONG>(state.range(1)));
  ConsoleState console;
  console.current = sheet;
  console.page = SIZEL{presentation.width, presentation.height};
  console.started = console.running = true;
  for (auto _ : state) {
    ++console.elapsedSeconds;
    DrawConsole(surface, console);
  }
  ReleasePresentationsForTesting();
}
BENCHMARK(BM_DrawConsole)->Args({1920, 1080})->Args({3840, 2160})->Unit(benchmark::kMillisecond);

// The generated 1,000-sheet presentation (10 lines a sheet in mixed faces
// and effects) loaded, and an overview of it with sheet selected chosen on
// a surface of the benchmark's two arguments; false, the benchmark
// skipped, when it did not load.
bool OpenGeneratedOverview(benchmark::State& state, ConsoleSurface& surface,
                           OverviewState& overview, LONG selected) {
  bench::EnsureCanvas();
  ReleasePresentationsForTesting();
  if (!bench::Load(bench::GeneratedPresentation(1000).c_str())) {
    state.SkipWithError("the generated presentation did not load");
    return false;
  }
  SizeConsoleSurface(surface, static_cast<LONG>(state.range(0)), static_cast<LONG>(state.range(1)));
  overview.selected = selected;
  overview.current = presentation.sheets;
  overview.page = SIZEL{presentation.width, presentation.height};
  return true;
}

// Opening the overview of a generated 1,000-sheet presentation (10 lines a
// sheet in mixed faces and effects): a fresh set of pictures each time, so
// every picture that shows is drawn, on a 1920 by 1080 and a 3840 by 2160
// console.
void BM_OpenOverview(benchmark::State& state) {
  ConsoleSurface surface;
  OverviewState overview;
  if (!OpenGeneratedOverview(state, surface, overview, 500)) return;
  overview.firstRow = OverviewFirstRow(LayOutOverview(surface.width, surface.height, overview.page),
                                       overview.selected, 0);
  for (auto _ : state) {
    OverviewPictures pictures;
    DrawOverview(surface, pictures, overview);
    benchmark::DoNotOptimize(pictures.draws());
  }
  ReleasePresentationsForTesting();
}
BENCHMARK(BM_OpenOverview)->Args({1920, 1080})->Args({3840, 2160})->Unit(benchmark::kMillisecond);

// An arrow key in the open overview of 1,000 sheets, on a 1920 by 1080 and a
// 3840 by 2160 surface: the frame moves between two sheets of one row and
// only the heading and the two frames are drawn again (second figure), or,
// as before, the whole overview with its pictures kept (first figure).
void OverviewKey(benchmark::State& state, bool whole) {
  ConsoleSurface surface;
  OverviewState overview;
  if (!OpenGeneratedOverview(state, surface, overview, 0)) return;
  OverviewPictures pictures;
  DrawOverview(surface, pictures, overview);
  for (auto _ : state) {
    const LONG before = overview.selected;
    overview.selected = 1 - before;
    if (whole)
      DrawOverview(surface, pictures, overview);
    else
      benchmark::DoNotOptimize(MoveOverviewFrame(surface, overview, before));
  }
  ReleasePresentationsForTesting();
}
void BM_OverviewKeyWholeRedraw(benchmark::State& state) { OverviewKey(state, true); }
void BM_OverviewKeyFramesOnly(benchmark::State& state) { OverviewKey(state, false); }
BENCHMARK(BM_OverviewKeyWholeRedraw)
    ->Args({1920, 1080})
    ->Args({3840, 2160})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OverviewKeyFramesOnly)
    ->Args({1920, 1080})
    ->Args({3840, 2160})
    ->Unit(benchmark::kMillisecond);

}  // namespace
