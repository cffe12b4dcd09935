// SPDX-License-Identifier: MIT
// Storage for one object that is built on first use and never destroyed: a
// program-wide record whose memory the system takes back when the process
// ends, rather than a static destructor freeing it piece by piece just
// before. What it holds stays reachable from static storage to the end.
#pragma once

#include <cstddef>
#include <new>

template <typename T>
class NeverDestroyed {
 public:
  NeverDestroyed() { new (storage_) T(); }
  NeverDestroyed(const NeverDestroyed&) = delete;
  NeverDestroyed& operator=(const NeverDestroyed&) = delete;
  T& Get() { return *std::launder(reinterpret_cast<T*>(storage_)); }

 private:
  alignas(T) std::byte storage_[sizeof(T)];
};
