// Export of every sheet.
#include "tool/export.h"

#include <filesystem>
#include <system_error>

#include "canvas/canvas.h"
#include "canvas/shown_page.h"
#include "platform/helpers/codepage.h"
#include "presentation/model.h"
#include "render/layout.h"
#include "render/renderer.h"
#include "tool/ordered_jobs.h"
#include "tool/pdf_writer.h"
#include "tool/png_writer.h"
#include "tool/recorded_load.h"

std::string SheetPngName(std::size_t index, std::int16_t number) {
  std::string digits = std::to_string(index);
  if (digits.size() < 3) digits.insert(0, 3 - digits.size(), '0');
  return "sheet-" + digits + "-n" + std::to_string(number) + ".png";
}

int RunExport(const ExportOptions& options, std::ostream& out, std::ostream& err) {
  const LoadOutcome outcome = LoadForTool(options.file);
  // Every message the program would show is an error of the file, also a
  // page bitmap's, after which the load goes on.
  for (const std::string& message : outcome.messages)
    err << options.file << ": error: " << message << "\n";
  int status = outcome.result == 0 || !outcome.messages.empty() ? 1 : 0;

  if (presentation.sheets == nullptr) {
    err << options.file << ": no sheets to export\n";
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

  std::error_code directoryError;
  std::filesystem::create_directories(options.directory, directoryError);
  if (directoryError) {
    err << options.directory << ": " << directoryError.message() << "\n";
    return 1;
  }

  std::optional<PdfWriter> pdf;
  if (options.pdf) {
    pdf.emplace(*options.pdf);
    if (!pdf->Ok()) {
      err << *options.pdf << ": cannot write the file\n";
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
  // rows are compressed on the pool's threads, and each picture is written,
  // in the sheets' order, once it is done. The canvas is read and
  // compressed once: the PNG file and the PDF page hold the same rows.
  OrderedJobs<std::optional<PngImage>> compressions(
      options.threads != 0 ? options.threads : MachineThreads());
  std::size_t written = 0;
  const auto writeOldest = [&]() -> bool {
    const std::size_t i = written++;
    if (options.progress) err << "\rexport: sheet " << (i + 1) << " of " << sheets.size() << std::flush;
    const std::optional<PngImage> picture = compressions.TakeOldest();
    const std::filesystem::path png =
        std::filesystem::path(options.directory) / SheetPngName(i, sheets[i]->number);
    if (!picture || !WritePngFile(png.string(), *picture)) {
      if (options.progress) err << "\n";
      err << png.string() << ": cannot write the file\n";
      return false;
    }
    if (pdf) {
      pdf->AddPage(*picture, shown, HiddenText(*sheets[i], shown));
      pdf->AddOutlineEntry(OutlineTitle(*sheets[i]));
      if (options.notes && !sheets[i]->notes.empty()) pdf->AddTextPages(shown, NotesText(*sheets[i]));
    }
    return true;
  };
  for (const Sheet* sheet : sheets) {
    RenderSheet(SheetCanvas.ps, sheet);
    compressions.HandIn(
        [rows = GpiGatherBitmapRows(SheetCanvas.ps, options.scale, shown)]() mutable {
          return rows ? DeflatePngRows(std::move(*rows)) : std::nullopt;
        });
    if (compressions.Outstanding() >= compressions.Window() && !writeOldest()) return 1;
  }
  while (compressions.Outstanding() > 0)
    if (!writeOldest()) return 1;
  if (options.progress) err << "\n";
  if (pdf && !pdf->Finish()) {
    err << *options.pdf << ": cannot write the file\n";
    return 1;
  }
  out << "exported " << sheets.size() << (sheets.size() == 1 ? " sheet" : " sheets") << " to "
      << options.directory << (options.pdf ? " and " + *options.pdf : std::string()) << "\n";
  return 0;
}
