// SPDX-License-Identifier: MIT
// TrueType faces as the PDF notes embed them: the installed fonts read (a
// face of a collection too), their subsets, and broken files refused.
#include "tool/truetype_face.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "platform/font_files.h"

namespace {

TrueTypeFace FaceFor(char32_t character) {
  const std::optional<pm::TrueTypeFontFile> file =
      pm::TrueTypeFontFileFor("System Proportional", character);
  EXPECT_TRUE(file.has_value());
  std::optional<TrueTypeFace> face =
      file ? ReadTrueTypeFace(file->file, file->faceIndex) : std::nullopt;
  EXPECT_TRUE(face.has_value());
  return face ? std::move(*face) : TrueTypeFace{};
}

TrueTypeFace SubsetFace(const TrueTypeFace& face, const std::set<std::uint16_t>& glyphs) {
  std::optional<TrueTypeFace> subset =
      ParseTrueTypeFace(SubsetTrueTypeFace(face, glyphs), 0, "Sub");
  EXPECT_TRUE(subset.has_value());
  return subset ? std::move(*subset) : TrueTypeFace{};
}

// The sum of a whole font file's 32-bit words, which head's adjustment
// makes 0xB1B0AFBA.
std::uint32_t FileChecksum(const std::vector<std::uint8_t>& bytes) {
  std::uint32_t sum = 0;
  for (std::size_t i = 0; i < bytes.size(); i += 4) {
    std::uint32_t word = 0;
    for (std::size_t k = 0; k < 4; ++k)
      word = word << 8 | (i + k < bytes.size() ? bytes[i + k] : 0u);
    sum += word;
  }
  return sum;
}

TEST(TrueTypeSubset, KeepsGlyphIdsAndOnlyTheUsedOutlines) {
  const TrueTypeFace face = FaceFor('A');
  ASSERT_EQ(face.postScriptName, "DejaVuSans");
  const std::uint16_t a = GlyphOf(face, 'A');
  const std::uint16_t b = GlyphOf(face, 'B');
  ASSERT_NE(a, 0);
  ASSERT_NE(b, 0);
  ASSERT_GT(OutlineBytes(face, b), 0u);

  const std::vector<std::uint8_t> bytes = SubsetTrueTypeFace(face, {a});
  EXPECT_EQ(FileChecksum(bytes), 0xB1B0AFBAu);
  EXPECT_LT(bytes.size(), face.file.size() / 10);
  const TrueTypeFace subset = SubsetFace(face, {a});
  EXPECT_EQ(subset.glyphCount, face.glyphCount);
  EXPECT_EQ(subset.unitsPerEm, face.unitsPerEm);
  EXPECT_EQ(OutlineBytes(subset, a), OutlineBytes(face, a));
  EXPECT_GT(OutlineBytes(subset, 0), 0u);  // the missing glyph
  EXPECT_EQ(OutlineBytes(subset, b), 0u);
  EXPECT_EQ(AdvanceOf(subset, a), AdvanceOf(face, a));
  EXPECT_EQ(AdvanceOf(subset, 0), AdvanceOf(face, 0));
}

// An accented letter made of other glyphs keeps them.
TEST(TrueTypeSubset, KeepsThePartsOfACompositeGlyph) {
  const TrueTypeFace face = FaceFor(U'\u01FA');  // A with ring above and acute
  const std::uint16_t composite = GlyphOf(face, U'\u01FA');
  const std::vector<std::uint16_t> parts = ComponentsOf(face, composite);
  ASSERT_GE(parts.size(), 2u);
  const TrueTypeFace subset = SubsetFace(face, {composite});
  for (const std::uint16_t part : parts) {
    SCOPED_TRACE(part);
    EXPECT_GT(OutlineBytes(face, part), 0u);
    EXPECT_EQ(OutlineBytes(subset, part), OutlineBytes(face, part));
  }
  EXPECT_EQ(OutlineBytes(subset, GlyphOf(face, 'B')), 0u);
}

// Chinese comes from a face of a collection (WenQuanYi Zen Hei); its
// tables are copied out into a file of their own.
TEST(TrueTypeSubset, TakesOneFaceOutOfACollection) {
  const std::optional<pm::TrueTypeFontFile> file =
      pm::TrueTypeFontFileFor("System Proportional", U'\u4E2D');
  ASSERT_TRUE(file.has_value());
  ASSERT_EQ(std::filesystem::path(file->file).extension(), ".ttc");
  const TrueTypeFace face = FaceFor(U'\u4E2D');
  EXPECT_EQ(face.postScriptName, "WenQuanYiZenHei");
  const std::uint16_t glyph = GlyphOf(face, U'\u4E2D');
  ASSERT_NE(glyph, 0);
  const std::vector<std::uint8_t> bytes = SubsetTrueTypeFace(face, {glyph});
  EXPECT_EQ(FileChecksum(bytes), 0xB1B0AFBAu);
  EXPECT_LT(bytes.size(), face.file.size() / 20);
  const TrueTypeFace subset = SubsetFace(face, {glyph});
  EXPECT_EQ(OutlineBytes(subset, glyph), OutlineBytes(face, glyph));
  EXPECT_GT(OutlineBytes(subset, glyph), 0u);
  // The other faces of the collection are other fonts; past the last there is none.
  const std::optional<TrueTypeFace> other =
      ReadTrueTypeFace(file->file, file->faceIndex == 0 ? 1 : 0);
  ASSERT_TRUE(other.has_value());
  EXPECT_NE(other->postScriptName, face.postScriptName);
  EXPECT_FALSE(ReadTrueTypeFace(file->file, 99).has_value());
}

TEST(TrueTypeFaces, BrokenOrOtherFilesAreRefused) {
  const TrueTypeFace face = FaceFor('A');
  struct Case {
    const char* what;
    std::vector<std::uint8_t> bytes;
  };
  std::vector<std::uint8_t> cff = face.file;
  cff[0] = 'O', cff[1] = 'T', cff[2] = 'T', cff[3] = 'O';
  std::vector<std::uint8_t> collection = {'t', 't', 'c', 'f', 0, 1, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF};
  // The licence's embedding bits (fsType of OS/2): restricted, and bitmaps only.
  const auto withEmbedding = [&face](std::uint16_t bits) {
    std::vector<std::uint8_t> bytes = face.file;
    const std::size_t at = face.tables.at("OS/2").offset + 8;
    bytes[at] = static_cast<std::uint8_t>(bits >> 8);
    bytes[at + 1] = static_cast<std::uint8_t>(bits);
    return bytes;
  };
  ASSERT_TRUE(ParseTrueTypeFace(withEmbedding(0x0008), 0, "x").has_value());  // editable
  const Case cases[] = {
      {"empty", {}},
      {"cut short in the table directory", {face.file.begin(), face.file.begin() + 40}},
      {"cut short in the tables", {face.file.begin(), face.file.begin() + face.file.size() / 2}},
      {"outlines in CFF", cff},
      {"a collection whose faces lie beyond its end", collection},
      {"embedding restricted", withEmbedding(0x0002)},
      {"only bitmaps may be embedded", withEmbedding(0x0204)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_FALSE(ParseTrueTypeFace(c.bytes, 0, "x").has_value());
  }

  // A glyph whose outline loca puts past the glyph data: no subset.
  std::optional<TrueTypeFace> broken = ParseTrueTypeFace(face.file, 0, "x");
  ASSERT_TRUE(broken.has_value());
  const std::uint16_t a = GlyphOf(face, 'A');
  const std::size_t entry = broken->tables.at("loca").offset + 4u * (a + 1u);
  for (int k = 0; k < 4; ++k) broken->file[entry + k] = 0x7F;
  EXPECT_TRUE(SubsetTrueTypeFace(*broken, {a}).empty());
  // The end of A is the start of the glyph after it; others are whole.
  EXPECT_FALSE(SubsetTrueTypeFace(*broken, {GlyphOf(face, 'Z')}).empty());
}

}  // namespace

namespace {

// The screen takes U+2329 from Nimbus Sans, a font of CFF outlines, before
// any TrueType font that has it; the notes take the first TrueType one the
// same fallback tries.
TEST(TrueTypeFontFiles, SkipFontsOfOtherOutlines) {
  for (const char32_t character : {U'A', U'\u2329', U'\u301A'}) {
    SCOPED_TRACE(static_cast<unsigned>(character));
    const std::optional<pm::TrueTypeFontFile> file =
        pm::TrueTypeFontFileFor("System Proportional", character);
    ASSERT_TRUE(file.has_value());
    EXPECT_TRUE(ReadTrueTypeFace(file->file, file->faceIndex).has_value()) << file->file;
  }
  // Private characters that only CFF fonts have: none.
  EXPECT_FALSE(pm::TrueTypeFontFileFor("System Proportional", U'\uF8FF').has_value());
}

}  // namespace
