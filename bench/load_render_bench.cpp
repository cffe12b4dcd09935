// SPDX-License-Identifier: MIT
// Loading presentations (with fonts warm, and cold as in a program's first
// load), drawing the busiest sheet, and the font catalogue and cache.
#include <benchmark/benchmark.h>

#include <malloc.h>

#include <array>
#include <filesystem>
#include <fstream>

#include "bench/bench_support.h"
#include "fonts/fonts.h"
#include "platform/devfonts/realised_font.h"
#include "presentation/model.h"
#include "presentation/reader.h"
#include "presentation/record_store.h"
#include "tests/support/records.h"
#include "canvas/canvas.h"
#include "canvas/page_background.h"
#include "render/renderer.h"

namespace {

void BM_LoadPresentation(benchmark::State& state) {
  bench::EnsureCanvas();
  const int sheets = static_cast<int>(state.range(0));
  const auto path = bench::GeneratedPresentation(sheets);
  bench::TimeLoads(state, path);
  const double lines = 10.0 * sheets;
  state.counters["lines"] = lines;
  state.counters["per_line"] = benchmark::Counter(
      lines, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
  state.SetComplexityN(sheets);
  ReleasePresentationsForTesting();
}
BENCHMARK(BM_LoadPresentation)
    ->Arg(10)
    ->Arg(100)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(50000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity();
// A few iterations only fit in the time of one run of the large case, so it
// runs again, and its spread shows.
BENCHMARK(BM_LoadPresentation)
    ->Name("BM_LoadPresentationRepeated")
    ->Arg(10000)
    ->Repetitions(3)
    ->Unit(benchmark::kMillisecond);

// The same 50,000 sheets, with accented letters in every line, in code page
// 850 and in UTF-8: the file's encoding costs the reading little.
void BM_LoadPresentationInCodePage(benchmark::State& state) {
  bench::EnsureCanvas();
  const auto path = bench::GeneratedPresentation(50000, static_cast<std::uint32_t>(state.range(0)));
  bench::TimeLoads(state, path);
  state.counters["codePage"] = static_cast<double>(presentation.codePage);
  state.counters["per_line"] = benchmark::Counter(
      500000, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
  ReleasePresentationsForTesting();
}
BENCHMARK(BM_LoadPresentationInCodePage)
    ->Arg(850)
    ->Arg(1208)
    ->Repetitions(5)
    ->Unit(benchmark::kMillisecond);

// What the records of a big file take in memory: the heap in use after the
// load less the heap before it (sheets, lines, texts, notes, the map of
// sheet numbers), and the memory made present ahead that the load kept
// (its lines and texts), per sheet and against the file's own size.
void BM_RecordsOfABigFile(benchmark::State& state) {
  bench::EnsureCanvas();
  const int sheets = static_cast<int>(state.range(0));
  const auto path = bench::GeneratedPresentation(sheets);
  const double fileBytes = static_cast<double>(std::filesystem::file_size(path));
  // Small blocks in the heap and large ones mapped on their own.
  const auto inUse = [] {
    const struct mallinfo2 info = ::mallinfo2();
    return static_cast<double>(info.uordblks + info.hblkhd);
  };
  // A first load fills the font cache and the glyph metrics, which later
  // loads share; only what a warm load adds is counted.
  bench::Load(path.c_str());
  double recordBytes = 0;
  for (auto _ : state) {
    ReleasePresentationsForTesting();
    const double before = inUse();
    benchmark::DoNotOptimize(bench::Load(path.c_str()));
    recordBytes = inUse() - before + static_cast<double>(CountKeptRecords().aheadBytes);
  }
  state.counters["bytes_per_sheet"] = recordBytes / sheets;
  state.counters["file_bytes_per_sheet"] = fileBytes / sheets;
  state.counters["records_to_file"] = recordBytes / fileBytes;
  const KeptRecords kept = CountKeptRecords();
  state.counters["line_record_bytes"] = sizeof(Line);
  state.counters["sheet_record_bytes"] = sizeof(Sheet);
  state.counters["text_bytes_per_sheet"] = static_cast<double>(kept.textBytes) / sheets;
  ReleasePresentationsForTesting();
}
BENCHMARK(BM_RecordsOfABigFile)->Arg(1000)->Arg(100000)->Iterations(1)->Unit(benchmark::kMillisecond);

// The first load of a program and its first sheet drawn: no font file
// opened yet, so the faces of that sheet's lines are opened and its lines
// measured afresh (a load measures nothing). Beside BM_LoadPresentation of
// the same size, where the fonts are warm.
void BM_LoadPresentationColdFonts(benchmark::State& state) {
  bench::EnsureCanvas();
  const int sheets = static_cast<int>(state.range(0));
  const auto path = bench::GeneratedPresentation(sheets);
  for (auto _ : state) {
    state.PauseTiming();
    ReleasePresentationsForTesting();
    pm::CloseFontFiles();
    state.ResumeTiming();
    benchmark::DoNotOptimize(bench::Load(path.c_str()));
    if (presentation.sheets != nullptr) RenderSheet(SheetCanvas.ps, presentation.sheets);
  }
  state.counters["lines"] = 10.0 * sheets;
  ReleasePresentationsForTesting();
}
BENCHMARK(BM_LoadPresentationColdFonts)
    ->Arg(100)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMillisecond);

// The sheet of the tour with the most lines (page bitmap, bullets, shadow
// and depth).
const Sheet* BusiestTourSheet() {
  std::filesystem::current_path(bench::ExamplesDir());
  if (!bench::Load("tour.tvx")) return nullptr;
  const Sheet* busiest = nullptr;
  int most = -1;
  for (const Sheet* s = presentation.sheets; s; s = s->next) {
    int lines = 0;
    for (const Line* l = s->lines; l; l = l->next) ++lines;
    if (lines > most) most = lines, busiest = s;
  }
  return busiest;
}

void BM_RenderBusiestSheet(benchmark::State& state) {
  bench::EnsureCanvas();
  ReleasePresentationsForTesting();
  const Sheet* sheet = BusiestTourSheet();
  if (!sheet) {
    state.SkipWithError("tour.tvx did not load");
    return;
  }
  int lines = 0;
  for (const Line* l = sheet->lines; l; l = l->next) ++lines;
  for (auto _ : state) RenderSheet(SheetCanvas.ps, sheet);
  state.counters["lines"] = lines;
  state.counters["page_bitmap"] = PageBackground.loaded;
}
BENCHMARK(BM_RenderBusiestSheet)->Unit(benchmark::kMicrosecond);

// Sheets whose text is far larger than the canvas: outline glyphs of up to
// 65,535 points, with shadow and thousands of depth copies. Argument 0 is
// one line of twenty W at point 65535 with shadow and depth on a page 30,000
// pels high; 1 three glyphs at point 5000 cut by the canvas's edges; 2 a
// column of lines at point 400 with shadow and depth. The first benchmark
// takes a new point size (one less each time) for every drawing, so that no
// glyph of it was rasterised before, as on the first visit of a sheet; the
// second draws the same sheet again, as on every later visit.
struct OversizedSheet {
  const char* before;  // the entries up to the point size
  int point;
  const char* after;
};
constexpr std::array<OversizedSheet, 3> kOversizedSheets{{
    {"size 640,30000\nsheet 1\nline WWWWWWWWWWWWWWWWWWWW\npoint ", 65535, "\nfx SD\n"},
    {"size 640,4000\nsheet 1\nline OXO\npoint ", 5000, "\nfx SD\n"},
    {"size 640,480\nsheet 1\nline Wall\npoint ", 400, "\nfx SD\nline Wall\nline Wall\n"},
}};

bool LoadOversized(const OversizedSheet& sheet, int point, const std::filesystem::path& path) {
  ReleasePresentationsForTesting();
  { std::ofstream(path, std::ios::binary) << sheet.before << point << sheet.after; }
  return bench::Load(path.c_str()) && presentation.sheets;
}

void RenderOversized(benchmark::State& state, bool newSize) {
  bench::EnsureCanvas();
  const OversizedSheet& sheet = kOversizedSheets.at(static_cast<std::size_t>(state.range(0)));
  const auto path = std::filesystem::temp_directory_path() / "tavolux-bench-oversized.tvx";
  if (!LoadOversized(sheet, sheet.point, path)) {
    state.SkipWithError("the sheet did not load");
    return;
  }
  int point = sheet.point;
  for (auto _ : state) {
    if (newSize) {
      state.PauseTiming();
      LoadOversized(sheet, --point, path);
      state.ResumeTiming();
    }
    RenderSheet(SheetCanvas.ps, presentation.sheets);
  }
  std::filesystem::remove(path);
  ReleasePresentationsForTesting();
}
void BM_RenderOversizedSheetNewSize(benchmark::State& state) { RenderOversized(state, true); }
void BM_RenderOversizedSheetAgain(benchmark::State& state) { RenderOversized(state, false); }
BENCHMARK(BM_RenderOversizedSheetNewSize)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RenderOversizedSheetAgain)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

void BM_ScanFonts(benchmark::State& state) {
  bench::EnsureCanvas();
  // The table is only ever written with the same values again, so scanning
  // anew needs no reset; the first, cold scan is timed in main.
  for (auto _ : state) benchmark::DoNotOptimize(ScanFonts(SheetCanvas.ps));
}
BENCHMARK(BM_ScanFonts)->Unit(benchmark::kMillisecond);

void BM_ObtainCachedFont(benchmark::State& state) {
  bench::EnsureCanvas();
  ObtainFont(SheetCanvas.ps, "Helv", 12, 0);
  for (auto _ : state) benchmark::DoNotOptimize(ObtainFont(SheetCanvas.ps, "Helv", 12, 0));
}
BENCHMARK(BM_ObtainCachedFont);

}  // namespace
