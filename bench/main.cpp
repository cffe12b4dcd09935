// SPDX-License-Identifier: MIT
// The benchmarks' main: times the cold start of the font catalogue (the
// first ScanFonts builds the registry of installed fonts), then runs the
// registered benchmarks.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>

#include "bench/bench_support.h"

int main(int argc, char** argv) {
  const auto start = std::chrono::steady_clock::now();
  bench::EnsureCanvas();
  const auto cold = std::chrono::steady_clock::now() - start;
  std::printf("cold CreateCanvas with the first ScanFonts: %.2f ms\n",
              std::chrono::duration<double, std::milli>(cold).count());
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
