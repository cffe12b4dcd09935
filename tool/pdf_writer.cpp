// The PDF writer.
#include "tool/pdf_writer.h"

#include <zlib.h>

#include <array>

PdfWriter::PdfWriter(const std::string& path)
    : file_(std::fopen(path.c_str(), "wb")), offsets_(3, 0) {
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

bool PdfWriter::AddPage(std::int32_t width, std::int32_t height,
                        std::span<const std::uint8_t> rgb) {
  if (!Ok() || width <= 0 || height <= 0 ||
      rgb.size() != static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 3)
    return false;

  uLongf packedLength = compressBound(static_cast<uLong>(rgb.size()));
  std::vector<std::uint8_t> packed(packedLength);
  if (compress2(packed.data(), &packedLength, rgb.data(), static_cast<uLong>(rgb.size()),
                Z_DEFAULT_COMPRESSION) != Z_OK) {
    failed_ = true;
    return false;
  }
  packed.resize(packedLength);

  const std::string w = std::to_string(width);
  const std::string h = std::to_string(height);
  const int image = BeginObject();
  Write("<< /Type /XObject /Subtype /Image /Width " + w + " /Height " + h +
        " /ColorSpace /DeviceRGB /BitsPerComponent 8 /Interpolate false /Filter /FlateDecode "
        "/Length " +
        std::to_string(packed.size()) + " >>\nstream\n");
  WriteBytes(packed);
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
  const bool closed = std::fclose(file_.release()) == 0;
  return ok && closed;
}
