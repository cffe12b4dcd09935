// SPDX-License-Identifier: MIT
// Exporting every sheet of a loaded presentation: PNG files alone, and PNG
// files with the PDF, as tavolux-tool export writes them; and the encoding
// of one canvas on its own.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <sstream>

#include "bench/bench_support.h"
#include "platform/helpers/png_encoder.h"
#include "presentation/model.h"
#include "presentation/reader.h"
#include "canvas/canvas.h"
#include "render/renderer.h"
#include "tool/export.h"

namespace {

// Only ExportSheets and its two string streams are timed. Totalling and deleting the folder happen
// while the clock is paused, and the deletion leaves the next iteration no earlier output.
void BM_ExportSheets(benchmark::State& state) {
  bench::EnsureCanvas();
  const int sheets = static_cast<int>(state.range(0));
  const bool withPdf = state.range(1) != 0;
  const auto path = bench::GeneratedPresentation(sheets);
  if (!bench::Load(path.c_str())) {
    state.SkipWithError("the generated presentation did not load");
    return;
  }
  const auto folder = std::filesystem::temp_directory_path() / "tavolux-bench-export";
  ExportOptions options;
  options.directory = folder.string();
  if (withPdf) options.pdf = (folder / "all.pdf").string();
  std::uintmax_t bytes = 0;
  for (auto _ : state) {
    std::ostringstream out;
    std::ostringstream err;
    // SkipWithError does not leave the loop by itself, hence the break.
    if (ExportSheets(options, out, err) != 0) {
      state.SkipWithError(err.str().c_str());
      break;
    }
    state.PauseTiming();
    // Starting from zero each time makes bytes_written the output of one export, the last,
    // whatever the number of iterations. With the PDF on, all.pdf lies in the same folder and is
    // counted too.
    bytes = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
      bytes += entry.file_size();
    std::filesystem::remove_all(folder);
    state.ResumeTiming();
  }
  state.counters["sheets"] = sheets;
  state.counters["bytes_written"] = static_cast<double>(bytes);
  // The two flags turn the sheet count into time per sheet: an iteration of 3 seconds over 300
  // sheets shows as 10 ms.
  state.counters["per_sheet"] = benchmark::Counter(
      sheets, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_ExportSheets)
    ->ArgNames({"sheets", "pdf"})
    ->Args({300, 0})
    ->Args({300, 1})
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true);

// One drawn canvas, read and compressed as export does for each sheet.
void BM_DeflateCanvas(benchmark::State& state) {
  bench::EnsureCanvas();
  const auto path = bench::GeneratedPresentation(10);
  if (!bench::Load(path.c_str())) {
    state.SkipWithError("the generated presentation did not load");
    return;
  }
  // Drawn once before the loop, because GpiDeflateBitmap reads the pels from this presentation
  // space; the timing leaves the drawing out.
  RenderSheet(SheetCanvas.ps, presentation.sheets);
  const auto scale = static_cast<LONG>(state.range(0));
  std::size_t compressed = 0;
  for (auto _ : state) {
    const auto image = GpiDeflateBitmap(SheetCanvas.ps, scale);
    // An empty result counts as 0 bytes.
    compressed = image ? image->deflated.size() : 0;
    benchmark::DoNotOptimize(compressed);
  }
  state.counters["compressed_bytes"] = static_cast<double>(compressed);
}
BENCHMARK(BM_DeflateCanvas)->ArgName("scale")->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

}  // namespace
