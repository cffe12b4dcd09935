// SPDX-License-Identifier: MIT
// PNG files of the tool.
#include "tool/png_writer.h"

#include <cstdio>

#include "platform/helpers/regular_file.h"

namespace {

// Writes everything the writer hands its sink to a file for path, settled
// on the disk; none when a byte could not be written.
WrittenFile SettledThroughSink(const std::string& path,
                               const std::function<bool(const ByteSink& sink)>& writer) {
  WrittenFile file = CreateFileForWriting(path.c_str());
  if (!file) return {};
  const bool written = writer([&file](std::span<const std::uint8_t> bytes) {
    return std::fwrite(bytes.data(), 1, bytes.size(), file.get()) == bytes.size();
  });
  // A failed write is never put at the name: the old file stays.
  if (!written || !file.Settle()) return {};
  return file;
}

bool WriteThroughSink(const std::string& path,
                      const std::function<bool(const ByteSink& sink)>& writer) {
  return CloseWrittenFile(SettledThroughSink(path, writer));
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
      kPngSmallestLevel);
  if (!image) return {};
  std::vector<std::uint8_t> png;
  WritePng(*image, [&png](std::span<const std::uint8_t> bytes) {
    png.insert(png.end(), bytes.begin(), bytes.end());
    return true;
  });
  return png;
}

bool WriteFileBytes(const std::string& path, std::span<const std::uint8_t> bytes) {
  // An empty span succeeds and leaves an empty file, as fwrite then returns 0, which equals the
  // size.
  return WriteThroughSink(path, [bytes](const ByteSink& sink) { return sink(bytes); });
}

WrittenFile SettledPngFile(const std::string& path, const PngImage& image) {
  return SettledThroughSink(path, [&image](const ByteSink& sink) { return WritePng(image, sink); });
}

bool WritePngFile(const std::string& path, const PngImage& image) {
  return CloseWrittenFile(SettledPngFile(path, image));
}
