// SPDX-License-Identifier: MIT
// Reading and subsetting TrueType faces. Every read is bounded by the file
// and by its table: a broken font is refused, never read past.
#include "tool/truetype_face.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>

#include "platform/helpers/regular_file.h"

namespace {

// The largest font file read (a big CJK collection is some 20 MB).
constexpr std::uint64_t kMaxFontFileBytes = std::uint64_t{64} * 1024 * 1024;

// Big-endian reads that answer 0 past the end of the bytes.
struct Reader {
  // Held by reference: the vector must outlive the reader and keep its size while reads go on.
  const std::vector<std::uint8_t>& bytes;
  bool Has(std::uint64_t at, std::uint64_t count) const {
    // Compares with the bytes left instead of adding at + count, which could wrap for offsets
    // taken from a file. With 10 bytes, at 8 and count 4, 4 > 2 answers false; the first test
    // keeps the subtraction from going below zero.
    return at <= bytes.size() && count <= bytes.size() - at;
  }
  std::uint16_t U16(std::uint64_t at) const {
    if (!Has(at, 2)) return 0;
    return static_cast<std::uint16_t>(bytes[at] << 8 | bytes[at + 1]);
  }
  std::int16_t S16(std::uint64_t at) const { return static_cast<std::int16_t>(U16(at)); }
  std::uint32_t U32(std::uint64_t at) const {
    // Each half is checked by itself, so a value cut off after two bytes keeps its high half and
    // reads 0 for the low one.
    return static_cast<std::uint32_t>(U16(at)) << 16 | U16(at + 2);
  }
};

// Appends the low 16 bits only; higher bits of value are dropped, which PutU32 relies on for
// neither half since it splits the value first.
void PutU16(std::vector<std::uint8_t>& out, std::uint32_t value) {
  out.push_back(static_cast<std::uint8_t>(value >> 8));
  out.push_back(static_cast<std::uint8_t>(value));
}

void PutU32(std::vector<std::uint8_t>& out, std::uint32_t value) {
  PutU16(out, value >> 16);
  PutU16(out, value & 0xFFFF);
}

// Overwrites bytes that must exist already; used for fields whose value is known only after later
// bytes are laid out.
void SetU16(std::vector<std::uint8_t>& out, std::size_t at, std::uint32_t value) {
  out[at] = static_cast<std::uint8_t>(value >> 8);
  out[at + 1] = static_cast<std::uint8_t>(value);
}

void SetU32(std::vector<std::uint8_t>& out, std::size_t at, std::uint32_t value) {
  SetU16(out, at, value >> 16);
  SetU16(out, at + 2, value & 0xFFFF);
}

// A PostScript name keeps letters, digits, '-' and '_'.
std::string PostScriptSafe(std::string_view name) {
  std::string safe;
  for (const char c : name)
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
        c == '_')
      safe.push_back(c);
  // Other characters are dropped, not replaced ("My Font (Bold)" gives "MyFontBold"), so the
  // result can be empty and callers must test for that.
  return safe.substr(0, 63);
}

// Name 6 of the name table (the PostScript name), in Mac Roman or UTF-16.
std::string PostScriptNameOf(const Reader& read, const TrueTypeTable& name) {
  if (!read.Has(name.offset, name.length) || name.length < 6) return {};
  const std::uint16_t count = read.U16(name.offset + 2);
  // Two offsets add up: the string area counts from the start of the table, and each record's
  // string from the start of that area.
  const std::uint64_t strings = name.offset + std::uint64_t{read.U16(name.offset + 4)};
  for (std::uint16_t i = 0; i < count; ++i) {
    const std::uint64_t record = name.offset + 6 + std::uint64_t{12} * i;
    // The record count comes from the file, so the walk also ends at the first record that would
    // pass the table's end.
    if (record + 12 > std::uint64_t{name.offset} + name.length) break;
    if (read.U16(record + 6) != 6) continue;
    const std::uint16_t platform = read.U16(record);
    const std::uint16_t length = read.U16(record + 8);
    const std::uint64_t at = strings + read.U16(record + 10);
    if (!read.Has(at, length)) continue;
    std::string text;
    // These platforms store UTF-16 big-endian. Starting at byte 1 and stepping by 2 takes the low
    // byte of each unit, so 00 41 gives 'A'; other platforms are read byte by byte.
    const bool wide = platform == 0 || platform == 3;
    for (std::uint16_t k = wide ? 1 : 0; k < length; k += wide ? 2 : 1)
      text.push_back(static_cast<char>(read.bytes[at + k]));
    // A name with no usable character does not end the search; a later record may hold a better
    // one.
    if (!PostScriptSafe(text).empty()) return PostScriptSafe(text);
  }
  return {};
}

// The Unicode cmap subtable: full repertoire (format 12) before the basic
// plane (format 4).
bool FindCharacterMap(const Reader& read, const TrueTypeTable& cmap, TrueTypeFace& face) {
  if (!read.Has(cmap.offset, cmap.length) || cmap.length < 4) return false;
  const std::uint16_t count = read.U16(cmap.offset + 2);
  // The rank of the subtable chosen so far. Only a higher rank replaces it, so the first of equal
  // subtables wins, and formats other than 4 and 12 (rank 0) are never chosen.
  int best = 0;
  for (std::uint16_t i = 0; i < count; ++i) {
    const std::uint64_t record = cmap.offset + 4 + std::uint64_t{8} * i;
    if (record + 8 > std::uint64_t{cmap.offset} + cmap.length) break;
    const std::uint16_t platform = read.U16(record);
    const std::uint16_t encoding = read.U16(record + 2);
    // Subtable offsets count from the start of the cmap table; the face stores the sum, an offset
    // in the whole file.
    const std::uint64_t at = cmap.offset + std::uint64_t{read.U32(record + 4)};
    const bool unicode = platform == 0 || (platform == 3 && (encoding == 1 || encoding == 10));
    if (!unicode || !read.Has(at, 8)) continue;
    const std::uint16_t format = read.U16(at);
    const int rank = format == 12 ? 2 : format == 4 ? 1 : 0;
    if (rank > best) {
      best = rank;
      face.cmapOffset = static_cast<std::uint32_t>(at);
      face.cmapFormat = format;
    }
  }
  return best > 0;
}

std::uint16_t GlyphInFormat4(const Reader& read, std::uint64_t at, char32_t character) {
  if (character > 0xFFFF) return 0;
  const std::uint32_t length = read.U16(at + 2);
  if (!read.Has(at, length)) return 0;
  // The field holds twice the number of segments, hence the halving.
  const std::uint32_t segments = read.U16(at + 6) / 2;
  const std::uint64_t ends = at + 14;
  // The extra 2 skips the padding word between the end codes and the start codes. With 3 segments
  // the arrays begin at 14 (ends), 22 (starts), 28 (deltas) and 34 (ranges) from the subtable's
  // start.
  const std::uint64_t starts = ends + 2 * std::uint64_t{segments} + 2;
  const std::uint64_t deltas = starts + 2 * std::uint64_t{segments};
  const std::uint64_t ranges = deltas + 2 * std::uint64_t{segments};
  if (ranges + 2 * std::uint64_t{segments} > at + length) return 0;
  for (std::uint32_t s = 0; s < segments; ++s) {
    // Segments are sorted by end code, so the first one that ends at or after the character is the
    // only candidate. If it starts later, the character lies in a gap and has no glyph.
    if (character > read.U16(ends + std::uint64_t{2} * s)) continue;
    const std::uint16_t start = read.U16(starts + std::uint64_t{2} * s);
    if (character < start) return 0;
    const std::uint16_t delta = read.U16(deltas + std::uint64_t{2} * s);
    const std::uint16_t range = read.U16(ranges + std::uint64_t{2} * s);
    // The sum is meant to wrap at 16 bits: character 0x41 with delta 0xFFE3 gives 0x10024, cut to
    // glyph 0x24.
    if (range == 0) return static_cast<std::uint16_t>(character + delta);
    // A range offset counts in bytes from its own slot in the ranges array. For segment 1 with
    // range 4, start 0x61 and character 0x63, the glyph lies at ranges + 2 + 4 + 4.
    const std::uint64_t glyphAt =
        ranges + std::uint64_t{2} * s + range + std::uint64_t{2} * (character - start);
    if (glyphAt + 2 > at + length) return 0;
    const std::uint16_t glyph = read.U16(glyphAt);
    // An entry of 0 means no glyph; adding the delta to it would turn a missing character into
    // some other glyph.
    return glyph == 0 ? 0 : static_cast<std::uint16_t>(glyph + delta);
  }
  return 0;
}

std::uint16_t GlyphInFormat12(const Reader& read, std::uint64_t at, char32_t character) {
  const std::uint32_t length = read.U32(at + 4);
  const std::uint32_t groups = read.U32(at + 12);
  if (!read.Has(at, length) || (length - 16) / 12 < groups) return 0;
  std::uint32_t low = 0, high = groups;
  while (low < high) {  // groups are sorted by their first character
    const std::uint32_t middle = low + (high - low) / 2;
    // Groups of 12 bytes (first character, last character, first glyph) follow a header of 16
    // bytes.
    const std::uint64_t group = at + 16 + std::uint64_t{12} * middle;
    const std::uint32_t first = read.U32(group);
    const std::uint32_t last = read.U32(group + 4);
    if (character < first) {
      high = middle;
    } else if (character > last) {
      low = middle + 1;
    } else {
      // Glyphs run in step with the characters of a group: if it starts at 0x1F600 with glyph 500,
      // character 0x1F603 has glyph 503.
      const std::uint32_t glyph = read.U32(group + 8) + (character - first);
      return glyph > 0xFFFF ? 0 : static_cast<std::uint16_t>(glyph);
    }
  }
  return 0;
}

// Where the glyph's outline lies in the file, as loca gives it; nothing
// when it lies outside glyf.
std::optional<TrueTypeTable> GlyphData(const Reader& read, const TrueTypeFace& face,
                                       std::uint16_t glyph) {
  const TrueTypeTable& loca = face.tables.at("loca");
  const TrueTypeTable& glyf = face.tables.at("glyf");
  std::uint64_t start = 0, end = 0;
  if (face.longOffsets) {
    // The end of a glyph is the start of the next, so entry glyph + 1 must lie in the table too.
    if (std::uint64_t{4} * (glyph + 1u) + 4 > loca.length) return std::nullopt;
    start = read.U32(loca.offset + 4u * glyph);
    end = read.U32(loca.offset + 4u * glyph + 4);
  } else {
    if (std::uint64_t{2} * (glyph + 1u) + 2 > loca.length) return std::nullopt;
    // Short offsets are stored halved: an entry of 50 means byte 100 of glyf.
    start = 2u * std::uint64_t{read.U16(loca.offset + 2u * glyph)};
    end = 2u * std::uint64_t{read.U16(loca.offset + 2u * glyph + 2)};
  }
  // Equal offsets are valid and give a length of 0, a glyph without outline such as a space. The
  // result's offset is made absolute in the file.
  if (end < start || end > glyf.length) return std::nullopt;
  return TrueTypeTable{static_cast<std::uint32_t>(glyf.offset + start),
                       static_cast<std::uint32_t>(end - start)};
}

// The glyphs a composite glyph is made of.
std::vector<std::uint16_t> ComponentsOf(const Reader& read, const TrueTypeTable& data) {
  std::vector<std::uint16_t> parts;
  // A negative contour count marks a composite. Simple and empty glyphs, the latter shorter than
  // the 10-byte header, have no parts.
  if (data.length < 10 || read.S16(data.offset) >= 0) return parts;
  constexpr std::uint16_t kWordArguments = 0x0001, kScale = 0x0008, kMore = 0x0020,
                          kXYScale = 0x0040, kTwoByTwo = 0x0080;
  std::uint64_t at = data.offset + 10;
  const std::uint64_t end = std::uint64_t{data.offset} + data.length;
  // Starting with kMore set lets the loop read the first component; from then on each component's
  // own flags tell whether another follows.
  for (std::uint16_t flags = kMore; flags & kMore;) {
    if (at + 4 > end) break;
    flags = read.U16(at);
    parts.push_back(read.U16(at + 2));
    // Flags and glyph number take 4 bytes, then come two arguments of a word or a byte each. With
    // word arguments and one scale value a component takes 4 + 4 + 2 = 10 bytes.
    at += 4 + ((flags & kWordArguments) ? 4 : 2);
    if (flags & kScale)
      at += 2;
    else if (flags & kXYScale)
      at += 4;
    else if (flags & kTwoByTwo)
      at += 8;
  }
  return parts;
}

// The sum of big-endian 32-bit words, wrapping at 32 bits. A last word that is cut short counts as
// padded with zeros: 00 00 00 01 80 gives 1 + 0x80000000.
std::uint32_t Checksum(const std::vector<std::uint8_t>& bytes, std::size_t at, std::size_t length) {
  std::uint32_t sum = 0;
  for (std::size_t i = 0; i < length; i += 4) {
    std::uint32_t word = 0;
    for (std::size_t k = 0; k < 4; ++k)
      word = word << 8 | (i + k < length ? bytes[at + i + k] : 0u);
    sum += word;
  }
  return sum;
}

}  // namespace

// Takes the file's bytes into the face and checks the directory and the tables' sizes once, so
// that the functions below can look up the needed tables with at() and read at their offsets.
std::optional<TrueTypeFace> ParseTrueTypeFace(std::vector<std::uint8_t> file, long faceIndex,
                                              std::string_view fallbackName) {
  TrueTypeFace face;
  face.file = std::move(file);
  const Reader read{face.file};
  std::uint64_t header = 0;
  if (read.U32(0) == 0x74746366) {  // 'ttcf': the face's own table directory
    // A collection has its number of faces at byte 8 and one directory offset per face from byte
    // 12; face 2 has its offset at byte 20.
    if (faceIndex < 0 || faceIndex >= static_cast<long>(read.U32(8))) return std::nullopt;
    header = read.U32(12 + 4 * static_cast<std::uint64_t>(faceIndex));
  } else if (faceIndex != 0) {
    return std::nullopt;
  }
  const std::uint32_t version = read.U32(header);
  if (version != 0x00010000 && version != 0x74727565) return std::nullopt;  // glyf outlines only
  const std::uint16_t count = read.U16(header + 4);
  // The tags below are taken from the bytes directly, not through the reader, so the whole
  // directory must be known to lie in the file first.
  if (!read.Has(header + 12, std::uint64_t{16} * count)) return std::nullopt;
  for (std::uint16_t i = 0; i < count; ++i) {
    const std::uint64_t record = header + 12 + std::uint64_t{16} * i;
    const TrueTypeTable table{read.U32(record + 8), read.U32(record + 12)};
    // Offsets count from the start of the file, in a collection too. One table outside the file
    // refuses the whole face, even if that table is not needed.
    if (!read.Has(table.offset, table.length)) return std::nullopt;
    face.tables[std::string(reinterpret_cast<const char*>(&face.file[record]), 4)] = table;
  }
  for (const char* needed : {"head", "hhea", "maxp", "hmtx", "loca", "glyf"})
    if (!face.tables.count(needed)) return std::nullopt;
  const TrueTypeTable head = face.tables["head"];
  const TrueTypeTable hhea = face.tables["hhea"];
  // Each minimum covers the last field read below, such as the metrics count at byte 34 of hhea.
  if (head.length < 54 || hhea.length < 36 || face.tables["maxp"].length < 6) return std::nullopt;
  face.unitsPerEm = read.U16(head.offset + 18);
  if (face.unitsPerEm < 16) return std::nullopt;
  for (int i = 0; i < 4; ++i) face.box[i] = read.S16(head.offset + 36 + 2 * i);
  face.longOffsets = read.S16(head.offset + 50) != 0;
  face.ascender = read.S16(hhea.offset + 4);
  face.descender = read.S16(hhea.offset + 6);
  face.metricsCount = read.U16(hhea.offset + 34);
  face.glyphCount = read.U16(face.tables["maxp"].offset + 4);
  // AdvanceOf takes metricsCount - 1 as the last entry, so a count of 0 must not get through. Each
  // full entry has 4 bytes.
  if (face.metricsCount == 0 || face.tables["hmtx"].length < 4u * face.metricsCount)
    return std::nullopt;
  // loca has one entry more than there are glyphs, which marks the end of the last glyph.
  if (face.tables["loca"].length < (face.longOffsets ? 4u : 2u) * (face.glyphCount + 1u))
    return std::nullopt;
  // A font whose licence forbids embedding (restricted), or allows only
  // its bitmaps, is not embedded.
  if (const auto os2 = face.tables.find("OS/2");
      os2 != face.tables.end() && os2->second.length >= 10) {
    const std::uint16_t embedding = read.U16(os2->second.offset + 8);
    // The restricted bit refuses the face only when it stands alone in the low four bits: 0x0002
    // is refused, 0x0006 is not. The bitmap bit refuses it in either case.
    if ((embedding & 0x000F) == 0x0002 || (embedding & 0x0200) != 0) return std::nullopt;
  }
  // A face without a usable map still parses, as a subset does, which carries no cmap;
  // ReadTrueTypeFace is stricter.
  if (face.tables.count("cmap")) FindCharacterMap(read, face.tables["cmap"], face);
  if (face.tables.count("name")) face.postScriptName = PostScriptNameOf(read, face.tables["name"]);
  if (face.postScriptName.empty()) face.postScriptName = PostScriptSafe(fallbackName);
  if (face.postScriptName.empty()) face.postScriptName = "Font";
  return face;
}

std::optional<TrueTypeFace> ReadTrueTypeFace(const std::string& path, long faceIndex) {
  OpenedFile opened = OpenRegularFile(path);
  // Checked before the buffer is allocated, so the file's size cannot ask for more memory than the
  // limit.
  if (!opened.file || opened.size > kMaxFontFileBytes) return std::nullopt;
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(opened.size));
  if (std::fread(bytes.data(), 1, bytes.size(), opened.file.get()) != bytes.size())
    return std::nullopt;
  std::string name = std::filesystem::path(path).stem().string();
  // Keeps the fallback names of a collection's faces apart: face 2 adds "-2", face 0 adds nothing.
  if (faceIndex > 0) name += "-" + std::to_string(faceIndex);
  std::optional<TrueTypeFace> face = ParseTrueTypeFace(std::move(bytes), faceIndex, name);
  if (face && face->cmapFormat == 0) return std::nullopt;
  return face;
}

std::uint16_t GlyphOf(const TrueTypeFace& face, char32_t character) {
  if (face.cmapFormat == 0) return 0;
  const Reader read{face.file};
  const std::uint16_t glyph = face.cmapFormat == 12
                                  ? GlyphInFormat12(read, face.cmapOffset, character)
                                  : GlyphInFormat4(read, face.cmapOffset, character);
  // The map may name a glyph the font does not have; that counts as missing, glyph 0.
  return glyph < face.glyphCount ? glyph : 0;
}

std::uint16_t AdvanceOf(const TrueTypeFace& face, std::uint16_t glyph) {
  const Reader read{face.file};
  // Glyphs past the full entries share the advance of the last one: with 3 entries, glyph 7 reads
  // entry 2.
  const std::uint16_t entry = std::min<std::uint16_t>(glyph, face.metricsCount - 1);
  return read.U16(face.tables.at("hmtx").offset + 4u * entry);
}

// Gives the direct parts only; a part that is itself a composite is not taken apart. A glyph whose
// data cannot be located gives an empty list.
std::vector<std::uint16_t> ComponentsOf(const TrueTypeFace& face, std::uint16_t glyph) {
  const Reader read{face.file};
  const std::optional<TrueTypeTable> data = GlyphData(read, face, glyph);
  return data ? ComponentsOf(read, *data) : std::vector<std::uint16_t>{};
}

std::uint32_t OutlineBytes(const TrueTypeFace& face, std::uint16_t glyph) {
  const std::optional<TrueTypeTable> data = GlyphData(Reader{face.file}, face, glyph);
  // 0 stands both for an empty outline and for data outside glyf.
  return data ? data->length : 0;
}

// Glyphs keep their numbers: a dropped one stays as an empty outline, so composites, metrics and
// the glyph numbers callers hold remain valid. The result is empty when the data of a kept glyph
// lies outside glyf.
std::vector<std::uint8_t> SubsetTrueTypeFace(const TrueTypeFace& face,
                                             const std::set<std::uint16_t>& used) {
  const Reader read{face.file};
  // The glyphs kept: glyph 0 (the missing glyph), the used ones and every
  // glyph a kept composite is made of.
  std::vector<bool> kept(face.glyphCount, false);
  std::vector<std::uint16_t> pending(used.begin(), used.end());
  pending.push_back(0);
  while (!pending.empty()) {
    const std::uint16_t glyph = pending.back();
    pending.pop_back();
    // Skipping glyphs already kept also ends the walk when composites refer to each other in a
    // circle.
    if (glyph >= face.glyphCount || kept[glyph]) continue;
    kept[glyph] = true;
    const std::optional<TrueTypeTable> data = GlyphData(read, face, glyph);
    if (!data) return {};
    for (const std::uint16_t part : ComponentsOf(read, *data)) pending.push_back(part);
  }

  std::vector<std::uint8_t> glyf;
  std::vector<std::uint8_t> loca;
  for (std::uint32_t glyph = 0; glyph < face.glyphCount; ++glyph) {
    // Written for dropped glyphs too: their start equals the next glyph's start, which makes them
    // empty.
    PutU32(loca, static_cast<std::uint32_t>(glyf.size()));
    if (!kept[glyph]) continue;
    // Holds a value here, since the walk above returned early if any kept glyph had no data.
    const TrueTypeTable data = *GlyphData(read, face, static_cast<std::uint16_t>(glyph));
    glyf.insert(glyf.end(), face.file.begin() + data.offset,
                face.file.begin() + data.offset + data.length);
    while (glyf.size() % 4 != 0) glyf.push_back(0);
  }
  PutU32(loca, static_cast<std::uint32_t>(glyf.size()));

  // The tables of the new file, sorted by tag as the directory wants them.
  std::map<std::string, std::vector<std::uint8_t>> tables;
  const auto copy = [&](const char* tag) {
    const auto found = face.tables.find(tag);
    // Optional tables the font lacks are left out of the new directory instead of being written
    // empty.
    if (found == face.tables.end()) return;
    const TrueTypeTable& table = found->second;
    tables[tag].assign(face.file.begin() + table.offset,
                       face.file.begin() + table.offset + table.length);
  };
  for (const char* tag : {"head", "hhea", "maxp", "hmtx", "cvt ", "fpgm", "prep"}) copy(tag);
  // The unused glyphs' metrics are zeroed, which the file compresses away;
  // the last full entry stays, as its advance holds for every glyph after.
  std::vector<std::uint8_t>& hmtx = tables["hmtx"];
  for (std::uint32_t glyph = 0; glyph < face.glyphCount; ++glyph) {
    if (kept[glyph] || glyph + 1u == face.metricsCount) continue;
    // After the full entries come 2-byte side bearings alone. With 3 full entries, glyph 5 has its
    // bearing at 12 + 4 = byte 16.
    const std::size_t at = glyph < face.metricsCount
                               ? 4u * glyph
                               : 4u * face.metricsCount + 2u * (glyph - face.metricsCount);
    const std::size_t width = glyph < face.metricsCount ? 4 : 2;
    if (at + width <= hmtx.size())
      std::fill_n(hmtx.begin() + static_cast<std::ptrdiff_t>(at), width, 0);
  }
  tables["glyf"] = std::move(glyf);
  tables["loca"] = std::move(loca);
  std::vector<std::uint8_t>& head = tables["head"];
  // The field must be 0 while the sums below are taken, both that of head and that of the whole
  // file.
  SetU32(head, 8, 0);   // checkSumAdjustment, set once the file is whole
  // loca was written with 32-bit offsets above, whatever form the source font used.
  SetU16(head, 50, 1);  // long loca offsets

  std::vector<std::uint8_t> out;
  const auto count = static_cast<std::uint16_t>(tables.size());
  // The directory's search fields come from the largest power of two not above the count: 9 tables
  // give power 8 and log2 3, written as 128, 3 and 16.
  std::uint16_t power = 1, log2 = 0;
  while (power * 2 <= count) power *= 2, ++log2;
  PutU32(out, 0x00010000);
  PutU16(out, count);
  PutU16(out, power * 16u);
  PutU16(out, log2);
  PutU16(out, count * 16u - power * 16u);
  const std::size_t directory = out.size();
  // Room for the directory is made first, as its entries hold offsets known only once each table
  // is placed.
  out.resize(directory + std::size_t{16} * count);
  std::size_t headAt = 0;
  std::size_t entry = directory;
  for (const auto& [tag, bytes] : tables) {
    const std::size_t at = out.size();
    if (tag == "head") headAt = at;
    out.insert(out.end(), bytes.begin(), bytes.end());
    while (out.size() % 4 != 0) out.push_back(0);
    std::copy(tag.begin(), tag.end(), out.begin() + static_cast<std::ptrdiff_t>(entry));
    // Sum and length are those of the table without its padding; the padding is zeros and would
    // not change the sum.
    SetU32(out, entry + 4, Checksum(out, at, bytes.size()));
    SetU32(out, entry + 8, static_cast<std::uint32_t>(at));
    SetU32(out, entry + 12, static_cast<std::uint32_t>(bytes.size()));
    entry += 16;
  }
  // Must stay the last step: it makes the sum of the whole file 0xB1B0AFBA, and a later change to
  // any byte could break that. The argument is computed before the field is written, while it is
  // still 0.
  SetU32(out, headAt + 8, 0xB1B0AFBA - Checksum(out, 0, out.size()));
  return out;
}
