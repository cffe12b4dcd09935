// GpiSaveBitmapPNG: the bitmap of a presentation space as an 8-bit RGB PNG
// file, top row first, every pel enlarged to scale x scale pels.
#include <zlib.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "platform/gpi/internal.h"

namespace pm {
namespace {

constexpr LONG kMaxScale = 64;
constexpr std::int64_t kMaxImagePels = std::int64_t{256} * 1024 * 1024;
constexpr std::uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

void AppendBigEndian(std::vector<std::uint8_t>& out, std::uint32_t value) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<std::uint8_t>(value >> shift));
}

// One chunk: length, type, data, CRC of type and data.
void AppendChunk(std::vector<std::uint8_t>& out, const char (&type)[5],
                 const std::vector<std::uint8_t>& data) {
  AppendBigEndian(out, static_cast<std::uint32_t>(data.size()));
  const std::size_t typeAt = out.size();
  out.insert(out.end(), type, type + 4);
  out.insert(out.end(), data.begin(), data.end());
  const uLong crc = crc32(0L, out.data() + typeAt, static_cast<uInt>(out.size() - typeAt));
  AppendBigEndian(out, static_cast<std::uint32_t>(crc));
}

struct DeflateStream {
  z_stream stream{};
  bool open = false;
  DeflateStream() { open = deflateInit(&stream, Z_DEFAULT_COMPRESSION) == Z_OK; }
  ~DeflateStream() {
    if (open) deflateEnd(&stream);
  }
  DeflateStream(const DeflateStream&) = delete;
  DeflateStream& operator=(const DeflateStream&) = delete;

  // Compresses input onto out; finish ends the stream.
  bool Feed(const std::vector<std::uint8_t>& input, bool finish, std::vector<std::uint8_t>& out) {
    stream.next_in = const_cast<Bytef*>(input.data());
    stream.avail_in = static_cast<uInt>(input.size());
    std::uint8_t buffer[16384];
    for (;;) {
      stream.next_out = buffer;
      stream.avail_out = sizeof buffer;
      const int result = deflate(&stream, finish ? Z_FINISH : Z_NO_FLUSH);
      if (result == Z_STREAM_ERROR) return false;
      out.insert(out.end(), buffer, buffer + (sizeof buffer - stream.avail_out));
      if (finish ? result == Z_STREAM_END : stream.avail_out != 0) return true;
    }
  }
};

std::uint32_t PelRGB(const Bitmap& bitmap, std::size_t at) {
  if (!bitmap.Indexed()) return bitmap.rgb[at];
  const std::uint8_t index = bitmap.indices[at];
  return index < bitmap.palette.size() ? bitmap.palette[index] : 0;
}

// The compressed image data: every scaled row, filter type 0, from the top.
bool CompressPels(const Bitmap& bitmap, std::size_t scale, std::vector<std::uint8_t>& out) {
  DeflateStream deflater;
  if (!deflater.open) return false;
  const std::size_t width = static_cast<std::size_t>(bitmap.width);
  std::vector<std::uint8_t> row(1 + width * scale * 3);
  for (std::int32_t y = bitmap.height - 1; y >= 0; --y) {
    std::size_t at = 1;
    for (std::size_t x = 0; x < width; ++x) {
      const std::uint32_t rgb = PelRGB(bitmap, static_cast<std::size_t>(y) * width + x);
      for (std::size_t i = 0; i < scale; ++i) {
        row[at++] = static_cast<std::uint8_t>(rgb >> 16);
        row[at++] = static_cast<std::uint8_t>(rgb >> 8);
        row[at++] = static_cast<std::uint8_t>(rgb);
      }
    }
    for (std::size_t i = 0; i < scale; ++i)
      if (!deflater.Feed(row, false, out)) return false;
  }
  return deflater.Feed({}, true, out);
}

struct FileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};

bool WriteFile(PCSZ path, const std::vector<std::uint8_t>& bytes) {
  std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path, "wb"));
  if (!file) return false;
  const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file.get()) == bytes.size();
  const bool closed = std::fclose(file.release()) == 0;
  if (written && closed) return true;
  std::remove(path);
  return false;
}

}  // namespace
}  // namespace pm

// FALSE without a bitmap or path, for a scale outside 1..64 or an image of
// more than 256 Mi pels, or when the file cannot be written.
BOOL GpiSaveBitmapPNG(HPS hps, PCSZ path, LONG scale) {
  const pm::Bitmap* bitmap = pm::SelectedBitmap(hps);
  if (!bitmap || !path || scale < 1 || scale > pm::kMaxScale) return FALSE;
  if (bitmap->width <= 0 || bitmap->height <= 0) return FALSE;
  const std::int64_t width = std::int64_t{bitmap->width} * scale;
  const std::int64_t height = std::int64_t{bitmap->height} * scale;
  if (width * height > pm::kMaxImagePels) return FALSE;

  std::vector<std::uint8_t> header;
  pm::AppendBigEndian(header, static_cast<std::uint32_t>(width));
  pm::AppendBigEndian(header, static_cast<std::uint32_t>(height));
  header.insert(header.end(), {8, 2, 0, 0, 0});  // 8 bits, RGB, deflate, no filter, no interlace
  std::vector<std::uint8_t> pels;
  if (!pm::CompressPels(*bitmap, static_cast<std::size_t>(scale), pels)) return FALSE;

  std::vector<std::uint8_t> file(std::begin(pm::kSignature), std::end(pm::kSignature));
  pm::AppendChunk(file, "IHDR", header);
  pm::AppendChunk(file, "IDAT", pels);
  pm::AppendChunk(file, "IEND", {});
  return pm::WriteFile(path, file) ? TRUE : FALSE;
}
