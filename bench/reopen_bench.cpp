// SPDX-License-Identifier: MIT
// Opening the same large presentation again and again, as Open does it: the
// load, then the current sheet moves to the new presentation and the earlier
// records are released. Resident memory after each open shows whether
// reopening grows the program: while a load runs the earlier presentation
// must stay valid, so two presentations' worth is the most it may hold.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "bench/bench_support.h"
#include "presentation/model.h"
#include "presentation/reader.h"
#include "presentation/record_store.h"
#include "tests/support/records.h"

namespace {

double ResidentMiB() {
  long pages = 0;
  long resident = 0;
  std::FILE* statm = std::fopen("/proc/self/statm", "r");
  if (statm == nullptr) return 0;
  if (std::fscanf(statm, "%ld %ld", &pages, &resident) != 2) resident = 0;
  std::fclose(statm);
  return static_cast<double>(resident) * static_cast<double>(::sysconf(_SC_PAGESIZE)) /
         (1024.0 * 1024.0);
}

// About 50 MB: 5,000 sheets of 10 lines of 1,000 characters.
std::filesystem::path FiftyMegabytePresentation() {
  const auto path = std::filesystem::temp_directory_path() / "tavolux-bench-50mb.tvx";
  if (std::filesystem::exists(path)) return path;
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << "title Fifty megabytes\nsize 640,480\n";
  const std::string text(990, 'x');
  for (int s = 1; s <= 5000; ++s) {
    out << "sheet " << s << "\nnext " << (s % 5000) + 1 << "\n";
    for (int l = 0; l < 10; ++l) out << "line " << l << " " << text << "\n";
  }
  return path;
}

void BM_ReopenFiftyMegabytesSixTimes(benchmark::State& state) {
  bench::EnsureCanvas();
  const auto path = FiftyMegabytePresentation();
  ReleasePresentationsForTesting();
  double after[7] = {};
  for (auto _ : state) {
    for (int open = 1; open <= 6; ++open) {
      benchmark::DoNotOptimize(bench::Load(path.c_str()));
      const Sheet* current = presentation.sheets;  // the current sheet moves here
      benchmark::DoNotOptimize(current);
      ReleaseEarlierRecords();
      after[open] = ResidentMiB();
    }
  }
  for (int open = 1; open <= 6; ++open)
    state.counters["rss_MiB_after_open_" + std::to_string(open)] = after[open];
  ReleasePresentationsForTesting();
}
BENCHMARK(BM_ReopenFiftyMegabytesSixTimes)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
