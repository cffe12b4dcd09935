// SPDX-License-Identifier: MIT
// Memory for many records made one after the other, whose pages a second
// thread makes present ahead of their first use: the first write to a new
// page otherwise stops the writer in the system for each page, which for a
// hundred megabytes of records is a good part of their making. The thread
// keeps at most kLeadBytes ahead of what was taken, so a reservation larger
// than what is used costs no memory beyond that lead.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <thread>

class PrefaultedMemory {
 public:
  static constexpr std::size_t kLeadBytes = std::size_t{8} << 20;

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
  std::size_t Taken() const { return used_.load(std::memory_order_relaxed); }

 private:
  void MakePresent();
  // Stops the second thread and waits for it.
  void StopAhead();

  char* base_ = nullptr;
  std::size_t size_ = 0;
  std::atomic<std::size_t> used_{0};
  std::atomic<bool> stop_{false};
  // Goes up as what was taken passes a step of pages, and at the stop: the
  // second thread waits on it.
  std::atomic<std::uint32_t> wake_{0};
  std::thread ahead_;
};
