// Export of every sheet.
#include "tool/export.h"

#include <filesystem>
#include <system_error>

#include "presentation/model.h"
#include "render/canvas/canvas.h"
#include "render/renderer.h"
#include "tool/pdf_writer.h"
#include "tool/recorded_load.h"

std::string SheetPngName(std::size_t index, std::int16_t number) {
  std::string digits = std::to_string(index);
  if (digits.size() < 3) digits.insert(0, 3 - digits.size(), '0');
  return "sheet-" + digits + "-n" + std::to_string(number) + ".png";
}

std::vector<std::uint8_t> CanvasRgb(HPS ps, int scale, std::int32_t& width, std::int32_t& height) {
  SIZEL size{};
  width = 0;
  height = 0;
  if (!GpiQueryBitmapSize(ps, &size) || size.cx <= 0 || size.cy <= 0 || scale < 1) return {};
  width = size.cx * scale;
  height = size.cy * scale;
  std::vector<std::uint8_t> rgb(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 3);
  std::size_t at = 0;
  for (LONG row = size.cy - 1; row >= 0; --row) {
    const std::size_t rowStart = at;
    for (LONG x = 0; x < size.cx; ++x) {
      const POINTL point{x, row};
      const LONG colour = GpiQueryPelRGB(ps, &point);
      const auto value = static_cast<std::uint32_t>(colour < 0 ? 0 : colour);
      for (int repeat = 0; repeat < scale; ++repeat) {
        rgb[at++] = static_cast<std::uint8_t>(value >> 16);
        rgb[at++] = static_cast<std::uint8_t>(value >> 8);
        rgb[at++] = static_cast<std::uint8_t>(value);
      }
    }
    // The same row again for the rest of the scale.
    const std::size_t rowLength = at - rowStart;
    for (int repeat = 1; repeat < scale; ++repeat) {
      std::copy(rgb.begin() + static_cast<std::ptrdiff_t>(rowStart),
                rgb.begin() + static_cast<std::ptrdiff_t>(rowStart + rowLength),
                rgb.begin() + static_cast<std::ptrdiff_t>(at));
      at += rowLength;
    }
  }
  return rgb;
}

int RunExport(const ExportOptions& options, std::ostream& out, std::ostream& err) {
  const LoadOutcome outcome = LoadForTool(options.file);
  // Every message the program would show is an error of the file, also a
  // page bitmap's, after which the load goes on.
  for (const std::string& message : outcome.messages)
    err << options.file << ": error: " << message << "\n";
  int status = outcome.result == 0 || !outcome.messages.empty() ? 1 : 0;

  std::vector<const Sheet*> sheets;
  for (const Sheet* sheet = presentation.sheets; sheet != nullptr; sheet = sheet->next)
    sheets.push_back(sheet);
  if (sheets.empty()) {
    err << options.file << ": no sheets to export\n";
    return status;
  }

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
    const std::filesystem::path png =
        std::filesystem::path(options.directory) / SheetPngName(i, sheets[i]->number);
    if (!GpiSaveBitmapPNG(SheetCanvas.ps, png.c_str(), options.scale)) {
      if (options.progress) err << "\n";
      err << png.string() << ": cannot write the file\n";
      return 1;
    }
    if (pdf) {
      std::int32_t width = 0;
      std::int32_t height = 0;
      const std::vector<std::uint8_t> rgb = CanvasRgb(SheetCanvas.ps, options.scale, width, height);
      pdf->AddPage(width, height, rgb);
    }
  }
  if (options.progress) err << "\n";
  if (pdf && !pdf->Finish()) {
    err << *options.pdf << ": cannot write the file\n";
    return 1;
  }
  out << "exported " << sheets.size() << (sheets.size() == 1 ? " sheet" : " sheets") << " to "
      << options.directory << (options.pdf ? " and " + *options.pdf : std::string()) << "\n";
  return status;
}
