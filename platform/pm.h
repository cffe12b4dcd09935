// The Presentation Manager services that Tavolux! is written against:
// types, handles, constants and calls of the graphics half (Gpi*, Dev*)
// and of the window half (Win*). The program includes this header only;
// it never sees Qt or FreeType.
//
// Handles are small integers from tables of the layer; 0 means none or
// failure. Coordinates are pels, origin at the lower-left pel, y up.
#pragma once

#include <cstddef>
#include <cstdint>

// ---------------------------------------------------------------------------
// Basic types
// ---------------------------------------------------------------------------
using BOOL = std::int32_t;
using LONG = std::int32_t;
using ULONG = std::uint32_t;
using SHORT = std::int16_t;
using USHORT = std::uint16_t;
using BYTE = std::uint8_t;
using UCHAR = std::uint8_t;
using CHAR = char;
using PSZ = char*;
using PCSZ = const char*;
using FIXED = std::int32_t;  // 16.16 fixed point

inline constexpr BOOL TRUE = 1;
inline constexpr BOOL FALSE = 0;

constexpr FIXED MAKEFIXED(std::int32_t integer, std::uint16_t fraction) {
  return static_cast<FIXED>(static_cast<std::uint32_t>(integer) << 16 | fraction);
}
constexpr std::int32_t FIXEDINT(FIXED f) { return f >> 16; }

using LHANDLE = std::uintptr_t;
using HAB = LHANDLE;
using HMQ = LHANDLE;
using HWND = LHANDLE;
using HDC = LHANDLE;
using HPS = LHANDLE;
using HBITMAP = LHANDLE;
using HPOINTER = LHANDLE;
using HMODULE = LHANDLE;

inline constexpr LHANDLE NULLHANDLE = 0;

// Message parameters and replies are wide enough for a pointer.
using MPARAM = std::uintptr_t;
using MRESULT = std::uintptr_t;

constexpr MPARAM MPFROMLONG(ULONG l) { return static_cast<MPARAM>(l); }
constexpr MPARAM MPFROMSHORT(USHORT s) { return static_cast<MPARAM>(s); }
constexpr MPARAM MPFROM2SHORT(USHORT lo, USHORT hi) {
  return static_cast<MPARAM>(static_cast<ULONG>(lo) | static_cast<ULONG>(hi) << 16);
}
constexpr USHORT SHORT1FROMMP(MPARAM mp) { return static_cast<USHORT>(mp & 0xFFFF); }
constexpr USHORT SHORT2FROMMP(MPARAM mp) { return static_cast<USHORT>((mp >> 16) & 0xFFFF); }
constexpr ULONG LONGFROMMP(MPARAM mp) { return static_cast<ULONG>(mp); }
constexpr MRESULT MRFROMLONG(ULONG l) { return static_cast<MRESULT>(l); }
constexpr ULONG LONGFROMMR(MRESULT mr) { return static_cast<ULONG>(mr); }

struct POINTL {
  LONG x;
  LONG y;
};

struct RECTL {
  LONG xLeft;    // inclusive
  LONG yBottom;  // inclusive
  LONG xRight;   // exclusive
  LONG yTop;     // exclusive
};

struct SIZEL {
  LONG cx;
  LONG cy;
};

struct SIZEF {
  FIXED cx;
  FIXED cy;
};

// ---------------------------------------------------------------------------
// Colours: indices of the default colour table
// ---------------------------------------------------------------------------
inline constexpr LONG CLR_WHITE = -2;
inline constexpr LONG CLR_BLACK = -1;
inline constexpr LONG CLR_BACKGROUND = 0;
inline constexpr LONG CLR_BLUE = 1;
inline constexpr LONG CLR_RED = 2;
inline constexpr LONG CLR_PINK = 3;
inline constexpr LONG CLR_GREEN = 4;
inline constexpr LONG CLR_CYAN = 5;
inline constexpr LONG CLR_YELLOW = 6;
inline constexpr LONG CLR_NEUTRAL = 7;
inline constexpr LONG CLR_DARKGRAY = 8;
inline constexpr LONG CLR_DARKBLUE = 9;
inline constexpr LONG CLR_DARKRED = 10;
inline constexpr LONG CLR_DARKPINK = 11;
inline constexpr LONG CLR_DARKGREEN = 12;
inline constexpr LONG CLR_DARKCYAN = 13;
inline constexpr LONG CLR_BROWN = 14;
inline constexpr LONG CLR_PALEGRAY = 15;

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
HBITMAP GpiCreateBitmap(HPS hps, const BITMAPINFOHEADER2* header, ULONG options,
                        const BYTE* bits, const BITMAPINFO2* info);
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
LONG GpiBox(HPS hps, LONG control, const POINTL* corner, LONG horizontalRound,
            LONG verticalRound);
// Every pel of the selected bitmap becomes CLR_BACKGROUND.
BOOL GpiErase(HPS hps);
// points: target lower left, target upper right (both inclusive), source
// lower left. A pel-for-pel copy clipped to both bitmaps; colours are mapped
// to the nearest colour the target holds. With count 4 the fourth point is
// the source's upper right (inclusive), and the source rectangle is
// stretched onto the target one, each target pel taking the source pel it
// falls on (no smoothing; BBO_AVERAGE smooths by area).
LONG GpiBitBlt(HPS target, HPS source, LONG count, const POINTL* points, LONG rop,
               ULONG options);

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
// depth and colour table (platform/png_encoder.h).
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

// ---------------------------------------------------------------------------
// Windows and messages
// ---------------------------------------------------------------------------
inline constexpr HWND HWND_DESKTOP = 1;
inline constexpr HWND HWND_TOP = 3;

using PFNWP = MRESULT (*)(HWND, ULONG, MPARAM, MPARAM);

struct QMSG {
  HWND hwnd;
  ULONG msg;
  MPARAM mp1;
  MPARAM mp2;
  ULONG time;
  POINTL ptl;
  ULONG reserved;
};

inline constexpr ULONG WM_NULL = 0x0000;
inline constexpr ULONG WM_CREATE = 0x0001;
inline constexpr ULONG WM_DESTROY = 0x0002;
inline constexpr ULONG WM_SIZE = 0x0007;
inline constexpr ULONG WM_COMMAND = 0x0020;
inline constexpr ULONG WM_PAINT = 0x0023;
inline constexpr ULONG WM_CLOSE = 0x0029;
inline constexpr ULONG WM_QUIT = 0x002A;
inline constexpr ULONG WM_CONTROL = 0x0030;
inline constexpr ULONG WM_INITDLG = 0x003B;
inline constexpr ULONG WM_ERASEBACKGROUND = 0x004F;
inline constexpr ULONG WM_MOUSEMOVE = 0x0070;
inline constexpr ULONG WM_BUTTON1DOWN = 0x0071;
inline constexpr ULONG WM_BUTTON1UP = 0x0072;
inline constexpr ULONG WM_BUTTON1DBLCLK = 0x0073;
inline constexpr ULONG WM_BUTTON2DOWN = 0x0074;
inline constexpr ULONG WM_BUTTON2UP = 0x0075;
inline constexpr ULONG WM_BUTTON2DBLCLK = 0x0076;
inline constexpr ULONG WM_CHAR = 0x007A;
inline constexpr ULONG WM_USER = 0x1000;

// Window and frame styles.
inline constexpr ULONG WS_VISIBLE = 0x80000000;
inline constexpr ULONG WS_DISABLED = 0x40000000;
inline constexpr ULONG WS_CLIPCHILDREN = 0x20000000;
inline constexpr ULONG WS_CLIPSIBLINGS = 0x10000000;
inline constexpr ULONG WS_SAVEBITS = 0x04000000;
inline constexpr ULONG WS_SYNCPAINT = 0x02000000;
inline constexpr ULONG WS_GROUP = 0x00010000;
inline constexpr ULONG WS_TABSTOP = 0x00020000;

inline constexpr ULONG FS_DLGBORDER = 0x00000004;
inline constexpr ULONG FS_SCREENALIGN = 0x00000200;
inline constexpr ULONG FS_MOUSEALIGN = 0x00000400;

inline constexpr ULONG FCF_TITLEBAR = 0x00000001;
inline constexpr ULONG FCF_SYSMENU = 0x00000002;
inline constexpr ULONG FCF_MENU = 0x00000004;
inline constexpr ULONG FCF_SIZEBORDER = 0x00000008;
inline constexpr ULONG FCF_MINBUTTON = 0x00000010;
inline constexpr ULONG FCF_MAXBUTTON = 0x00000020;
inline constexpr ULONG FCF_SHELLPOSITION = 0x00000400;
inline constexpr ULONG FCF_TASKLIST = 0x00000800;
inline constexpr ULONG FCF_ICON = 0x00004000;

BOOL WinRegisterClass(HAB hab, PCSZ className, PFNWP windowProc, ULONG classStyle,
                      ULONG windowWords);
// Creates a frame with a client of clientClass; the client receives
// WM_CREATE before the call returns. resources 0 is the program's own.
HWND WinCreateStdWindow(HWND parent, ULONG frameStyle, ULONG* frameFlags, PCSZ clientClass,
                        PCSZ title, ULONG clientStyle, HMODULE resources, ULONG resourceId,
                        HWND* client);
BOOL WinDestroyWindow(HWND hwnd);
MRESULT WinDefWindowProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
HWND WinQueryWindow(HWND hwnd, LONG code);
inline constexpr LONG QW_PARENT = 5;
inline constexpr LONG QW_OWNER = 4;
// Makes owner the owner of a frame: an owned frame stays above its owner,
// and with it above whatever the owner is above. 0 ends the ownership.
BOOL WinSetOwner(HWND hwnd, HWND owner);

// ---------------------------------------------------------------------------
// Anchor block, queue and messages
// ---------------------------------------------------------------------------
HAB WinInitialize(ULONG options);
BOOL WinTerminate(HAB hab);
HMQ WinCreateMsgQueue(HAB hab, LONG queueSize);
BOOL WinDestroyMsgQueue(HMQ hmq);
// The message queue of the calling thread, wherever a queue handle is asked for.
inline constexpr HMQ HMQ_CURRENT = 1;
// The queue's code page, by which window texts and message boxes are
// decoded: 850 (the default) or 1208 (UTF-8); WinSetCp refuses others.
BOOL WinSetCp(HMQ hmq, ULONG codePage);
ULONG WinQueryCp(HMQ hmq);
BOOL WinGetMsg(HAB hab, QMSG* qmsg, HWND filter, ULONG first, ULONG last);
MRESULT WinDispatchMsg(HAB hab, const QMSG* qmsg);
BOOL WinPostMsg(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
MRESULT WinSendMsg(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);

// ---------------------------------------------------------------------------
// Timers and the clock
// ---------------------------------------------------------------------------
inline constexpr ULONG WM_TIMER = 0x0024;  // mp1: the timer id
inline constexpr ULONG TID_USERMAX = 0x7FFF;

// Posts WM_TIMER(idTimer) to hwnd every timeout milliseconds; at most one of
// a timer's messages waits in the queue at a time. Starting a running timer
// again restarts it with the new timeout. Returns idTimer; 0 for an unknown
// window or an id outside 1 to TID_USERMAX.
ULONG WinStartTimer(HAB hab, HWND hwnd, ULONG idTimer, ULONG timeout);
// Stops the timer and drops its message if one waits; FALSE when no such
// timer runs. Destroying a window stops its timers.
BOOL WinStopTimer(HAB hab, HWND hwnd, ULONG idTimer);
// Milliseconds since the window services started; wraps at 2^32.
ULONG WinGetCurrentTime(HAB hab);

struct DATETIME {
  UCHAR hours;
  UCHAR minutes;
  UCHAR seconds;
  UCHAR hundredths;
  UCHAR day;
  UCHAR month;
  USHORT year;
  SHORT timezone;  // minutes west of UTC
  UCHAR weekday;   // 0 is Sunday
};
// The local date and time of day; 0 on success.
ULONG DosGetDateTime(DATETIME* dateTime);

// ---------------------------------------------------------------------------
// Painting
// ---------------------------------------------------------------------------
HPS WinBeginPaint(HWND hwnd, HPS hps, RECTL* update);
BOOL WinEndPaint(HPS hps);
BOOL WinFillRect(HPS hps, const RECTL* rect, LONG colour);
BOOL WinInvalidateRect(HWND hwnd, const RECTL* rect, BOOL includeChildren);
// Paints what of the window (a frame: with its client) needs painting now.
// A window just shown is first waited for until the window system shows
// it (at most three seconds), so that its first picture is on the screen
// before the program goes on, for instance to read a long file.
BOOL WinUpdateWindow(HWND hwnd);

// ---------------------------------------------------------------------------
// Window text, size and system values
// ---------------------------------------------------------------------------
inline constexpr ULONG SWP_SIZE = 0x0001;
inline constexpr ULONG SWP_MOVE = 0x0002;
inline constexpr ULONG SWP_ZORDER = 0x0004;
inline constexpr ULONG SWP_SHOW = 0x0008;
inline constexpr ULONG SWP_HIDE = 0x0010;
inline constexpr ULONG SWP_ACTIVATE = 0x0080;  // with SWP_ZORDER: in front and with the focus

struct SWP {
  ULONG fl;
  LONG cy;
  LONG cx;
  LONG y;
  LONG x;
  HWND hwndInsertBehind;
  HWND hwnd;
};

BOOL WinSetWindowText(HWND hwnd, PCSZ text);
// Copies at most length - 1 characters and a zero; returns the length copied.
LONG WinQueryWindowText(HWND hwnd, LONG length, PSZ buffer);
BOOL WinSetWindowPos(HWND hwnd, HWND insertBehind, LONG x, LONG y, LONG cx, LONG cy, ULONG flags);
// Position and size of the window, in pels from the lower-left corner of
// its parent (the screen for a frame).
BOOL WinQueryWindowPos(HWND hwnd, SWP* swp);
// The smallest outer size of a frame (the layer's own): WinSetWindowPos
// never makes it smaller, so its title bar, borders and whole menu bar stay
// on the screen over a small client. 0 by 0 for a handle that is no frame.
SIZEL WinQueryMinimumFrameSize(HWND frame);

inline constexpr LONG SV_CXSCREEN = 20;
inline constexpr LONG SV_CYSCREEN = 21;
inline constexpr LONG SV_CYTITLEBAR = 30;
inline constexpr LONG SV_CYMENU = 36;
LONG WinQuerySysValue(HWND desktop, LONG index);

// ---------------------------------------------------------------------------
// Pointers
// ---------------------------------------------------------------------------
HPOINTER WinLoadPointer(HWND desktop, HMODULE resources, ULONG id);
BOOL WinSetPointer(HWND desktop, HPOINTER pointer);
BOOL WinDestroyPointer(HPOINTER pointer);
// Hides (FALSE) or shows (TRUE) the pointer over every window of the program.
BOOL WinShowPointer(HWND desktop, BOOL show);

// ---------------------------------------------------------------------------
// Dialogs and message boxes
// ---------------------------------------------------------------------------
inline constexpr ULONG DID_OK = 1;
inline constexpr ULONG DID_CANCEL = 2;
inline constexpr ULONG DID_ERROR = 0xFFFF;

inline constexpr ULONG MB_OK = 0x0000;
inline constexpr ULONG MB_ENTER = 0x0007;
inline constexpr ULONG MB_ICONEXCLAMATION = 0x0020;
inline constexpr ULONG MBID_ENTER = 9;
inline constexpr ULONG MBID_ERROR = 0xFFFF;

// Static and button control styles.
inline constexpr ULONG SS_TEXT = 0x0001;
inline constexpr ULONG SS_ICON = 0x0003;
inline constexpr ULONG DT_LEFT = 0x0000;
inline constexpr ULONG DT_CENTER = 0x0100;
inline constexpr ULONG DT_TOP = 0x0000;
inline constexpr ULONG BS_PUSHBUTTON = 0x0000;
inline constexpr ULONG BS_DEFAULT = 0x0400;

// Window classes of dialog templates.
inline constexpr ULONG WC_FRAME = 1;
inline constexpr ULONG WC_BUTTON = 3;
inline constexpr ULONG WC_STATIC = 5;

ULONG WinDlgBox(HWND parent, HWND owner, PFNWP dialogProc, HMODULE resources, ULONG dialogId,
                void* createParams);
MRESULT WinDefDlgProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
BOOL WinDismissDlg(HWND hwnd, ULONG result);
// Shows text in a modal message box; returns the id of the button pressed,
// or MBID_ERROR before WinInitialize.
ULONG WinMessageBox(HWND parent, HWND owner, PCSZ text, PCSZ caption, ULONG windowId, ULONG style);

// ---------------------------------------------------------------------------
// The standard file dialog
// ---------------------------------------------------------------------------
inline constexpr ULONG FDS_CENTER = 0x00000001;
inline constexpr ULONG FDS_OPEN_DIALOG = 0x00000100;
inline constexpr ULONG FDS_SAVEAS_DIALOG = 0x00000200;

// Room for a whole Linux path (the record of the original platform held 260).
inline constexpr std::size_t CCHMAXPATH = 4096;

struct FILEDLG {
  ULONG cbSize;
  ULONG fl;
  ULONG ulUser;
  LONG lReturn;
  LONG lSRC;
  PSZ pszTitle;
  PSZ pszOKButton;
  PFNWP pfnDlgProc;
  PSZ pszIType;
  PSZ* papszITypeList;
  PSZ pszIDrive;
  PSZ* papszIDriveList;
  HMODULE hMod;
  CHAR szFullFile[CCHMAXPATH];
  PSZ* papszFQFilename;
  ULONG ulFQFCount;
  USHORT usDlgId;
  SHORT x;
  SHORT y;
  SHORT sEAType;
};

HWND WinFileDlg(HWND parent, HWND owner, FILEDLG* fileDlg);

// ---------------------------------------------------------------------------
// Keys: WM_CHAR carries the flags in the low 16 bits of mp1, the repeat
// count in its third byte and the scan code in its fourth; the character in
// the low 16 bits of mp2 and the virtual-key code in its high 16 bits.
// ---------------------------------------------------------------------------
inline constexpr USHORT KC_CHAR = 0x0001;
inline constexpr USHORT KC_VIRTUALKEY = 0x0002;
inline constexpr USHORT KC_SCANCODE = 0x0004;
inline constexpr USHORT KC_SHIFT = 0x0008;
inline constexpr USHORT KC_CTRL = 0x0010;
inline constexpr USHORT KC_ALT = 0x0020;
inline constexpr USHORT KC_KEYUP = 0x0040;
inline constexpr USHORT KC_PREVDOWN = 0x0080;
inline constexpr USHORT KC_LONEKEY = 0x0100;

inline constexpr USHORT VK_BACKSPACE = 0x05;
inline constexpr USHORT VK_TAB = 0x06;
inline constexpr USHORT VK_BACKTAB = 0x07;
inline constexpr USHORT VK_NEWLINE = 0x08;
inline constexpr USHORT VK_SHIFT = 0x09;
inline constexpr USHORT VK_CTRL = 0x0A;
inline constexpr USHORT VK_ALT = 0x0B;
inline constexpr USHORT VK_ALTGRAF = 0x0C;
inline constexpr USHORT VK_PAUSE = 0x0D;
inline constexpr USHORT VK_CAPSLOCK = 0x0E;
inline constexpr USHORT VK_ESC = 0x0F;
inline constexpr USHORT VK_SPACE = 0x10;
inline constexpr USHORT VK_PAGEUP = 0x11;
inline constexpr USHORT VK_PAGEDOWN = 0x12;
inline constexpr USHORT VK_END = 0x13;
inline constexpr USHORT VK_HOME = 0x14;
inline constexpr USHORT VK_LEFT = 0x15;
inline constexpr USHORT VK_UP = 0x16;
inline constexpr USHORT VK_RIGHT = 0x17;
inline constexpr USHORT VK_DOWN = 0x18;
inline constexpr USHORT VK_PRINTSCRN = 0x19;
inline constexpr USHORT VK_INSERT = 0x1A;
inline constexpr USHORT VK_DELETE = 0x1B;
inline constexpr USHORT VK_SCRLLOCK = 0x1C;
inline constexpr USHORT VK_NUMLOCK = 0x1D;
inline constexpr USHORT VK_ENTER = 0x1E;
inline constexpr USHORT VK_SYSRQ = 0x1F;
inline constexpr USHORT VK_F1 = 0x20;
inline constexpr USHORT VK_F5 = 0x24;
inline constexpr USHORT VK_F24 = 0x37;

constexpr UCHAR CHAR3FROMMP(MPARAM mp) { return static_cast<UCHAR>((mp >> 16) & 0xFF); }
constexpr UCHAR CHAR4FROMMP(MPARAM mp) { return static_cast<UCHAR>((mp >> 24) & 0xFF); }

// ---------------------------------------------------------------------------
// The layer's own services beyond the platform's: the command line of the
// window system, screens, presenting a frame on a whole screen, and files
// watched for changes.
// ---------------------------------------------------------------------------

// How many arguments the window system's own option at argument takes up:
// 1 for an option alone (-reverse), 2 for one followed by its value
// (-platform offscreen), 0 when argument is none of its options.
LONG WinQuerySystemOption(PCSZ argument);
// Hands the whole command line to the application that WinInitialize
// makes, which takes the window system's options from it. Both must live
// until WinTerminate; null for either takes the command line back (the
// program name alone).
void WinSetArguments(int* argc, char** argv);
// Whether WinInitialize can reach a window system: the platform the
// application would start exists and its display accepts a connection.
// WinInitialize fails (returns 0) where this does not hold.
BOOL WinWindowSystemReachable();
// Why the window system cannot be reached, as a short phrase ("DISPLAY is
// not set", "no X display at :68", "no window system 'bogus'") in buffer,
// cut to length - 1 bytes; returns its length, 0 when it can be reached.
// After a WinInitialize that failed, why that one failed.
LONG WinQueryWindowSystemProblem(PSZ buffer, LONG length);

// The screens in the window system's order, each as its rectangle on the
// desktop (lower-left origin, right and top exclusive). Fills at most count
// rectangles and returns the number of screens; 0 before WinInitialize.
LONG WinQueryScreens(RECTL* screens, LONG count);
// A screen as the window system names and places it.
inline constexpr std::size_t CCHMAXSCREENNAME = 64;
struct SCREENINFO {
  CHAR szName[CCHMAXSCREENNAME];  // the output's name ("eDP-1", "HDMI-1"), "" when it has none
  RECTL rcl;           // on the desktop, as WinQueryScreens gives it
  POINTL ptlTopLeft;   // its top-left corner as the window system counts it (y down from the top)
  SIZEL sizlDevice;    // its size in the device's own pixels: pels times the scale factor
  LONG lScale;         // device pixels per pel each way, in hundredths (100: one)
};
// The screens in WinQueryScreens' order, with their names and places.
// Fills at most count records and returns the number of screens; 0 before
// WinInitialize.
LONG WinQueryScreenInfo(SCREENINFO* screens, LONG count);
// Posted to the client of every frame when a screen comes, goes, or moves
// or changes its size: mp1 tells which (SCREEN_*), mp2 the number of
// screens now. The window system's order of the screens may have changed.
inline constexpr ULONG WM_SCREENCHANGE = 0x0F00;
inline constexpr ULONG SCREEN_ADDED = 1;
inline constexpr ULONG SCREEN_REMOVED = 2;
inline constexpr ULONG SCREEN_CHANGED = 3;
// Shows the frame on the whole of screen number screen (1 is the first of
// WinQueryScreens; 0 the screen the pointer is on) without title bar, menu
// or border, above other windows. FALSE for an unknown frame or screen.
BOOL WinSetPresenting(HWND frame, LONG screen);

// Posts msg to hwnd whenever the file at path changes on disk and has then
// stayed the same (identity, size, time) for WATCH_SETTLE_MS, so a save
// written in pieces is told once; also when a new file is renamed onto the
// path or the name comes to mean another file, which is watched from then
// on. mp1 tells what happened, mp2 is 0. A later call for the same window
// replaces the watch; a null path ends it.
BOOL WinWatchFile(HWND hwnd, PCSZ path, ULONG msg);
inline constexpr ULONG WATCH_SETTLE_MS = 200;
inline constexpr ULONG WATCH_CHANGED = 0;  // the file changed, and has settled
inline constexpr ULONG WATCH_LOST = 1;     // the file's folder is gone: nothing is watched
inline constexpr ULONG WATCH_RESUMED = 2;  // the folder is back, and watched again
