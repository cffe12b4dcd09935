// SPDX-License-Identifier: MIT
// Memory for many records made one after the other, whose pages a second
// thread makes present ahead of their first use: the first write to a new
// page otherwise stops the writer in the system for each page, which for a
// hundred megabytes of records is a good part of their making.
#pragma once

#include <atomic>
#include <cstddef>
#include <thread>

class PrefaultedMemory {
 public:
  // Reserves bytes (rounded up to whole pages) and starts making their
  // pages present from the front. Nothing is reserved when the system
  // refuses; Take then finds no room. The pages are made present without
  // writing to them, so what the owner writes meanwhile is never touched.
  explicit PrefaultedMemory(std::size_t bytes);
  ~PrefaultedMemory();
  PrefaultedMemory(const PrefaultedMemory&) = delete;
  PrefaultedMemory& operator=(const PrefaultedMemory&) = delete;

  // The next bytes, aligned to align (a power of two), which stay where
  // they are until the memory goes; null when there is no room left.
  void* Take(std::size_t bytes, std::size_t align);
  // No more is taken: the second thread stops, and the pages past what was
  // taken go back to the system.
  void Settle();

  std::size_t Reserved() const { return size_; }
  std::size_t Taken() const { return used_; }

 private:
  void MakePresent();

  char* base_ = nullptr;
  std::size_t size_ = 0;
  std::size_t used_ = 0;
  std::atomic<bool> stop_{false};
  std::thread ahead_;
};
