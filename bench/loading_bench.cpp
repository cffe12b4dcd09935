// SPDX-License-Identifier: MIT
// Loading at scale: many lines in one sheet, many distinct fonts, and the
// tool's check and dump on large files (BM_LoadPresentation loads many
// sheets). Each grows linearly; the per-item counters show whether the cost
// per line, font or sheet stays flat as the input grows.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <tuple>

#include "bench/bench_support.h"
#include "fonts/fonts.h"
#include "presentation/entry_reader.h"
#include "presentation/model.h"
#include "presentation/reader.h"
#include "canvas/canvas.h"
#include "tests/support/records.h"
#include "tool/check.h"
#include "tool/dump.h"
#include "tool/recorded_load.h"

namespace {

std::filesystem::path WriteBenchFile(const std::string& name, const std::string& text) {
  const auto path = std::filesystem::temp_directory_path() / ("tavolux-bench-" + name + ".tvx");
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
  return path;
}

void PerItem(benchmark::State& state, double items, const char* name) {
  state.counters[name] = benchmark::Counter(
      items, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// One sheet of many lines: each line is appended to the same sheet.
void BM_LoadLinesOfOneSheet(benchmark::State& state) {
  bench::EnsureCanvas();
  const int lines = static_cast<int>(state.range(0));
  std::string text = "size 640,480\nsheet 1\n";
  for (int i = 0; i < lines; ++i) text += "line Line " + std::to_string(i) + "\n";
  const auto path = WriteBenchFile("lines-" + std::to_string(lines), text);
  bench::TimeLoads(state, path);
  PerItem(state, lines, "per_line");
  ReleasePresentationsForTesting();
}
BENCHMARK(BM_LoadLinesOfOneSheet)->Arg(10000)->Arg(40000)->Unit(benchmark::kMillisecond);

// Fills the font cache with `count` distinct outline fonts (five faces,
// sizes outside the standard ones, two type-bit values), then times the
// look-up of the oldest entry, which sits at the back of the list.
void BM_LookUpOldestOfManyFonts(benchmark::State& state) {
  bench::EnsureCanvas();
  const int count = static_cast<int>(state.range(0));
  ResetFontsForTesting();
  ScanFonts(SheetCanvas.ps);
  const auto requestOf = [](int i) {
    const int face = i % kFaceCount;
    const int rest = i / kFaceCount;
    return std::tuple{kFaceNames[face], static_cast<std::uint16_t>(25 + rest / 2),
                      static_cast<std::uint16_t>((rest % 2) * FATTR_SEL_BOLD)};
  };
  for (int i = 0; i < count; ++i) {
    const auto [face, point, bits] = requestOf(i);
    ObtainFont(SheetCanvas.ps, face, point, bits);
  }
  const auto [face, point, bits] = requestOf(0);
  for (auto _ : state) benchmark::DoNotOptimize(ObtainFont(SheetCanvas.ps, face, point, bits));
  state.counters["fonts"] = count;
  ResetFontsForTesting();
  ScanFonts(SheetCanvas.ps);
}
BENCHMARK(BM_LookUpOldestOfManyFonts)->Arg(1000)->Arg(100000)->Unit(benchmark::kNanosecond);

// Makes 100,000 distinct fonts from scratch, as a file of that many
// distinct face, size and type combinations would.
void BM_ObtainManyDistinctFonts(benchmark::State& state) {
  bench::EnsureCanvas();
  const int count = static_cast<int>(state.range(0));
  for (auto _ : state) {
    state.PauseTiming();
    ResetFontsForTesting();
    ScanFonts(SheetCanvas.ps);
    state.ResumeTiming();
    for (int i = 0; i < count; ++i) {
      const int rest = i / kFaceCount;
      benchmark::DoNotOptimize(ObtainFont(SheetCanvas.ps, kFaceNames[i % kFaceCount],
                                          static_cast<std::uint16_t>(25 + rest / 2),
                                          static_cast<std::uint16_t>((rest % 2) * FATTR_SEL_BOLD)));
    }
  }
  PerItem(state, count, "per_font");
  ResetFontsForTesting();
  ScanFonts(SheetCanvas.ps);
}
BENCHMARK(BM_ObtainManyDistinctFonts)->Arg(100000)->Unit(benchmark::kMillisecond);

// The check of a file with one numbered sheet and then `count` sheet 0
// entries: each asks which sheet its lines join.
void BM_CheckManySheetZeroEntries(benchmark::State& state) {
  bench::EnsureCanvas();
  const int count = static_cast<int>(state.range(0));
  std::string text = "size 640,480\nsheet 1\nline a\n";
  for (int i = 0; i < count; ++i) text += "sheet 0\nline b\n";
  const auto path = WriteBenchFile("sheet0-" + std::to_string(count), text);
  for (auto _ : state) benchmark::DoNotOptimize(CheckPresentationFile(path.string()));
  PerItem(state, count, "per_entry");
  ReleasePresentationsForTesting();
}
BENCHMARK(BM_CheckManySheetZeroEntries)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

// The check and the dump of many linked sheets of one line each.
std::filesystem::path ManyShortSheets(int count) {
  std::string text = "size 640,480\n";
  for (int s = 1; s <= count; ++s)
    text += "sheet " + std::to_string(s % 30000 + 1) + "\nnext " +
            std::to_string((s + 1) % 30000 + 1) + "\nline Sheet " + std::to_string(s) + "\n";
  return WriteBenchFile("short-" + std::to_string(count), text);
}

void BM_CheckManySheets(benchmark::State& state) {
  bench::EnsureCanvas();
  const int count = static_cast<int>(state.range(0));
  const auto path = ManyShortSheets(count);
  for (auto _ : state) benchmark::DoNotOptimize(CheckPresentationFile(path.string()));
  PerItem(state, count, "per_sheet");
  ReleasePresentationsForTesting();
}
BENCHMARK(BM_CheckManySheets)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_DumpManySheets(benchmark::State& state) {
  bench::EnsureCanvas();
  const int count = static_cast<int>(state.range(0));
  const auto path = ManyShortSheets(count);
  for (auto _ : state) {
    const LoadOutcome outcome = LoadForTool(path.string());
    benchmark::DoNotOptimize(DumpPresentationJson(outcome));
  }
  PerItem(state, count, "per_sheet");
  ReleasePresentationsForTesting();
}
BENCHMARK(BM_DumpManySheets)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace

namespace {

// Only the reading of entries (no entry carried out) of the generated file
// of 10,000 sheets: what the character rules cost a line.
void BM_ReadEntriesOnly(benchmark::State& state) {
  const auto path = bench::GeneratedPresentation(10000);
  std::size_t entries = 0;
  for (auto _ : state) {
    std::FILE* file = std::fopen(path.c_str(), "rb");
    EntryReader reader(file);
    Entry entry;
    entries = 0;
    while (reader.Next(entry)) ++entries;
    std::fclose(file);
  }
  PerItem(state, 100000, "per_line");
  state.counters["entries"] = static_cast<double>(entries);
}
BENCHMARK(BM_ReadEntriesOnly)->Unit(benchmark::kMillisecond);

}  // namespace

namespace {

// The text bench/big_file_first_frame.sh shows beside sent: 100,000 sheets
// of 10 lines, each line with its face, point size and type (four entries a
// line). The load is most of the time to the first sheet on the screen.
void BM_LoadTheBigOnScreenText(benchmark::State& state) {
  bench::EnsureCanvas();
  constexpr int kSheets = 100000;
  static constexpr const char* kFaces[] = {"Helv", "Tms Rmn", "Courier", "System Proportional",
                                           "System Monospaced"};
  static constexpr int kPoints[] = {8, 10, 12, 14, 18, 24, 30};
  std::string text = "title Generated\nsize 640,480\n";
  int n = 0;
  for (int s = 1; s <= kSheets; ++s) {
    text += "sheet " + std::to_string(s % 30000 + 1) + "\nnext " +
            std::to_string((s + 1) % 30000 + 1) + "\n";
    for (int l = 0; l < 10; ++l, ++n) {
      text += "line Line " + std::to_string(l + 1) + " of sheet " + std::to_string(s) +
              ": the quick brown fox\nfont " + kFaces[n % 5] + "\npoint " +
              std::to_string(kPoints[n % 7]) + "\ntype " +
              (n % 4 == 0   ? "B"
               : n % 4 == 1 ? "I"
                            : "normal") +
              "\n";
    }
  }
  const auto path = WriteBenchFile("big-onscreen", text);
  bench::TimeLoads(state, path);
  PerItem(state, 10.0 * kSheets, "per_line");
  ReleasePresentationsForTesting();
}
BENCHMARK(BM_LoadTheBigOnScreenText)->Unit(benchmark::kMillisecond);

}  // namespace
