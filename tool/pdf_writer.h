// A PDF file of pictures, one page per picture: each page is the image of a
// PNG file (its compressed rows under Flate with the PNG predictor, indexed
// pels with their palette), filling a media box of one point per pel.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "platform/png_encoder.h"
#include "platform/regular_file.h"

class PdfWriter {
 public:
  // Opens the file for writing; Ok() tells whether that worked.
  explicit PdfWriter(const std::string& path);
  bool Ok() const { return file_ != nullptr && !failed_; }
  // Adds a page with the picture; false for a format PDF images do not
  // take (RGBA) or a failed write.
  bool AddPage(const PngImage& picture);
  // Writes the page tree, the cross-reference table and the trailer, and
  // closes the file. True when every write succeeded.
  bool Finish();

 private:
  int BeginObject();
  void EndObject();
  void Write(std::string_view text);
  void WriteBytes(std::span<const std::uint8_t> bytes);

  FileHandle file_;
  bool failed_ = false;
  std::uint64_t written_ = 0;
  // Byte offset of each object; index 0 is the free head of the table.
  std::vector<std::uint64_t> offsets_;
  std::vector<int> pageObjects_;
};

// Object numbers reserved for the catalogue and the page tree.
inline constexpr int kPdfCatalogObject = 1;
inline constexpr int kPdfPagesObject = 2;
