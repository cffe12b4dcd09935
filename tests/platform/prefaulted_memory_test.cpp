// SPDX-License-Identifier: MIT
// Memory made present ahead: what is taken is where it was asked for and
// keeps what is written to it while the pages are made present, and what
// was not taken goes back once the taking ends.
#include "platform/helpers/prefaulted_memory.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdint>
#include <cstring>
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
