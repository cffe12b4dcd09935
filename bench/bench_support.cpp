// SPDX-License-Identifier: MIT
#include "bench/bench_support.h"

#include <array>
#include <fstream>
#include <set>
#include <sstream>

#include "platform/helpers/codepage.h"

#include "platform/pm_types.h"
#include "presentation/reader.h"
#include "canvas/canvas.h"
#include "tests/support/records.h"
#include "presentation/read_observer.h"

namespace bench {

// The static's initialiser runs on the first call only, so later calls leave the canvas alone and
// a benchmark can call this at its start without checking.
void EnsureCanvas() {
  static const bool created = [] {
    CreateCanvas(NULLHANDLE);
    return true;
  }();
  (void)created;
}

int Load(const char* path) {
  ReadObserver unshown;
  return LoadPresentation(path, unshown);
}

// The pause covers the release and the hook, so the clock sees little but Load itself. The
// presentation of the last iteration stays loaded when the loop ends: callers can still read its
// fields, and release it themselves.
void TimeLoads(benchmark::State& state, const std::filesystem::path& path,
               const std::function<void()>& beforeEach) {
  for (auto _ : state) {
    state.PauseTiming();
    ReleasePresentationsForTesting();
    if (beforeEach) beforeEach();
    state.ResumeTiming();
    benchmark::DoNotOptimize(Load(path.c_str()));
  }
}

std::filesystem::path ExamplesDir() {
  return std::filesystem::path(TAVOLUX_SOURCE_DIR) / "examples";
}

std::filesystem::path GeneratedPresentation(int sheets) { return GeneratedPresentation(sheets, 0); }

std::filesystem::path GeneratedPresentation(int sheets, std::uint32_t codePage) {
  // One running line number n indexes these lists. Their lengths 5, 7, 4 and 3 share no factor, so
  // a combination of face, size, colour and alignment comes back only after 420 lines, or 42
  // sheets.
  static constexpr std::array<const char*, 5> kFaces = {"Helv", "Tms Rmn", "Courier",
                                                        "System Proportional", "System Monospaced"};
  static constexpr std::array<int, 7> kPoints = {8, 10, 12, 14, 18, 24, 30};
  static constexpr std::array<const char*, 4> kColours = {"black", "darkblue", "red", "darkgreen"};
  static constexpr std::array<const char*, 3> kAligns = {"C", "L", "R"};

  const std::string variant = codePage == 0 ? "" : "-cp" + std::to_string(codePage);
  const auto path = std::filesystem::temp_directory_path() /
                    ("tavolux-bench-" + std::to_string(sheets) + variant + ".tvx");
  // Written once per run, so that repetitions do not write the file again
  // (and its write-back does not run beside the loads they time).
  static std::set<std::filesystem::path> written;
  if (!written.insert(path).second) return path;
  // "Café, crème brûlée, ÆØÅ ±½" in code page 850, or plain ASCII.
  const std::string accents = codePage == 0 ? "the quick brown fox"
                                            : "Caf\x82, cr\x8Ame br\x96l\x82"
                                              "e, \x92\x9D\x8F \xF1\xAB";
  std::ostringstream out;
  out << "title Generated presentation of " << sheets << " sheets\nsize 640,480\n";
  int n = 0;
  for (int s = 1; s <= sheets; ++s) {
    // The remainder closes the ring: of 10 sheets, sheet 9 names 10 and sheet 10 names 1.
    out << "sheet " << s << "\nnext " << (s % sheets) + 1 << "\n";
    if (s % 3 == 0)
      out << "mode bullets\n";
    else if (s % 3 == 1)
      out << "mode plain\n";
    // n runs on across sheets while l restarts, so sheet 2 begins at n = 10: Helv at 14 points,
    // type normal, red, align L and fx SD.
    for (int l = 0; l < 10; ++l, ++n) {
      out << "font " << kFaces[n % kFaces.size()] << "\n"
          << "point " << kPoints[n % kPoints.size()] << "\n"
          << "type "
          << ((n % 4 == 0)   ? "B"
              : (n % 4 == 1) ? "I"
                             : "normal")
          << "\n"
          << "colour " << kColours[n % kColours.size()] << "\n"
          << "align " << kAligns[n % kAligns.size()] << "\n"
          << "fx " << ((n % 5 == 0) ? "SD" : "none") << "\n"
          << "line Line " << l + 1 << " of sheet " << s << ": " << accents << "\n";
    }
  }
  const std::string text = out.str();
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  // The text is held in code page 850 bytes, so only the UTF-8 variant is converted. The stream
  // closes on return, before a caller can open the path.
  file << (codePage == pm::kCodePageUtf8 ? pm::TextToUtf8(text, pm::kCodePage850) : text);
  return path;
}

}  // namespace bench
