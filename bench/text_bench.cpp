// SPDX-License-Identifier: MIT
// Drawing text whose characters the faces lack: a sheet of 10 lines full of
// characters that come from fallback fonts (Greek, Cyrillic, Polish and
// Turkish letters, typographic marks, line drawing, CJK) in the five faces
// at bitmap and outline sizes, beside the same sheet in ASCII; warm, and
// with every font file closed before each drawing (the first visit).
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "bench/bench_support.h"
#include "platform/devfonts/realised_font.h"
#include "presentation/model.h"
#include "render/renderer.h"
#include "canvas/canvas.h"
#include "tests/support/records.h"

namespace {

// UTF-8 characters none of the bitmap fonts has.
constexpr const char* kFallbackCharacters[] = {
    "\xCF\x89",     "\xD0\x96",     "\xC4\x85",     "\xC5\x82",     "\xC5\x91",     "\xC5\x99",
    "\xC5\x9F",     "\xC4\x9F",     "\xC4\xB0",     "\xE2\x82\xAC", "\xE2\x80\x94", "\xE2\x80\x9C",
    "\xE2\x80\x9D", "\xE2\x80\xA6", "\xE2\x80\xA2", "\xE2\x89\xA4", "\xE2\x86\x92", "\xE2\x9C\x93",
    "\xE2\x95\x94", "\xE2\x95\x90", "\xE2\x96\x92", "\xE4\xB8\xAD", "\xCE\xB1",     "\xD0\xAF"};

constexpr const char* kLineStyles[] = {"font Helv\npoint 12\n",
                                       "font Tms Rmn\npoint 14\ntype B\n",
                                       "font Courier\npoint 10\ntype I\n",
                                       "font System Proportional\npoint 18\nfx S\n",
                                       "font System Monospaced\npoint 12\n",
                                       "font Helv\npoint 13\n",
                                       "font Tms Rmn\npoint 20\nfx S\n",
                                       "font Courier\npoint 11\n",
                                       "font System Proportional\npoint 12\ntype U\n",
                                       "font Helv\npoint 24\ntype B\nfx D\n"};

// Ten lines of 40 characters each: fallback characters, or ASCII letters.
std::filesystem::path SheetFile(bool fallback) {
  std::string file = "size 640,480\nsheet 1\n";
  std::size_t next = 0;
  for (const char* style : kLineStyles) {
    std::string text;
    for (int i = 0; i < 40; ++i, ++next)
      text += fallback ? kFallbackCharacters[next % std::size(kFallbackCharacters)]
                       : std::string(1, static_cast<char>('a' + next % 26));
    file += "line " + text + "\nalign L\n" + style;
  }
  const auto path = std::filesystem::temp_directory_path() /
                    (fallback ? "tavolux-bench-fallback.tvx" : "tavolux-bench-ascii.tvx");
  std::ofstream(path, std::ios::binary) << file;
  return path;
}

void RenderSheetOf(benchmark::State& state, bool fallback, bool cold) {
  bench::EnsureCanvas();
  ReleasePresentationsForTesting();
  if (!bench::Load(SheetFile(fallback).c_str()) || !presentation.sheets) {
    state.SkipWithError("the sheet did not load");
    return;
  }
  RenderSheet(SheetCanvas.ps, presentation.sheets);  // warm
  for (auto _ : state) {
    if (cold) {
      state.PauseTiming();
      pm::CloseFontFiles();
      state.ResumeTiming();
    }
    RenderSheet(SheetCanvas.ps, presentation.sheets);
  }
  state.counters["code_page"] = presentation.codePage;
  ReleasePresentationsForTesting();
}

void BM_RenderFallbackSheet(benchmark::State& state) { RenderSheetOf(state, true, false); }
void BM_RenderAsciiSheet(benchmark::State& state) { RenderSheetOf(state, false, false); }
void BM_RenderFallbackSheetColdFonts(benchmark::State& state) { RenderSheetOf(state, true, true); }
BENCHMARK(BM_RenderFallbackSheet)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RenderAsciiSheet)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RenderFallbackSheetColdFonts)->Unit(benchmark::kMillisecond);

}  // namespace
