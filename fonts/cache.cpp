// SPDX-License-Identifier: MIT
// The font cache: one FontEntry per face, point size and type bits, each
// naming a logical font of the canvas's presentation space.
#include <array>
#include <cstring>
#include <deque>
#include <new>
#include <unordered_map>

#include "fonts/face_list.h"
#include "fonts/fonts.h"
#include "fonts/entry_store.h"

FontEntry* fontCache = nullptr;

namespace {

using FontKey = std::uint64_t;

// The cache's record beside its list.
struct Cache {
  // Entries live until the program ends; the deque keeps their addresses
  // stable.
  std::deque<FontEntry> entryStore;
  // The list is the cache; beside it, every entry by its key, so a look-up
  // costs the same however many entries there are, and the lcid of each
  // face's outline font (the one all its scaled entries share; 0 for none
  // yet).
  std::unordered_map<FontKey, FontEntry*> entriesByKey;
  std::array<std::int32_t, kFaceCount> outlineLcidOfFace{};
  // The lcid the next logical font gets. Rises at most once per entry made,
  // so it cannot pass 2^31 - 1: that many entries would need far more
  // memory than the process can have.
  std::int32_t nextLcid = 1;
};
Cache cache;

constexpr FontKey KeyOf(std::uint16_t faceIndex, std::uint16_t point, std::uint16_t typeBits) {
  return FontKey{faceIndex} << 32 | FontKey{point} << 16 | FontKey{typeBits};
}

// The attributes of every bitmap font: 56 in usRecordLength, zeros
// elsewhere; fsSelection, lMatch and szFacename are set before each use.
FATTRS bitmapAttributes = {sizeof(FATTRS), 0, 0, {}, 0, 0, 0, 0, 0, 0};
static_assert(sizeof(FATTRS) == 56);

void CopyFaceName(CHAR (&target)[FACESIZE], const char* name) {
  std::size_t length = std::strlen(name);
  if (length > FACESIZE - 1) length = FACESIZE - 1;
  std::memset(target, 0, FACESIZE);
  std::memcpy(target, name, length);
}

// The entry of the key: there is never more than one.
FontEntry* FindFontEntry(std::uint16_t faceIndex, std::uint16_t point, std::uint16_t typeBits) {
  const auto found = cache.entriesByKey.find(KeyOf(faceIndex, point, typeBits));
  return found == cache.entriesByKey.end() ? nullptr : found->second;
}

// The lcid of the face's scaled entries, as the first scaled entry of the
// face from the front of the list would give it.
std::int32_t FindOutlineLcid(std::uint16_t faceIndex) { return cache.outlineLcidOfFace[faceIndex]; }

LONG CreateBitmapFont(HPS hps, std::int32_t lcid, int faceIndex, int sizeIndex,
                      std::uint16_t typeBits) {
  const std::int32_t match = FontMatchOf(faceIndex, sizeIndex);
  if (match == 0) return GPI_ERROR;
  bitmapAttributes.fsSelection = typeBits;
  bitmapAttributes.lMatch = match;
  CopyFaceName(bitmapAttributes.szFacename, kFaceNames[faceIndex]);
  return GpiCreateLogFont(hps, nullptr, lcid, &bitmapAttributes);
}

void CreateOutlineFont(HPS hps, std::int32_t lcid, const char* faceName) {
  FATTRS attributes{};
  attributes.usRecordLength = sizeof(FATTRS);
  CopyFaceName(attributes.szFacename, faceName);
  attributes.usCodePage = static_cast<USHORT>(GpiQueryCp(hps));
  attributes.fsFontUse = FATTR_FONTUSE_OUTLINE | FATTR_FONTUSE_TRANSFORMABLE;
  GpiCreateLogFont(hps, nullptr, lcid, &attributes);
}

// Storage for one more entry, taken before any logical font is made so that
// a failed allocation uses up no lcid; null when memory runs out.
// The entry is indexed under its key at once.
FontEntry* AllocateFontEntry(FontKey key) {
  try {
    FontEntry* entry = &cache.entryStore.emplace_back();
    try {
      cache.entriesByKey.emplace(key, entry);
    } catch (const std::bad_alloc&) {
      cache.entryStore.pop_back();
      return nullptr;
    }
    return entry;
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}

FontEntry* AddFontEntry(FontEntry* entry, std::uint16_t faceIndex, std::uint16_t point,
                        std::uint16_t typeBits, std::int32_t lcid, std::int32_t scaled) {
  entry->faceIndex = faceIndex;
  entry->point = point;
  entry->typeBits = typeBits;
  entry->scaled = scaled;
  entry->lcid = lcid;
  entry->next = fontCache;
  fontCache = entry;
  if (scaled != 0 && cache.outlineLcidOfFace[faceIndex] == 0)
    cache.outlineLcidOfFace[faceIndex] = lcid;
  return entry;
}

}  // namespace

// next lcid is compared with no maximum: the platform's table of logical
// fonts has no upper bound, so a presentation with more than 254 distinct
// fonts keeps getting bitmap fonts of their own.
FontEntry* ObtainFont(HPS hps, const char* faceName, std::uint16_t point, std::uint16_t typeBits) {
  const auto face = faceName != nullptr ? FaceIndexOf(faceName) : std::nullopt;
  if (!face) return nullptr;
  const auto faceIndex = static_cast<std::uint16_t>(*face);

  if (FontEntry* known = FindFontEntry(faceIndex, point, typeBits)) return known;

  FontEntry* entry = AllocateFontEntry(KeyOf(faceIndex, point, typeBits));
  if (entry == nullptr) return nullptr;

  const auto sizeIndex = StandardSizeIndexOf(std::int32_t{point} * 10);
  if (sizeIndex &&
      CreateBitmapFont(hps, cache.nextLcid, *face, *sizeIndex, typeBits) != GPI_ERROR) {
    const std::int32_t lcid = cache.nextLcid++;
    return AddFontEntry(entry, faceIndex, point, typeBits, lcid, 0);
  }

  std::int32_t lcid = FindOutlineLcid(faceIndex);
  if (lcid == 0) {
    CreateOutlineFont(hps, cache.nextLcid, faceName);
    lcid = cache.nextLcid++;
  }
  return AddFontEntry(entry, faceIndex, point, typeBits, lcid, 1);
}

void ReleaseFontEntries() {
  fontCache = nullptr;
  cache = Cache{};
}

std::int32_t NextLcid() { return cache.nextLcid; }

namespace {

// Whether hps has a logical font of that lcid; its current font stays.
bool KnowsLcid(HPS hps, std::int32_t lcid) {
  const LONG current = GpiQueryCharSet(hps);
  const bool known = GpiSetCharSet(hps, lcid);
  GpiSetCharSet(hps, current);
  return known;
}

}  // namespace

int ShareFont(HPS hps, const FontEntry* entry) {
  if (entry == nullptr || entry->faceIndex >= kFaceCount) return 0;
  if (KnowsLcid(hps, entry->lcid)) return 1;
  if (entry->scaled == 0) {
    const auto sizeIndex = StandardSizeIndexOf(std::int32_t{entry->point} * 10);
    if (sizeIndex)
      CreateBitmapFont(hps, entry->lcid, entry->faceIndex, *sizeIndex, entry->typeBits);
  } else {
    CreateOutlineFont(hps, entry->lcid, kFaceNames[entry->faceIndex]);
  }
  return KnowsLcid(hps, entry->lcid) ? 1 : 0;
}
