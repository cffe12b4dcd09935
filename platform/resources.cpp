// SPDX-License-Identifier: MIT
// Look-ups of resources by id.
#include <algorithm>

#include "platform/resources.h"

namespace {

// Finds menus, dialogs, icons and pointers by id through one linear search over the matching span.
// The first record wins if an id repeats, and the result points into the caller's array, so it
// lasts only as long.
template <typename T>
const T* FindById(std::span<const T> items, ULONG id) {
  auto it = std::find_if(items.begin(), items.end(), [id](const T& t) { return t.id == id; });
  return it == items.end() ? nullptr : &*it;
}

}  // namespace

const MenuTemplate* FindMenu(const ResourceSet& set, ULONG id) { return FindById(set.menus, id); }
const DialogTemplate* FindDialog(const ResourceSet& set, ULONG id) {
  return FindById(set.dialogs, id);
}
const PointerTemplate* FindIcon(const ResourceSet& set, ULONG id) {
  return FindById(set.icons, id);
}
const PointerTemplate* FindPointer(const ResourceSet& set, ULONG id) {
  return FindById(set.pointers, id);
}
