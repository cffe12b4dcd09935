// SPDX-License-Identifier: MIT
// Resource records: the menus, dialog templates, icons and pointers of a
// program, as data. Resource set 0 (NULLHANDLE) is the program's own; the
// program hands it to the window services at start-up
// (WinSetProgramResources, platform/pm_win.h).
#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "platform/pm_types.h"

// Menu item styles and attributes.
inline constexpr USHORT MIS_TEXT = 0x0001;
inline constexpr USHORT MIS_SEPARATOR = 0x0004;
inline constexpr USHORT MIS_SUBMENU = 0x0010;
inline constexpr USHORT MIA_DISABLED = 0x4000;

inline constexpr SHORT MIT_END = -1;

struct MenuItemTemplate {
  SHORT id;
  USHORT style;
  USHORT attribute;
  const char* text;  // "~" marks the mnemonic; null for a separator
  std::span<const MenuItemTemplate> submenu;
};

struct MenuTemplate {
  ULONG id;
  USHORT codePage;
  std::span<const MenuItemTemplate> items;
};

// A control of a dialog template, or the dialog frame itself. Positions and
// sizes are in dialog units, from the lower-left corner of the parent.
struct DialogItemTemplate {
  ULONG windowClass;  // WC_FRAME, WC_STATIC, WC_BUTTON
  SHORT id;
  SHORT x;
  SHORT y;
  SHORT cx;
  SHORT cy;
  ULONG style;
  ULONG frameFlags;  // frame controls of a WC_FRAME (FCF_*), 0 for none
  const char* text;  // for an SS_ICON static: "#" and the icon id, as "#1"
};

struct DialogTemplate {
  ULONG id;
  USHORT codePage;
  DialogItemTemplate frame;
  std::span<const DialogItemTemplate> controls;  // in creation order
};

// A 32 by 32 icon or pointer with one bit per pel: an AND mask and an XOR
// mask, rows from the bottom row up, the leftmost pel in bit 31.
// AND 0 XOR 0 black, AND 0 XOR 1 white, AND 1 XOR 0 transparent,
// AND 1 XOR 1 inverting the screen. The hot spot counts from the lower-left
// pel.
struct PointerTemplate {
  ULONG id;
  char type[3];  // "IC" for an icon, "PT" for a pointer
  USHORT xHotspot;
  USHORT yHotspot;
  std::array<std::uint32_t, 32> andMask;
  std::array<std::uint32_t, 32> xorMask;
};

struct ResourceSet {
  std::span<const MenuTemplate> menus;
  std::span<const DialogTemplate> dialogs;
  std::span<const PointerTemplate> icons;
  std::span<const PointerTemplate> pointers;
};

// Look-ups used by the window services; null when the id is not there.
const MenuTemplate* FindMenu(const ResourceSet& set, ULONG id);
const DialogTemplate* FindDialog(const ResourceSet& set, ULONG id);
const PointerTemplate* FindIcon(const ResourceSet& set, ULONG id);
const PointerTemplate* FindPointer(const ResourceSet& set, ULONG id);
