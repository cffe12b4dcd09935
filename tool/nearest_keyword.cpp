// SPDX-License-Identifier: MIT
// Suggestions for misspelt keywords.
#include "tool/nearest_keyword.h"

#include <algorithm>
#include <string>
#include <vector>

#include "platform/helpers/ascii.h"
#include "presentation/format.h"

namespace {

// Finds the keyword closest to a misspelt word. NearestKeyword lowers the word's case, measures it
// against each keyword with EditDistance and keeps the best within this limit.
constexpr std::size_t kFarthestSuggestion = 2;

}  // namespace

std::size_t EditDistance(std::string_view a, std::string_view b) {
  // Three rows of the table: two back for a swap.
  std::vector<std::size_t> twoBack(b.size() + 1), previous(b.size() + 1), current(b.size() + 1);
  for (std::size_t j = 0; j <= b.size(); ++j) previous[j] = j;
  for (std::size_t i = 1; i <= a.size(); ++i) {
    current[0] = i;
    for (std::size_t j = 1; j <= b.size(); ++j) {
      const std::size_t change = a[i - 1] == b[j - 1] ? 0 : 1;
      current[j] = std::min({previous[j] + 1, current[j - 1] + 1, previous[j - 1] + change});
      if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1])
        current[j] = std::min(current[j], twoBack[j - 2] + 1);
    }
    // The rows rotate: the one just filled becomes previous, and the oldest is reused as current,
    // since the next pass overwrites all its cells.
    std::swap(twoBack, previous);
    std::swap(previous, current);
  }
  return previous[b.size()];
}

std::optional<std::string_view> NearestKeyword(std::string_view word) {
  const std::string small = AsciiLowerCopy(word);
  std::optional<std::string_view> nearest;
  std::size_t nearestDistance = kFarthestSuggestion + 1;
  for (const std::string_view keyword : kKeywords) {
    const std::size_t distance = EditDistance(small, keyword);
    // Strictly less keeps the first of equals. The length test means a two-letter keyword needs
    // distance 1 or 0.
    if (distance < nearestDistance && distance < keyword.size()) {
      nearest = keyword;
      nearestDistance = distance;
    }
  }
  return nearest;
}
