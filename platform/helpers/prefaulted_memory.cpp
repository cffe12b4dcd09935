// SPDX-License-Identifier: MIT
// Records' memory made present ahead of use by a second thread.
#include "platform/helpers/prefaulted_memory.h"

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <system_error>

namespace {

#ifndef MADV_POPULATE_WRITE
#define MADV_POPULATE_WRITE 23  // Linux 5.14 on; older systems refuse it, and nothing is made ahead
#endif

// The pages made present at a time: small enough that a stop is heard at
// once, large enough that the system is asked few times.
constexpr std::size_t kStepBytes = std::size_t{1} << 20;

std::size_t PageBytes() {
  const long page = sysconf(_SC_PAGESIZE);
  return page > 0 ? static_cast<std::size_t>(page) : 4096;
}

std::size_t RoundUp(std::size_t bytes, std::size_t unit) {
  return (bytes + unit - 1) / unit * unit;
}

}  // namespace

PrefaultedMemory::PrefaultedMemory(std::size_t bytes) {
  if (bytes == 0) return;
  const std::size_t size = RoundUp(bytes, PageBytes());
  void* base = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (base == MAP_FAILED) return;
  base_ = static_cast<char*>(base);
  size_ = size;
  try {
    ahead_ = std::thread([this] { MakePresent(); });
  } catch (const std::system_error&) {
    // Without a second thread each page is made present at its first write.
  }
}

void PrefaultedMemory::StopAhead() {
  stop_.store(true, std::memory_order_relaxed);
  wake_.fetch_add(1, std::memory_order_release);
  wake_.notify_all();
  if (ahead_.joinable()) ahead_.join();
}

PrefaultedMemory::~PrefaultedMemory() {
  StopAhead();
  if (base_ != nullptr && size_ > 0) munmap(base_, size_);
}

void PrefaultedMemory::MakePresent() {
  for (std::size_t at = 0; at < size_; at += kStepBytes) {
    // Wait while the step lies beyond the lead ahead of what was taken.
    for (;;) {
      const std::uint32_t seen = wake_.load(std::memory_order_acquire);
      if (stop_.load(std::memory_order_relaxed)) return;
      if (at < used_.load(std::memory_order_relaxed) + kLeadBytes) break;
      wake_.wait(seen, std::memory_order_acquire);
    }
    if (madvise(base_ + at, std::min(kStepBytes, size_ - at), MADV_POPULATE_WRITE) != 0) return;
  }
}

void* PrefaultedMemory::Take(std::size_t bytes, std::size_t align) {
  if (base_ == nullptr) return nullptr;
  const std::size_t before = used_.load(std::memory_order_relaxed);
  const std::size_t at = RoundUp(before, align);
  if (at > size_ || bytes > size_ - at) return nullptr;
  used_.store(at + bytes, std::memory_order_relaxed);
  // The second thread hears of each step of pages passed, not of each piece.
  if ((at + bytes) / kStepBytes != before / kStepBytes) {
    wake_.fetch_add(1, std::memory_order_release);
    wake_.notify_one();
  }
  return base_ + at;
}

void PrefaultedMemory::Settle() {
  StopAhead();
  if (base_ == nullptr) return;
  const std::size_t kept = RoundUp(used_.load(std::memory_order_relaxed), PageBytes());
  if (kept < size_ && munmap(base_ + kept, size_ - kept) == 0) size_ = kept;
  if (size_ == 0) base_ = nullptr;
}
