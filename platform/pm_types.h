// SPDX-License-Identifier: MIT
// The types both halves of the Presentation Manager layer share: basic
// types, handles, points and rectangles, the default colours, the date and
// time of day, and the styles and classes of windows that resource
// templates name.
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
// Window styles and classes, as windows and resource templates name them
// ---------------------------------------------------------------------------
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

// Dialog results; a template's buttons carry them as their ids.
inline constexpr ULONG DID_OK = 1;
inline constexpr ULONG DID_CANCEL = 2;
inline constexpr ULONG DID_ERROR = 0xFFFF;

// ---------------------------------------------------------------------------
// The date and time of day
// ---------------------------------------------------------------------------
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
