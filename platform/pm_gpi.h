// SPDX-License-Identifier: MIT
// The graphics half of the Presentation Manager layer (Dev*, Gpi*): device
// contexts, presentation spaces, bitmaps, drawing, and the device's fonts
// and text. It works without a window system.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/pm_types.h"

// ---------------------------------------------------------------------------
// Device contexts and presentation spaces
// ---------------------------------------------------------------------------
inline constexpr LONG OD_MEMORY = 8;

inline constexpr ULONG PU_PELS = 0x0008;
inline constexpr ULONG GPIT_MICRO = 0x1000;
inline constexpr ULONG GPIA_ASSOC = 0x4000;

inline constexpr LONG CAPS_HORIZONTAL_FONT_RES = 22;
inline constexpr LONG CAPS_VERTICAL_FONT_RES = 23;

HDC DevOpenDC(HAB hab, LONG type, PCSZ token, LONG count, const void* data, HDC compatible);
BOOL DevQueryCaps(HDC hdc, LONG start, LONG count, LONG* values);
HPS GpiCreatePS(HAB hab, HDC hdc, const SIZEL* size, ULONG options);
HDC GpiQueryDevice(HPS hps);
// Ends a presentation space; the bitmap it holds is let go (not deleted).
BOOL GpiDestroyPS(HPS hps);
// Ends a device context that no presentation space uses any more.
BOOL DevCloseDC(HDC hdc);

// ---------------------------------------------------------------------------
// Bitmaps
// ---------------------------------------------------------------------------
#pragma pack(push, 1)
// The 12-byte info header of OS/2 1.x bitmap files.
struct BITMAPINFOHEADER {
  ULONG cbFix;
  USHORT cx;
  USHORT cy;
  USHORT cPlanes;
  USHORT cBitCount;
};

struct RGB {
  BYTE bBlue;
  BYTE bGreen;
  BYTE bRed;
};

struct BITMAPINFO {
  ULONG cbFix;
  USHORT cx;
  USHORT cy;
  USHORT cPlanes;
  USHORT cBitCount;
  RGB argbColor[1];
};

// The longer info header (16 to 64 bytes); cbFix says how much of it is
// present. A cbFix of 12 means the 12-byte form above, with 3-byte colour
// entries; any longer form has 4-byte entries.
struct BITMAPINFOHEADER2 {
  ULONG cbFix;
  ULONG cx;
  ULONG cy;
  USHORT cPlanes;
  USHORT cBitCount;
  ULONG ulCompression;
  ULONG cbImage;
  ULONG cxResolution;
  ULONG cyResolution;
  ULONG cclrUsed;
  ULONG cclrImportant;
  USHORT usUnits;
  USHORT usReserved;
  USHORT usRecording;
  USHORT usRendering;
  ULONG cSize1;
  ULONG cSize2;
  ULONG ulColorEncoding;
  ULONG ulIdentifier;
};

struct RGB2 {
  BYTE bBlue;
  BYTE bGreen;
  BYTE bRed;
  BYTE fcOptions;
};

struct BITMAPINFO2 {
  ULONG cbFix;
  ULONG cx;
  ULONG cy;
  USHORT cPlanes;
  USHORT cBitCount;
  ULONG ulCompression;
  ULONG cbImage;
  ULONG cxResolution;
  ULONG cyResolution;
  ULONG cclrUsed;
  ULONG cclrImportant;
  USHORT usUnits;
  USHORT usReserved;
  USHORT usRecording;
  USHORT usRendering;
  ULONG cSize1;
  ULONG cSize2;
  ULONG ulColorEncoding;
  ULONG ulIdentifier;
  RGB2 argbColor[1];
};
#pragma pack(pop)
static_assert(sizeof(BITMAPINFOHEADER) == 12);
static_assert(sizeof(BITMAPINFOHEADER2) == 64);

inline constexpr ULONG CBM_INIT = 0x0004;

// Creates a bitmap of the header's width, height and bits per pel (1, 4, 8
// or 24; one plane; uncompressed, rows from the bottom up). The header may
// be the 12-byte form (cast) or a longer one, up to the 124-byte Windows
// form (platform/bitmap_header.h); cbFix decides. With CBM_INIT, the pels are taken from bits, rows from
// the bottom up, each a multiple of 4 bytes, with the colour table of info.
// The caller vouches that bits and info hold what the header describes;
// a bitmap file's decoded image goes to GpiCreateBitmapFromImage
// (platform/bitmap_image.h) instead, which checks it.
// Without a colour table a 4-bit bitmap takes the default colour table.
HBITMAP GpiCreateBitmap(HPS hps, const BITMAPINFOHEADER2* header, ULONG options, const BYTE* bits,
                        const BITMAPINFO2* info);
// Selects bitmap into a memory presentation space; returns the bitmap that
// was selected before (0 for none). Selecting 0 deselects.
HBITMAP GpiSetBitmap(HPS hps, HBITMAP bitmap);
// Deletes a bitmap that no presentation space has selected, releasing its
// pels; FALSE for a selected or unknown bitmap.
BOOL GpiDeleteBitmap(HBITMAP bitmap);

// ---------------------------------------------------------------------------
// Drawing
// ---------------------------------------------------------------------------
inline constexpr LONG GPI_ERROR = 0;
inline constexpr LONG GPI_OK = 1;
inline constexpr LONG GPI_ALTERROR = -1;

inline constexpr LONG DRO_FILL = 1;
inline constexpr LONG DRO_OUTLINE = 2;
inline constexpr LONG DRO_OUTLINEFILL = 3;

inline constexpr LONG ROP_SRCCOPY = 0x00CC;
inline constexpr ULONG BBO_OR = 0;
inline constexpr ULONG BBO_AND = 1;
inline constexpr ULONG BBO_IGNORE = 2;
// The layer's own: a four-point copy smoothed by area, each target pel the
// mean colour of the source pels it covers (weighted by the part covered).
inline constexpr ULONG BBO_AVERAGE = 3;

BOOL GpiSetColor(HPS hps, LONG colour);
LONG GpiQueryColor(HPS hps);
BOOL GpiMove(HPS hps, const POINTL* point);
BOOL GpiQueryCurrentPosition(HPS hps, POINTL* point);
// A full circle around the current position, radius = multiplier (16.16).
LONG GpiFullArc(HPS hps, LONG control, FIXED multiplier);
// A rectangle with corners at the current position and corner (both
// inclusive), filled (DRO_FILL) or as its one-pel outline (DRO_OUTLINE) in
// the current colour; no rounding (the round sizes must be 0). The current
// position moves to corner.
LONG GpiBox(HPS hps, LONG control, const POINTL* corner, LONG horizontalRound, LONG verticalRound);
// Every pel of the selected bitmap becomes CLR_BACKGROUND.
BOOL GpiErase(HPS hps);
// points: target lower left, target upper right (both inclusive), source
// lower left. A pel-for-pel copy clipped to both bitmaps; colours are mapped
// to the nearest colour the target holds. With count 4 the fourth point is
// the source's upper right (inclusive), and the source rectangle is
// stretched onto the target one, each target pel taking the source pel it
// falls on (no smoothing; BBO_AVERAGE smooths by area).
LONG GpiBitBlt(HPS target, HPS source, LONG count, const POINTL* points, LONG rop, ULONG options);

// Reading pels back (the layer's own, for tests and tools).
// GpiQueryPel: the colour-table index of the pel (0..15 on the 4-bit canvas),
// or its 0xRRGGBB value in a 24-bit bitmap; GPI_ALTERROR outside the bitmap.
LONG GpiQueryPel(HPS hps, const POINTL* point);
// The pel as 0xRRGGBB, or -1 outside the bitmap.
LONG GpiQueryPelRGB(HPS hps, const POINTL* point);
// Width and height of the bitmap selected in hps; FALSE without one.
BOOL GpiQueryBitmapSize(HPS hps, SIZEL* size);
// Writes the bitmap selected in hps as a PNG file, scaled up by a whole
// factor (1 for pel for pel) without smoothing; indexed bitmaps keep their
// depth and colour table (platform/helpers/png_encoder.h).
BOOL GpiSaveBitmapPNG(HPS hps, PCSZ path, LONG scale);

// ---------------------------------------------------------------------------
// Fonts and text
// ---------------------------------------------------------------------------
inline constexpr ULONG QF_PUBLIC = 0x0001;
inline constexpr ULONG QF_PRIVATE = 0x0002;

inline constexpr USHORT FM_DEFN_OUTLINE = 0x0001;
inline constexpr USHORT FM_DEFN_IFI = 0x0002;
inline constexpr USHORT FM_DEFN_GENERIC = 0x8000;

inline constexpr USHORT FATTR_SEL_ITALIC = 0x0001;
inline constexpr USHORT FATTR_SEL_UNDERSCORE = 0x0002;
inline constexpr USHORT FATTR_SEL_OUTLINE = 0x0008;
inline constexpr USHORT FATTR_SEL_STRIKEOUT = 0x0010;
inline constexpr USHORT FATTR_SEL_BOLD = 0x0020;

inline constexpr USHORT FATTR_FONTUSE_NOMIX = 0x0002;
inline constexpr USHORT FATTR_FONTUSE_OUTLINE = 0x0004;
inline constexpr USHORT FATTR_FONTUSE_TRANSFORMABLE = 0x0008;

inline constexpr LONG FONT_DEFAULT = 1;
inline constexpr LONG FONT_MATCH = 2;

inline constexpr LONG LCID_DEFAULT = 0;

inline constexpr std::size_t FACESIZE = 32;

// The font metrics record of the layer, 220 bytes. Metrics are in pels of
// the device for bitmap fonts, and in em units scaled to a 12-point em at
// the device resolution for outline fonts.
#pragma pack(push, 1)
struct FONTMETRICS {
  CHAR szFamilyname[FACESIZE];
  CHAR szFacename[FACESIZE];
  USHORT idRegistry;
  USHORT usCodePage;
  LONG lEmHeight;
  LONG lXHeight;
  LONG lMaxAscender;
  LONG lMaxDescender;
  LONG lLowerCaseAscent;
  LONG lLowerCaseDescent;
  LONG lInternalLeading;
  LONG lExternalLeading;
  LONG lAveCharWidth;
  LONG lMaxCharInc;
  LONG lEmInc;
  LONG lMaxBaselineExt;
  SHORT sCharSlope;
  SHORT sInlineDir;
  SHORT sCharRot;
  USHORT usWeightClass;
  USHORT usWidthClass;
  SHORT sXDeviceRes;
  SHORT sYDeviceRes;
  SHORT sFirstChar;
  SHORT sLastChar;
  SHORT sDefaultChar;
  SHORT sBreakChar;
  SHORT sNominalPointSize;  // decipoints
  SHORT sMinimumPointSize;
  SHORT sMaximumPointSize;
  USHORT fsType;
  USHORT fsDefn;
  USHORT fsSelection;
  USHORT fsCapabilities;
  LONG lSubscriptXSize;
  LONG lSubscriptYSize;
  LONG lSubscriptXOffset;
  LONG lSubscriptYOffset;
  LONG lSuperscriptXSize;
  LONG lSuperscriptYSize;
  LONG lSuperscriptXOffset;
  LONG lSuperscriptYOffset;
  LONG lUnderscoreSize;
  LONG lUnderscorePosition;
  LONG lStrikeoutSize;
  LONG lStrikeoutPosition;
  SHORT sKerningPairs;
  SHORT sFamilyClass;
  LONG lMatch;
  BYTE reserved[12];
};
#pragma pack(pop)
static_assert(sizeof(FONTMETRICS) == 220);

struct FATTRS {
  USHORT usRecordLength;
  USHORT fsSelection;
  LONG lMatch;
  CHAR szFacename[FACESIZE];
  USHORT idRegistry;
  USHORT usCodePage;
  LONG lMaxBaselineExt;
  LONG lAveCharWidth;
  USHORT fsType;
  USHORT fsFontUse;
};

struct STR8 {
  CHAR str[8];
};

inline constexpr LONG TXTBOX_TOPLEFT = 0;
inline constexpr LONG TXTBOX_BOTTOMLEFT = 1;
inline constexpr LONG TXTBOX_TOPRIGHT = 2;
inline constexpr LONG TXTBOX_BOTTOMRIGHT = 3;
inline constexpr LONG TXTBOX_CONCAT = 4;
inline constexpr LONG TXTBOX_COUNT = 5;

// Returns the number of fonts not returned; GPI_ALTERROR on error.
LONG GpiQueryFonts(HPS hps, ULONG options, PCSZ faceName, LONG* count, LONG metricsLength,
                   FONTMETRICS* metrics);
// FONT_MATCH, FONT_DEFAULT or GPI_ERROR.
LONG GpiCreateLogFont(HPS hps, const STR8* name, LONG lcid, const FATTRS* attrs);
// The code page by which the text calls decode strings: 850 (the default)
// or 1208 (UTF-8). Lengths passed stay byte counts; widths, boxes and lines
// count characters. GpiSetCp refuses any other code page.
BOOL GpiSetCp(HPS hps, ULONG codePage);
ULONG GpiQueryCp(HPS hps);
BOOL GpiSetCharSet(HPS hps, LONG lcid);
LONG GpiQueryCharSet(HPS hps);
BOOL GpiSetCharBox(HPS hps, const SIZEF* box);
BOOL GpiQueryCharBox(HPS hps, SIZEF* box);
BOOL GpiSetCharShear(HPS hps, const POINTL* shear);
BOOL GpiQueryCharShear(HPS hps, POINTL* shear);
BOOL GpiQueryTextBox(HPS hps, LONG count, PCSZ text, LONG points, POINTL* box);
// Draws count bytes of text (in the code page of the presentation space) with the start point on the
// baseline; the current position moves to the concatenation point.
LONG GpiCharStringAt(HPS hps, const POINTL* start, LONG count, PCSZ text);
