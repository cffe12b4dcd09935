// SPDX-License-Identifier: MIT
// Feeds arbitrary bytes to the presentation file reader as a file, in a
// working folder with page bitmaps that the inputs can name.
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz/work_folder.h"

#include "presentation/read_observer.h"
#include "tests/support/records.h"
#include "platform/pm_types.h"
#include "presentation/model.h"
#include "presentation/reader.h"
#include "canvas/canvas.h"
#include "render/renderer.h"

namespace {

// The program never frees records or font cache entries. The records are
// released after every run; the font cache only every so many runs, since
// it then needs a fresh canvas and a new font catalogue.
constexpr int kRunsBetweenFontResets = 4096;
// Whatever was read is drawn too, as the program would show it; a few sheets
// are enough to reach every path of the renderer. So that every run stays
// short, a sheet is drawn only while the text drawings of the run (each
// line once, and once more for its shadow and for each depth copy) stay
// within a budget; a sheet beyond it is passed over.
constexpr int kSheetsDrawn = 4;
constexpr std::int64_t kTextDrawingsPerRun = 32;

std::int64_t TextDrawings(const Sheet& sheet) {
  std::int64_t drawings = 0;
  for (const Line* line = sheet.lines; line != nullptr; line = line->next)
    drawings += 1 + (line->shadow != 0 ? 1 : 0) + line->depth;
  return drawings;
}

std::string inputPath;
int runsSinceReset = 0;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  CreateCanvas(NULLHANDLE);
  inputPath = fuzzwork::EnterWorkFolder("tavolux-fuzz-reader");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (!fuzzwork::WriteInput(inputPath, data, size)) return 0;

  ReadObserver unshown;
  LoadPresentation(inputPath.c_str(), unshown);
  int drawn = 0;
  std::int64_t budget = kTextDrawingsPerRun;
  for (const Sheet* sheet = presentation.sheets; sheet && drawn < kSheetsDrawn;
       sheet = sheet->next) {
    const std::int64_t drawings = TextDrawings(*sheet);
    if (drawings > budget) continue;
    budget -= drawings;
    RenderSheet(SheetCanvas.ps, sheet);
    ++drawn;
  }

  ReleasePresentationsForTesting();
  if (++runsSinceReset == kRunsBetweenFontResets) {
    runsSinceReset = 0;
    ResetFontsForTesting();
    // Logical fonts stay in the old presentation space, so go on in a fresh
    // canvas, whose making runs the font catalogue again.
    CreateCanvas(NULLHANDLE);
  }
  return 0;
}
