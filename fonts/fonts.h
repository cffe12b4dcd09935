// SPDX-License-Identifier: MIT
// The font catalogue and the font cache: one logical font per face, point
// size and type bits, made current in the canvas's presentation space.
#pragma once

#include <array>
#include <cstdint>

#include "platform/pm_gpi.h"

inline constexpr int kFaceCount = 5;
inline constexpr int kStandardSizeCount = 6;

// The face list; the position is the face index.
inline constexpr std::array<const char*, kFaceCount> kFaceNames = {
    "System Proportional", "Courier", "Helv", "Tms Rmn", "System Monospaced"};

// The standard sizes in decipoints.
inline constexpr std::array<std::int16_t, kStandardSizeCount> kStandardSizes = {80,  100, 120,
                                                                                140, 180, 240};

struct FontEntry {
  FontEntry* next;
  std::uint16_t faceIndex;
  std::uint16_t point;
  std::uint16_t typeBits;
  std::int32_t scaled;
  std::int32_t lcid;
};

// Head of the font cache; new entries go to the front.
extern FontEntry* fontCache;
// The lcid the next logical font gets.
std::int32_t NextLcid();

// Catalogues the device's bitmap fonts; 1 when every face was scanned.
int ScanFonts(HPS hps);
// lMatch of the bitmap font the catalogue recorded for the face and the
// standard size (indices into kFaceNames and kStandardSizes); 0 for none.
std::int32_t FontMatchOf(int face, int sizeIndex);
// Forgets what ScanFonts recorded. Only for putting the program back to its
// start.
void ForgetScannedFonts();
// The cache entry for the request, made on first use; null for a face name
// that is none of the five faces.
FontEntry* ObtainFont(HPS hps, const char* faceName, std::uint16_t point, std::uint16_t typeBits);
// Logical fonts belong to one presentation space: entries are made in the
// canvas's. ShareFont makes the entry's logical font known in another
// presentation space too, under the same lcid (once; later calls change
// nothing), so SelectFont works there. 1 when hps knows the font afterwards.
int ShareFont(HPS hps, const FontEntry* entry);
// Makes the entry's font current in hps (with box and shear for a scaled
// entry); 1 on success. Handed no entry it returns 0 and changes nothing.
int SelectFont(HPS hps, const FontEntry* entry);
