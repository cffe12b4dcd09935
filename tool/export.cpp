// Export of every sheet.
#include "tool/export.h"

#include <filesystem>
#include <system_error>

#include "presentation/model.h"
#include "canvas/canvas.h"
#include "render/renderer.h"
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
  }

  for (std::size_t i = 0; i < sheets.size(); ++i) {
    if (options.progress) err << "\rexport: sheet " << (i + 1) << " of " << sheets.size() << std::flush;
    RenderSheet(SheetCanvas.ps, sheets[i]);
    // The canvas is read and compressed once; the PNG file and the PDF page
    // hold the same compressed rows.
    const std::optional<PngImage> picture = GpiDeflateBitmap(SheetCanvas.ps, options.scale);
    const std::filesystem::path png =
        std::filesystem::path(options.directory) / SheetPngName(i, sheets[i]->number);
    if (!picture || !WritePngFile(png.string(), *picture)) {
      if (options.progress) err << "\n";
      err << png.string() << ": cannot write the file\n";
      return 1;
    }
    if (pdf) pdf->AddPage(*picture);
  }
  if (options.progress) err << "\n";
  if (pdf && !pdf->Finish()) {
    err << *options.pdf << ": cannot write the file\n";
    return 1;
  }
  out << "exported " << sheets.size() << (sheets.size() == 1 ? " sheet" : " sheets") << " to "
      << options.directory << (options.pdf ? " and " + *options.pdf : std::string()) << "\n";
  return 0;
}
