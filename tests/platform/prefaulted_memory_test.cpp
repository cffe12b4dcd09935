// SPDX-License-Identifier: MIT
// Memory made present ahead: what is taken is where it was asked for and
// keeps what is written to it while the pages are made present, and what
// was not taken goes back once the taking ends.
#include "platform/helpers/prefaulted_memory.h"

#include <gtest/gtest.h>

#include <sys/mman.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstring>
#include <thread>
#include <vector>

namespace {

std::size_t PageBytes() { return static_cast<std::size_t>(sysconf(_SC_PAGESIZE)); }

// Every byte of a piece holds its own pattern: its piece's number and its
// place, so that two pieces that overlap or a byte that changes show.
unsigned char PatternAt(std::size_t piece, std::size_t at) {
  return static_cast<unsigned char>(piece * 31 + at * 7 + 1);
}

struct Piece {
  unsigned char* at;
  std::size_t bytes;
};

TEST(PrefaultedMemory, PiecesAreAlignedApartAndKeepWhatIsWrittenWhilePagesAreMade) {
  // Large enough that the pieces are written while the second thread is
  // still making pages present.
  constexpr std::size_t kReserved = 48u << 20;
  PrefaultedMemory memory(kReserved);
  ASSERT_GE(memory.Reserved(), kReserved);
  const std::size_t sizes[] = {1, 3, 56, 4096, 65536, 229376, 7, 100000};
  const std::size_t aligns[] = {1, 8, 16, 64};
  std::vector<Piece> pieces;
  std::size_t asked = 0;
  for (std::size_t i = 0; asked < kReserved / 2; ++i) {
    const std::size_t bytes = sizes[i % std::size(sizes)];
    const std::size_t align = aligns[i % std::size(aligns)];
    auto* at = static_cast<unsigned char*>(memory.Take(bytes, align));
    ASSERT_NE(at, nullptr) << i;
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(at) % align, 0u) << i;
    for (std::size_t b = 0; b < bytes; ++b) {
      EXPECT_EQ(at[b], 0) << "piece " << i << " byte " << b;  // new memory reads as zero
      if (at[b] != 0) break;
      at[b] = PatternAt(i, b);
    }
    pieces.push_back({at, bytes});
    asked += bytes;
  }
  memory.Settle();
  for (std::size_t i = 0; i < pieces.size(); ++i) {
    for (std::size_t b = 0; b < pieces[i].bytes; ++b) {
      ASSERT_EQ(pieces[i].at[b], PatternAt(i, b)) << "piece " << i << " byte " << b;
    }
  }
}

TEST(PrefaultedMemory, SettlingGivesBackWhatWasNotTakenAndTakesNoMore) {
  const std::size_t page = PageBytes();
  struct Case {
    std::size_t taken;
    std::size_t kept;  // the reservation after settling
  } const cases[] = {{0, 0}, {1, page}, {page, page}, {page + 1, 2 * page}, {5 * page, 5 * page}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.taken);
    PrefaultedMemory memory(16 * page);
    ASSERT_EQ(memory.Reserved(), 16 * page);
    if (c.taken > 0) {
      ASSERT_NE(memory.Take(c.taken, 1), nullptr);
    }
    memory.Settle();
    EXPECT_EQ(memory.Reserved(), c.kept);
    EXPECT_EQ(memory.Taken(), c.taken);
    // After settling, nothing more is taken beyond the pages kept.
    EXPECT_EQ(memory.Take(page + 1, 1), nullptr);
  }
}

// The bytes of the pages of [base, base + bytes) that are present.
std::size_t PresentBytes(const unsigned char* base, std::size_t bytes) {
  const std::size_t page = PageBytes();
  std::vector<unsigned char> resident((bytes + page - 1) / page);
  if (mincore(const_cast<unsigned char*>(base), bytes, resident.data()) != 0) return 0;
  std::size_t present = 0;
  for (const unsigned char r : resident) present += (r & 1) * page;
  return present;
}

// The second thread keeps within its lead ahead of what was taken, so a
// reservation far larger than what is used costs no more than the lead; and
// it follows as more is taken.
TEST(PrefaultedMemory, PagesAreMadePresentNoFurtherThanTheLeadAheadOfWhatWasTaken) {
  constexpr std::size_t kReserved = std::size_t{256} << 20;
  constexpr std::size_t kStep = std::size_t{1} << 20;  // the thread's step, at most
  PrefaultedMemory memory(kReserved);
  auto* base = static_cast<unsigned char*>(memory.Take(1, 1));
  ASSERT_NE(base, nullptr);
  const auto waitFor = [&](auto&& holds, std::chrono::milliseconds limit) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!holds() && std::chrono::steady_clock::now() < end)
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    return holds();
  };
  const std::size_t bound = PrefaultedMemory::kLeadBytes + kStep;
  // The lead is reached; the pages beyond it stay away (a thread that went
  // on would make the whole reservation present within this wait).
  ASSERT_TRUE(waitFor([&] { return PresentBytes(base, kReserved) >= PrefaultedMemory::kLeadBytes; },
                      std::chrono::seconds(20)));
  EXPECT_FALSE(waitFor([&] { return PresentBytes(base, kReserved) > bound; },
                       std::chrono::milliseconds(300)))
      << PresentBytes(base, kReserved) << " bytes present with 1 taken";
  // More taken: the pages follow.
  constexpr std::size_t kMore = std::size_t{32} << 20;
  ASSERT_NE(memory.Take(kMore, 1), nullptr);
  EXPECT_TRUE(
      waitFor([&] { return PresentBytes(base, kReserved) >= kMore + PrefaultedMemory::kLeadBytes; },
              std::chrono::seconds(20)));
  EXPECT_LE(PresentBytes(base, kReserved), kMore + 1 + bound);
  memory.Settle();
}

TEST(PrefaultedMemory, TakesNoMoreThanWasReserved) {
  const std::size_t page = PageBytes();
  PrefaultedMemory memory(2 * page);
  EXPECT_EQ(memory.Take(2 * page + 1, 1), nullptr);
  ASSERT_NE(memory.Take(page + 1, 1), nullptr);
  // The next piece, aligned, would end past the reservation.
  EXPECT_EQ(memory.Take(page - 8, 16), nullptr);
  EXPECT_NE(memory.Take(page - 16, 16), nullptr);
  EXPECT_EQ(memory.Take(1, 1), nullptr);

  PrefaultedMemory none(0);
  EXPECT_EQ(none.Reserved(), 0u);
  EXPECT_EQ(none.Take(1, 1), nullptr);
}

}  // namespace
