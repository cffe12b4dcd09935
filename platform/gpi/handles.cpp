// SPDX-License-Identifier: MIT
// The handle tables of the graphics half: device contexts, presentation
// spaces and bitmaps. A handle is the table's tag in the top bits and the
// record's position plus one below, so 0 is never a handle and a handle of
// one kind is never taken for another. Records live until the program ends;
// the tables are deques, so a record never moves once it exists.
#include <cstdint>
#include <deque>
#include <vector>

#include "platform/gpi/device.h"
#include "platform/gpi/deferred_copy.h"
#include "platform/gpi/internal.h"

namespace pm {
namespace {

// A handle: the table's tag in bits 28 to 31, the slot's generation in bits 20
// to 27, and the slot's position plus one below.
constexpr int kTagShift = 28;
constexpr int kGenerationShift = 20;
constexpr LHANDLE kPositionMask = (LHANDLE{1} << kGenerationShift) - 1;
constexpr LHANDLE kGenerationMask = 0xFF;

enum class Tag : LHANDLE { kDC = 1, kPS = 2, kBitmap = 3 };

struct BitmapSlot {
  Bitmap bitmap;
  MappedPlane mapped;
  bool deleted = false;  // its pels are released and its handle is dead
};

// Records never move once they exist. A released slot is taken again by the
// next record, under the next generation, so that making and deleting
// bitmaps again and again (every reload of a page) keeps the table's size,
// and the old handle names nothing until the slot has been taken 256 times.
template <typename Record>
struct Table {
  Tag tag;
  std::deque<Record> records;
  std::deque<std::uint8_t> generations;  // beside each record
  std::vector<LHANDLE> released;         // positions of slots to take again

  std::size_t live() const { return records.size() - released.size(); }

  LHANDLE HandleOf(LHANDLE position) const {
    return static_cast<LHANDLE>(tag) << kTagShift |
           LHANDLE{generations[position - 1]} << kGenerationShift | position;
  }

  LHANDLE Add(Record record) {
    if (!released.empty()) {
      const LHANDLE position = released.back();
      released.pop_back();
      records[position - 1] = std::move(record);
      return HandleOf(position);
    }
    if (records.size() >= kPositionMask) return 0;
    records.push_back(std::move(record));
    generations.push_back(0);
    return HandleOf(records.size());
  }

  Record* Find(LHANDLE handle) {
    if (handle >> kTagShift != static_cast<LHANDLE>(tag)) return nullptr;
    const LHANDLE position = handle & kPositionMask;
    if (position == 0 || position > records.size()) return nullptr;
    if ((handle >> kGenerationShift & kGenerationMask) != generations[position - 1]) return nullptr;
    return &records[position - 1];
  }

  // The record of handle, found by Find, is dead from now on; its slot is
  // taken by a later Add.
  void Release(LHANDLE handle) {
    const LHANDLE position = handle & kPositionMask;
    ++generations[position - 1];
    released.push_back(position);
  }
};

// The program-wide tables of the layer.
Table<DeviceContext>& DeviceContexts() {
  static Table<DeviceContext> table{Tag::kDC, {}, {}, {}};
  return table;
}
Table<PresentationSpace>& PresentationSpaces() {
  static Table<PresentationSpace> table{Tag::kPS, {}, {}, {}};
  return table;
}
Table<BitmapSlot>& Bitmaps() {
  static Table<BitmapSlot> table{Tag::kBitmap, {}, {}, {}};
  return table;
}

}  // namespace

DeviceContext* LookUpDC(HDC hdc) { return DeviceContexts().Find(hdc); }

PresentationSpace* LookUpPS(HPS hps) { return PresentationSpaces().Find(hps); }

namespace {

BitmapSlot* LiveBitmap(HBITMAP hbm) {
  BitmapSlot* slot = Bitmaps().Find(hbm);
  return slot && !slot->deleted ? slot : nullptr;
}

}  // namespace

Bitmap* LookUpBitmap(HBITMAP hbm) {
  SettleKeptDrawing(hbm);
  return PeekBitmap(hbm);
}

Bitmap* PeekBitmap(HBITMAP hbm) {
  BitmapSlot* slot = LiveBitmap(hbm);
  return slot ? &slot->bitmap : nullptr;
}

MappedPlane* LookUpMappedPlane(HBITMAP hbm) {
  SettleKeptDrawing(hbm);
  BitmapSlot* slot = LiveBitmap(hbm);
  return slot ? &slot->mapped : nullptr;
}

Bitmap* SelectedBitmap(HPS hps) {
  const PresentationSpace* ps = LookUpPS(hps);
  return ps ? LookUpBitmap(ps->bitmap) : nullptr;
}

HBITMAP AddBitmap(Bitmap bitmap) { return Bitmaps().Add(BitmapSlot{std::move(bitmap), {}}); }

LiveHandles CountLiveHandles() {
  return {DeviceContexts().live(), PresentationSpaces().live(), Bitmaps().live()};
}

}  // namespace pm

// A memory device context; every one is compatible with the display, so
// the compatible context and the device data are not needed.
HDC DevOpenDC(HAB, LONG type, PCSZ, LONG, const void*, HDC) {
  if (type != OD_MEMORY) return 0;
  return pm::DeviceContexts().Add(pm::DeviceContext{type});
}

// The display's capabilities that the layer knows: its font resolution.
BOOL DevQueryCaps(HDC hdc, LONG start, LONG count, LONG* values) {
  if (!pm::LookUpDC(hdc) || count <= 0 || !values) return FALSE;
  if (start < CAPS_HORIZONTAL_FONT_RES || count > CAPS_VERTICAL_FONT_RES - start + 1) return FALSE;
  for (LONG i = 0; i < count; ++i) values[i] = pm::kDisplayFontResolution;
  return TRUE;
}

// A micro presentation space in pels, associated with hdc; the size and the
// options are taken as the program passes them (pels, micro, associated).
HPS GpiCreatePS(HAB, HDC hdc, const SIZEL*, ULONG) {
  if (!pm::LookUpDC(hdc)) return 0;
  pm::PresentationSpace ps;
  ps.dc = hdc;
  return pm::PresentationSpaces().Add(std::move(ps));
}

BOOL GpiDestroyPS(HPS hps) {
  pm::PresentationSpace* ps = pm::LookUpPS(hps);
  if (!ps) return FALSE;
  *ps = pm::PresentationSpace{};
  pm::PresentationSpaces().Release(hps);
  return TRUE;
}

BOOL DevCloseDC(HDC hdc) {
  pm::DeviceContext* dc = pm::LookUpDC(hdc);
  if (!dc) return FALSE;
  auto& spaces = pm::PresentationSpaces();
  for (std::size_t i = 0; i < spaces.records.size(); ++i)
    if (spaces.records[i].dc == hdc && pm::LookUpPS(spaces.HandleOf(i + 1)) != nullptr)
      return FALSE;
  *dc = pm::DeviceContext{};
  pm::DeviceContexts().Release(hdc);
  return TRUE;
}

HDC GpiQueryDevice(HPS hps) {
  const pm::PresentationSpace* ps = pm::LookUpPS(hps);
  return ps ? ps->dc : 0;
}

// Releases the pels of a bitmap that no presentation space holds; its handle
// names nothing afterwards.
BOOL GpiDeleteBitmap(HBITMAP bitmap) {
  pm::SettleKeptDrawing(bitmap);
  pm::BitmapSlot* slot = pm::LiveBitmap(bitmap);
  if (!slot) return FALSE;
  for (const pm::PresentationSpace& ps : pm::PresentationSpaces().records)
    if (ps.bitmap == bitmap) return FALSE;
  *slot = pm::BitmapSlot{};
  slot->deleted = true;
  pm::Bitmaps().Release(bitmap);
  return TRUE;
}

HBITMAP GpiSetBitmap(HPS hps, HBITMAP bitmap) {
  pm::PresentationSpace* ps = pm::LookUpPS(hps);
  if (!ps) return 0;
  if (bitmap != 0 && !pm::LookUpBitmap(bitmap)) return 0;
  const HBITMAP previous = ps->bitmap;
  ps->bitmap = bitmap;
  return previous;
}
