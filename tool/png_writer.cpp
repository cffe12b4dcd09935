// PNG files of the tool.
#include "tool/png_writer.h"

#include <zlib.h>

#include <cstdio>

#include "platform/helpers/regular_file.h"

namespace {

// Writes everything the writer hands its sink to the file at path.
bool WriteThroughSink(const std::string& path,
                      const std::function<bool(const ByteSink& sink)>& writer) {
  WrittenFile file = CreateFileForWriting(path.c_str());
  if (!file) return false;
  const bool written = writer([&file](std::span<const std::uint8_t> bytes) {
    return std::fwrite(bytes.data(), 1, bytes.size(), file.get()) == bytes.size();
  });
  // A failed write is never put at the name: the old file stays.
  return written && CloseWrittenFile(std::move(file));
}

}  // namespace

std::vector<std::uint8_t> EncodeRgbaPng(std::int32_t width, std::int32_t height,
                                        std::span<const std::uint8_t> rgba) {
  if (width <= 0 || height <= 0 ||
      rgba.size() != static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4)
    return {};
  PngFormat format;
  format.width = static_cast<std::uint32_t>(width);
  format.height = static_cast<std::uint32_t>(height);
  format.pels = PngPels::kRgba;
  const std::size_t rowBytes = PngRowBytes(format);
  const auto image = DeflatePngRows(
      format,
      [&](std::uint32_t y, std::span<std::uint8_t> out) {
        const auto row = rgba.subspan(y * rowBytes, rowBytes);
        std::copy(row.begin(), row.end(), out.begin());
      },
      Z_BEST_COMPRESSION);
  if (!image) return {};
  std::vector<std::uint8_t> png;
  WritePng(*image, [&png](std::span<const std::uint8_t> bytes) {
    png.insert(png.end(), bytes.begin(), bytes.end());
    return true;
  });
  return png;
}

bool WriteFileBytes(const std::string& path, std::span<const std::uint8_t> bytes) {
  return WriteThroughSink(path, [bytes](const ByteSink& sink) { return sink(bytes); });
}

bool WritePngFile(const std::string& path, const PngImage& image) {
  return WriteThroughSink(path, [&image](const ByteSink& sink) { return WritePng(image, sink); });
}
