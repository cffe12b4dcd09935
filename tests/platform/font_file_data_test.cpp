// SPDX-License-Identifier: MIT
// Compressed font files inflated into memory: whole files only (of one or
// more members), within the bound, and nothing for files that are no gzip
// files or are cut short.
#include <gtest/gtest.h>
#include <zlib.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "platform/devfonts/font_file_data.h"

namespace {

using pm::kMaxInflatedFontBytes;

// The tests build gzip files from known bytes, write them to the temporary folder and compare what
// InflatedFontFile returns with the original. Content makes the same bytes for the same size on
// each call, Gzipped compresses them with zlib, and WriteFile puts the finished file under the
// name of the case. A refused file has to give an empty optional and not part of the data.
std::vector<unsigned char> Content(std::size_t size) {
  std::vector<unsigned char> bytes(size);
  // The product alone repeats every 256 bytes; the shifted index changes every 128. Bytes 0 and
  // 256 are thus 0 and 2, so a lost or repeated block shows in the comparison.
  for (std::size_t i = 0; i < size; ++i)
    bytes[i] = static_cast<unsigned char>((i * 131) ^ (i >> 7));
  return bytes;
}

std::vector<unsigned char> Gzipped(const std::vector<unsigned char>& bytes) {
  const auto path = std::filesystem::temp_directory_path() / "tavolux-gzip-source.gz";
  gzFile out = gzopen(path.c_str(), "wb");
  EXPECT_NE(out, nullptr);
  gzwrite(out, bytes.data(), static_cast<unsigned>(bytes.size()));
  // Closing writes out the remaining data and the trailer, so the file may be read back only after
  // this.
  gzclose(out);
  std::ifstream in(path, std::ios::binary);
  std::vector<unsigned char> file((std::istreambuf_iterator<char>(in)), {});
  std::filesystem::remove(path);
  return file;
}

std::string WriteFile(const std::string& name, const std::vector<unsigned char>& bytes) {
  const auto path = std::filesystem::temp_directory_path() / name;
  // The stream is a temporary that ends with this statement, so the file is closed and complete
  // before its path is returned.
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()),
             static_cast<std::streamsize>(bytes.size()));
  return path.string();
}

TEST(FontFileData, InflatesWholeFilesWithinTheBoundOnly) {
  const std::vector<unsigned char> content = Content(300000);  // several read chunks
  const std::vector<unsigned char> gzip = Gzipped(content);
  // Half of the file still begins with a valid header, so the missing end is noticed only while
  // inflating.
  const std::vector<unsigned char> cut(gzip.begin(), gzip.begin() + gzip.size() / 2);
  // Two members one after the other: the file's last size field tells only
  // the second member's size, less than the whole, or more.
  const auto Members = [&content](std::size_t split) {
    // Content up to the split goes into the first member and the rest into the second. A split of
    // 70000 leaves 230000 bytes for the last one.
    std::vector<unsigned char> file =
        Gzipped({content.begin(), content.begin() + static_cast<std::ptrdiff_t>(split)});
    const std::vector<unsigned char> second =
        Gzipped({content.begin() + static_cast<std::ptrdiff_t>(split), content.end()});
    file.insert(file.end(), second.begin(), second.end());
    return file;
  };
  struct Case {
    const char* name;
    std::vector<unsigned char> file;
    std::size_t limit;
    bool inflates;
  };
  // The limits around the 300000 bytes show the bound: 300001 inflates, 299999 doesn't. With a
  // split at 1000 the last member has 299000 bytes, which is within 299999 though the whole isn't,
  // so the bound must apply to the sum of the members. The uncompressed content starts with 00 83
  // and not with gzip's 1F 8B, and must not be passed through as it is.
  const Case cases[] = {
      {"whole.pcf.gz", gzip, kMaxInflatedFontBytes, true},
      {"one-byte-under-the-bound.pcf.gz", gzip, content.size() + 1, true},
      {"over-the-bound.pcf.gz", gzip, content.size() - 1, false},
      {"small-last-member.pcf.gz", Members(content.size() - 1000), kMaxInflatedFontBytes, true},
      {"large-last-member.pcf.gz", Members(70000), kMaxInflatedFontBytes, true},
      {"members-over-the-bound.pcf.gz", Members(1000), content.size() - 1, false},
      {"cut-short.pcf.gz", cut, kMaxInflatedFontBytes, false},
      {"not-compressed.pcf.gz", content, kMaxInflatedFontBytes, false},
      {"empty.pcf.gz", {}, kMaxInflatedFontBytes, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = WriteFile(c.name, c.file);
    const std::optional<std::vector<unsigned char>> inflated = pm::InflatedFontFile(path, c.limit);
    ASSERT_EQ(inflated.has_value(), c.inflates);
    if (inflated) {
      EXPECT_EQ(*inflated, content);
    }
    std::filesystem::remove(path);
  }
  // A file that can't be opened gives an empty result as well.
  EXPECT_FALSE(pm::InflatedFontFile("/nonexistent/tavolux/font.pcf.gz", kMaxInflatedFontBytes));
}

TEST(FontFileData, KnowsCompressedNames) {
  struct Case {
    const char* file;
    bool gzip;
  };
  // Only the ending decides, in either case of letters, and its dot is required: "gz" and
  // "font.tgz" are refused, while a bare ".gz" counts.
  constexpr Case cases[] = {{"helvR12.pcf.gz", true}, {"HELVR12.PCF.GZ", true},
                            {"helvR12.pcf", false},   {"gz", false},
                            {"font.tgz", false},      {".gz", true}};
  for (const Case& c : cases) EXPECT_EQ(pm::IsGzipFontFile(c.file), c.gzip) << c.file;
}

}  // namespace
