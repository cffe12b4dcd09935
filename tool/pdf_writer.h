// A PDF file of pictures, one page per picture: each page is an image of
// 8-bit RGB pels (compressed with Flate), filling a media box of one point
// per pel.
#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <span>
#include <string>
#include <vector>

class PdfWriter {
 public:
  // Opens the file for writing; Ok() tells whether that worked.
  explicit PdfWriter(const std::string& path);
  bool Ok() const { return file_ != nullptr && !failed_; }
  // Adds a page with the picture: width * height pels, 3 bytes each (red,
  // green, blue), rows from the top down.
  bool AddPage(std::int32_t width, std::int32_t height, std::span<const std::uint8_t> rgb);
  // Writes the page tree, the cross-reference table and the trailer, and
  // closes the file. True when every write succeeded.
  bool Finish();

 private:
  struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
  };

  int BeginObject();
  void EndObject();
  void Write(std::string_view text);
  void WriteBytes(std::span<const std::uint8_t> bytes);

  std::unique_ptr<std::FILE, FileCloser> file_;
  bool failed_ = false;
  std::uint64_t written_ = 0;
  // Byte offset of each object; index 0 is the free head of the table.
  std::vector<std::uint64_t> offsets_;
  std::vector<int> pageObjects_;
};

// Object numbers reserved for the catalogue and the page tree.
inline constexpr int kPdfCatalogObject = 1;
inline constexpr int kPdfPagesObject = 2;
