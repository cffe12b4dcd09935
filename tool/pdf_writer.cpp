// The PDF writer.
#include "tool/pdf_writer.h"

#include <array>
#include <cstdio>

namespace {

// The colour space of the picture: RGB, or an index into the palette, given
// as hexadecimal red, green, blue.
std::string ColourSpace(const PngFormat& format) {
  if (format.pels != PngPels::kIndexed) return "/DeviceRGB";
  constexpr char kDigits[] = "0123456789ABCDEF";
  std::string table;
  for (const std::uint32_t rgb : format.palette)
    for (int shift = 20; shift >= 0; shift -= 4) table.push_back(kDigits[rgb >> shift & 0xF]);
  return "[/Indexed /DeviceRGB " + std::to_string(format.palette.size() - 1) + " <" + table + ">]";
}

}  // namespace

PdfWriter::PdfWriter(const std::string& path)
    : file_(CreateFileForWriting(path.c_str())), offsets_(3, 0) {
  // The binary comment tells tools the file holds 8-bit data.
  Write("%PDF-1.4\n%\xE2\xE3\xCF\xD3\n");
}

void PdfWriter::Write(std::string_view text) {
  WriteBytes({reinterpret_cast<const std::uint8_t*>(text.data()), text.size()});
}

void PdfWriter::WriteBytes(std::span<const std::uint8_t> bytes) {
  if (!file_ || failed_) return;
  if (std::fwrite(bytes.data(), 1, bytes.size(), file_.get()) != bytes.size()) failed_ = true;
  written_ += bytes.size();
}

int PdfWriter::BeginObject() {
  offsets_.push_back(written_);
  const int number = static_cast<int>(offsets_.size() - 1);
  Write(std::to_string(number) + " 0 obj\n");
  return number;
}

void PdfWriter::EndObject() { Write("endobj\n"); }

bool PdfWriter::AddPage(const PngImage& picture) {
  const PngFormat& format = picture.format;
  if (!Ok() || !PngFormatFits(format) || format.pels == PngPels::kRgba) return false;

  const std::string w = std::to_string(format.width);
  const std::string h = std::to_string(format.height);
  const std::string bits = std::to_string(format.bitDepth);
  const std::string colours = format.pels == PngPels::kIndexed ? "1" : "3";
  const int image = BeginObject();
  // Predictor 15: every row starts with its PNG filter type byte.
  Write("<< /Type /XObject /Subtype /Image /Width " + w + " /Height " + h + " /ColorSpace " +
        ColourSpace(format) + " /BitsPerComponent " + bits +
        " /Interpolate false /Filter /FlateDecode /DecodeParms << /Predictor 15 /Colors " +
        colours + " /BitsPerComponent " + bits + " /Columns " + w + " >> /Length " +
        std::to_string(picture.deflated.size()) + " >>\nstream\n");
  WriteBytes(picture.deflated);
  Write("\nendstream\n");
  EndObject();

  const std::string drawing = "q " + w + " 0 0 " + h + " 0 0 cm /Picture Do Q\n";
  const int contents = BeginObject();
  Write("<< /Length " + std::to_string(drawing.size()) + " >>\nstream\n" + drawing +
        "endstream\n");
  EndObject();

  const int page = BeginObject();
  Write("<< /Type /Page /Parent " + std::to_string(kPdfPagesObject) + " 0 R /MediaBox [0 0 " + w +
        " " + h + "] /Resources << /XObject << /Picture " + std::to_string(image) +
        " 0 R >> >> /Contents " + std::to_string(contents) + " 0 R >>\n");
  EndObject();
  pageObjects_.push_back(page);
  return Ok();
}

bool PdfWriter::Finish() {
  if (!file_) return false;

  offsets_[kPdfCatalogObject] = written_;
  Write(std::to_string(kPdfCatalogObject) + " 0 obj\n<< /Type /Catalog /Pages " +
        std::to_string(kPdfPagesObject) + " 0 R >>\n");
  EndObject();

  offsets_[kPdfPagesObject] = written_;
  std::string kids;
  for (const int page : pageObjects_) kids += std::to_string(page) + " 0 R ";
  Write(std::to_string(kPdfPagesObject) + " 0 obj\n<< /Type /Pages /Kids [" + kids +
        "] /Count " + std::to_string(pageObjects_.size()) + " >>\n");
  EndObject();

  // Every entry of the table is exactly 20 bytes.
  const std::uint64_t table = written_;
  Write("xref\n0 " + std::to_string(offsets_.size()) + "\n0000000000 65535 f \n");
  for (std::size_t i = 1; i < offsets_.size(); ++i) {
    std::array<char, 32> entry{};
    std::snprintf(entry.data(), entry.size(), "%010llu 00000 n \n",
                  static_cast<unsigned long long>(offsets_[i]));
    Write(entry.data());
  }
  Write("trailer\n<< /Size " + std::to_string(offsets_.size()) + " /Root " +
        std::to_string(kPdfCatalogObject) + " 0 R >>\nstartxref\n" + std::to_string(table) +
        "\n%%EOF\n");

  const bool ok = Ok();
  return CloseWrittenFile(std::move(file_)) && ok;
}
