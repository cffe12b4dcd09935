// SPDX-License-Identifier: MIT
// Where two rows differ, for rows of bytes and of 32-bit pels of every
// length up to a few words, with the differences at every place and pair
// of places (also inside one pel's bytes), against a pel-by-pel search.
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "platform/win/shown_frame.h"

namespace {

template <typename Pel>
std::optional<std::pair<std::size_t, std::size_t>> Expected(const std::vector<Pel>& a,
                                                            const std::vector<Pel>& b) {
  std::optional<std::pair<std::size_t, std::size_t>> span;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (a[i] != b[i]) span = std::pair{span ? span->first : i, i + 1};
  return span;
}

template <typename Pel>
void CheckEveryPlace(Pel change) {
  for (std::size_t count = 0; count <= 37; ++count) {
    std::vector<Pel> a(count);
    for (std::size_t i = 0; i < count; ++i) a[i] = static_cast<Pel>(0x5A5A5A5Au + i);
    EXPECT_EQ(pm::win::DifferingSpan(a.data(), a.data(), count), std::nullopt) << count;
    for (std::size_t i = 0; i < count; ++i)
      for (std::size_t j = i; j < count; ++j) {
        std::vector<Pel> b = a;
        b[i] ^= change;
        if (j != i) b[j] ^= change;
        EXPECT_EQ(pm::win::DifferingSpan(a.data(), b.data(), count), Expected(a, b))
            << "length " << count << ", changed at " << i << " and " << j;
      }
  }
}

TEST(DifferingSpanTest, FindsTheFirstAndLastDifferingBytePel) {
  CheckEveryPlace<std::uint8_t>(0x10);
}

TEST(DifferingSpanTest, FindsTheFirstAndLastDifferingWidePel) {
  CheckEveryPlace<std::uint32_t>(0x00000001u);  // the pel's lowest byte
  CheckEveryPlace<std::uint32_t>(0x01000000u);  // its highest
}

}  // namespace
