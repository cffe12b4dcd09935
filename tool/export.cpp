// SPDX-License-Identifier: MIT
// Export of every sheet.
#include "tool/export.h"

#include <sys/stat.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <system_error>

#include "canvas/canvas.h"
#include "canvas/shown_page.h"
#include "platform/helpers/codepage.h"
#include "presentation/model.h"
#include "render/ink.h"
#include "render/layout.h"
#include "render/renderer.h"
#include "tool/diagnostics.h"
#include "tool/ordered_jobs.h"
#include "tool/pdf_ink.h"
#include "tool/pdf_writer.h"
#include "tool/png_writer.h"
#include "tool/recorded_load.h"

std::string SheetPngName(std::size_t index, std::int16_t number) {
  std::string digits = std::to_string(index);
  if (digits.size() < 3) digits.insert(0, 3 - digits.size(), '0');
  return "sheet-" + digits + "-n" + std::to_string(number) + ".png";
}

namespace {

// Whether output names the file that input names: the same device and
// inode, so also through a link or another spelling of the path. A name
// that means no file yet is no file that can be lost.
bool IsSameFile(const std::string& input, const std::string& output) {
  struct stat in {};
  struct stat out {};
  return ::stat(input.c_str(), &in) == 0 && ::stat(output.c_str(), &out) == 0 &&
         in.st_dev == out.st_dev && in.st_ino == out.st_ino;
}

// The first output of the export that is its input file; empty when none is.
std::string OutputThatIsTheInput(const ExportOptions& options) {
  if (options.pdf && IsSameFile(options.file, *options.pdf)) return *options.pdf;
  std::size_t index = 0;
  for (const Sheet* sheet = presentation.sheets; sheet != nullptr; sheet = sheet->next, ++index) {
    const std::string png =
        (std::filesystem::path(options.directory) / SheetPngName(index, sheet->number)).string();
    if (IsSameFile(options.file, png)) return png;
  }
  return {};
}

}  // namespace

int RunExport(const ExportOptions& options, std::ostream& out, std::ostream& err) {
  const std::string file = VisibleName(options.file);
  const LoadOutcome outcome = LoadForTool(options.file);
  // Every message the program would show is an error of the file, also a
  // page bitmap's, after which the load goes on.
  for (const std::string& message : outcome.messages)
    err << file << ": error: " << VisibleName(message) << "\n";
  int status = outcome.result == 0 || !outcome.messages.empty() ? 1 : 0;

  if (presentation.sheets == nullptr) {
    err << file << ": no sheets to export\n";
    return status;
  }
  const int written = ExportSheets(options, out, err);
  return written != 0 ? written : status;
}

namespace {

std::u32string Decoded(std::string_view text) {
  return pm::DecodeText(text, presentation.codePage);
}

// The sheet's lines as the PDF's hidden text: each where the renderer puts
// it, as high as its text box and as wide, when any of it lies on the page.
std::vector<PdfTextRun> HiddenText(const Sheet& sheet, SIZEL page) {
  std::vector<PdfTextRun> runs;
  for (const PlacedLine& placed : PlaceLines(sheet, presentation.width, presentation.height)) {
    const Line& line = *placed.line;
    const TextBox& box = TextBoxOf(line);
    const double ascent = box[TXTBOX_TOPLEFT].y;
    const double descent = -static_cast<double>(box[TXTBOX_BOTTOMLEFT].y);
    const double width = box[TXTBOX_BOTTOMRIGHT].x;
    const double x = placed.x;
    const double y = placed.y;
    const bool onPage = x < page.cx && x + width > 0 && y + ascent > 0 && y - descent < page.cy;
    if (line.text.empty() || !onPage) continue;
    runs.push_back({x, y, ascent + descent, width, Decoded(line.text)});
  }
  return runs;
}

// The outline entry of a sheet: its number and its first line.
std::u32string OutlineTitle(const Sheet& sheet) {
  std::u32string title = Decoded(std::to_string(sheet.number));
  if (sheet.lines != nullptr && !sheet.lines->text.empty())
    title += U": " + Decoded(sheet.lines->text);
  return title;
}

// A character as U+XXXX.
std::string CharacterName(char32_t character) {
  std::array<char, 16> name{};
  std::snprintf(name.data(), name.size(), "U+%04X", static_cast<unsigned>(character));
  return name.data();
}

std::vector<std::u32string> NotesText(const Sheet& sheet) {
  std::vector<std::u32string> lines{Decoded("Notes to sheet " + std::to_string(sheet.number)), U""};
  for (const std::string& note : sheet.notes) lines.push_back(Decoded(note));
  return lines;
}

}  // namespace

int ExportSheets(const ExportOptions& options, std::ostream& out, std::ostream& err) {
  std::vector<const Sheet*> sheets;
  for (const Sheet* sheet = presentation.sheets; sheet != nullptr; sheet = sheet->next)
    sheets.push_back(sheet);

  SheetInk ink;
  if (options.ink) {
    if (const auto error = ReadInkFile(*options.ink, ink)) {
      err << VisibleName(InkFileMessage(*options.ink, *error)) << "; nothing is written\n";
      return 1;
    }
  }
  const std::vector<InkStroke> noInk;
  const auto strokesOf = [&](const Sheet& sheet) -> const std::vector<InkStroke>& {
    const auto found = ink.find(sheet.number);
    return found == ink.end() ? noInk : found->second;
  };
  std::error_code directoryError;
  std::filesystem::create_directories(options.directory, directoryError);
  if (directoryError) {
    err << VisibleName(options.directory) << ": " << directoryError.message() << "\n";
    return 1;
  }
  // Checked once the folder is there: a path through it means a file only
  // then.
  if (const std::string input = OutputThatIsTheInput(options); !input.empty()) {
    err << VisibleName(input) << ": is the presentation file itself; nothing is written\n";
    return 1;
  }

  std::optional<PdfWriter> pdf;
  if (options.pdf) {
    pdf.emplace(*options.pdf);
    if (!pdf->Ok()) {
      err << VisibleName(*options.pdf) << ": cannot write the file\n";
      return 1;
    }
    if (presentation.title) pdf->SetTitle(Decoded(*presentation.title));
  }
  // What the window shows of the canvas, in pels; the PDF's pages are as
  // many points, whatever the scale.
  const SIZEL shown = options.wholeCanvas
                          ? SIZEL{kCanvasWidth, kCanvasHeight}
                          : ShownPageSize(presentation.width, presentation.height, true);

  // Each sheet is drawn on the one canvas and its rows gathered here; the
  // rows are compressed and the PNG file written and settled on the disk
  // under a name of its own on the pool's threads; each picture is put at
  // its name, in the sheets' order, once it is done, so that a file that
  // cannot be written stops the export there as one thread would. The
  // canvas is read and compressed once: the PNG file and the PDF page hold
  // the same rows.
  struct Picture {
    std::optional<PngImage> image;
    WrittenFile file;
    // With ink and a PDF: the sheet without the ink, for the PDF's page,
    // where the ink is drawn as lines above it.
    std::optional<PngImage> bare;
  };
  OrderedJobs<Picture> pictures(options.threads != 0 ? options.threads : MachineThreads());
  const auto pngPath = [&](std::size_t i) {
    return (std::filesystem::path(options.directory) / SheetPngName(i, sheets[i]->number)).string();
  };
  // The renames into the folder reach the disk with one flush of it,
  // however the export ends.
  struct FolderFlushedOnReturn {
    std::string anyFile;
    ~FolderFlushedOnReturn() {
      if (!anyFile.empty()) FlushFolderToDisk(anyFile);
    }
  } folderFlushed;
  std::size_t written = 0;
  const auto putOldest = [&]() -> bool {
    const std::size_t i = written++;
    if (options.progress)
      err << "\rexport: sheet " << (i + 1) << " of " << sheets.size() << std::flush;
    Picture picture = pictures.TakeOldest();
    const std::string png = pngPath(i);
    if (!picture.image || !picture.file.Commit(WrittenFile::FolderFlush::kByCaller)) {
      if (options.progress) err << "\n";
      err << VisibleName(png) << ": cannot write the file\n";
      return false;
    }
    folderFlushed.anyFile = png;
    if (pdf) {
      pdf->AddPage(picture.bare ? *picture.bare : *picture.image, shown,
                   HiddenText(*sheets[i], shown), PdfInkDrawing(strokesOf(*sheets[i])));
      pdf->AddOutlineEntry(OutlineTitle(*sheets[i]));
      if (options.notes && !sheets[i]->notes.empty()) {
        std::vector<char32_t> missing;
        pdf->AddNotesPages(NotesText(*sheets[i]), missing);
        if (options.progress && !missing.empty()) err << "\n";
        for (const char32_t character : missing)
          err << options.file << ": warning: sheet " << sheets[i]->number
              << ": no installed TrueType font has the character " << CharacterName(character)
              << " of the notes: it is drawn as a replacement\n";
      }
    }
    return true;
  };
  for (std::size_t i = 0; i < sheets.size(); ++i) {
    RenderSheet(SheetCanvas.ps, sheets[i]);
    const std::vector<InkStroke>& strokes = strokesOf(*sheets[i]);
    auto bareRows = pdf && !strokes.empty()
                        ? GpiGatherBitmapRows(SheetCanvas.ps, options.scale, shown)
                        : decltype(GpiGatherBitmapRows(SheetCanvas.ps, 1, shown)){};
    DrawInk(SheetCanvas.ps, strokes);
    pictures.HandIn([rows = GpiGatherBitmapRows(SheetCanvas.ps, options.scale, shown),
                     bareRows = std::move(bareRows), path = pngPath(i)]() mutable {
      Picture picture;
      if (rows) picture.image = DeflatePngRows(std::move(*rows));
      if (bareRows) picture.bare = DeflatePngRows(std::move(*bareRows));
      if (picture.image) picture.file = SettledPngFile(path, *picture.image);
      return picture;
    });
    if (pictures.Outstanding() >= pictures.Window() && !putOldest()) return 1;
  }
  while (pictures.Outstanding() > 0)
    if (!putOldest()) return 1;
  if (options.progress) err << "\n";
  if (pdf && !pdf->Finish()) {
    err << VisibleName(*options.pdf) << ": cannot write the file\n";
    return 1;
  }
  out << "exported " << sheets.size() << (sheets.size() == 1 ? " sheet" : " sheets") << " to "
      << VisibleName(options.directory)
      << (options.pdf ? " and " + VisibleName(*options.pdf) : std::string()) << "\n";
  return 0;
}
