// SPDX-License-Identifier: MIT
// Feeds arbitrary bytes to the tool's check and dump as a presentation file,
// in a working folder with page bitmaps that the inputs can name: every
// finding is formatted as the tool prints it and the dump is made whole.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz/work_folder.h"
#include "canvas/canvas.h"
#include "tests/support/records.h"
#include "tool/check.h"
#include "tool/diagnostics.h"
#include "tool/dump.h"
#include "tool/recorded_load.h"

namespace {

// The font cache keeps its entries to the end of a process; it is emptied
// every so many runs, with a fresh canvas for the new font catalogue.
constexpr int kRunsBetweenFontResets = 4096;

std::string inputPath;
int runsSinceReset = 0;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  PrepareCanvas();
  inputPath = fuzzwork::EnterWorkFolder("tavolux-fuzz-tool");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (!fuzzwork::WriteInput(inputPath, data, size)) return 0;

  std::size_t printed = 0;
  for (const Diagnostic& diagnostic : CheckPresentationFile(inputPath))
    printed += FormatDiagnostic(inputPath, diagnostic).size();
  const std::string json = DumpPresentationJson(LoadForTool(inputPath));
  if (json.empty() || json.back() != '\n') __builtin_trap();  // a dump ends in a line feed
  (void)printed;

  if (++runsSinceReset == kRunsBetweenFontResets) {
    runsSinceReset = 0;
    ResetFontsForTesting();
    CreateCanvas(NULLHANDLE);
  }
  return 0;
}
