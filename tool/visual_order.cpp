// SPDX-License-Identifier: MIT
#include "tool/visual_order.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace {

enum class Kind : std::uint8_t { kLeft, kRight, kNumber, kNeutral, kMark };

bool Within(char32_t c, char32_t first, char32_t last) { return c >= first && c <= last; }

Kind KindOf(char32_t c) {
  if (Within(c, '0', '9') || Within(c, 0x0660, 0x0669) || Within(c, 0x06F0, 0x06F9))
    return Kind::kNumber;
  if (Within(c, 0x0300, 0x036F) || Within(c, 0x0591, 0x05BD) || c == 0x05BF ||
      Within(c, 0x05C1, 0x05C2) || Within(c, 0x05C4, 0x05C5) || c == 0x05C7 ||
      Within(c, 0x0610, 0x061A) || Within(c, 0x064B, 0x065F) || c == 0x0670 ||
      Within(c, 0x20D0, 0x20FF) || Within(c, 0xFE00, 0xFE0F))
    return Kind::kMark;
  if (Within(c, 0x0590, 0x08FF) || Within(c, 0xFB1D, 0xFDFF) || Within(c, 0xFE70, 0xFEFF) ||
      Within(c, 0x10800, 0x10FFF) || Within(c, 0x1E800, 0x1EFFF))
    return Kind::kRight;
  if (c < 0x80) {
    const bool letter = Within(c, 'A', 'Z') || Within(c, 'a', 'z');
    return letter ? Kind::kLeft : Kind::kNeutral;
  }
  if (Within(c, 0x00A0, 0x00BF) || c == 0x00D7 || c == 0x00F7 || Within(c, 0x2000, 0x2BFF) ||
      Within(c, 0x3000, 0x3003) || Within(c, 0x3008, 0x3020) || Within(c, 0xFE30, 0xFE4F) ||
      Within(c, 0xFFF0, 0xFFFF) || Within(c, 0x1F000, 0x1FAFF))
    return Kind::kNeutral;
  return Kind::kLeft;
}

char32_t Mirrored(char32_t c) {
  static constexpr char32_t kPairs[][2] = {{'(', ')'}, {'[', ']'},   {'{', '}'},
                                           {'<', '>'}, {0xAB, 0xBB}, {0x2039, 0x203A}};
  for (const auto& pair : kPairs) {
    if (c == pair[0]) return pair[1];
    if (c == pair[1]) return pair[0];
  }
  return c;
}

}  // namespace

bool ReadsRightToLeft(std::u32string_view line) {
  for (const char32_t c : line) {
    const Kind kind = KindOf(c);
    if (kind == Kind::kLeft) return false;
    if (kind == Kind::kRight) return true;
  }
  return false;
}

std::u32string VisualOrder(std::u32string_view line) {
  if (std::none_of(line.begin(), line.end(), [](char32_t c) { return KindOf(c) == Kind::kRight; }))
    return std::u32string(line);
  const bool rightToLeft = ReadsRightToLeft(line);
  const Kind lineKind = rightToLeft ? Kind::kRight : Kind::kLeft;
  std::vector<Kind> kinds;
  for (const char32_t c : line) kinds.push_back(KindOf(c));
  // A mark takes the kind of what it marks; a number after left-to-right
  // text (or at the start of a left-to-right line) is left-to-right text.
  Kind strong = lineKind;
  for (std::size_t i = 0; i < kinds.size(); ++i) {
    if (kinds[i] == Kind::kMark) kinds[i] = i > 0 ? kinds[i - 1] : Kind::kNeutral;
    if (kinds[i] == Kind::kLeft || kinds[i] == Kind::kRight) strong = kinds[i];
    if (kinds[i] == Kind::kNumber && strong == Kind::kLeft) kinds[i] = Kind::kLeft;
  }
  // Neutrals between two sides of one direction take it (a number counts as
  // right-to-left there), else the line's.
  const auto side = [&](Kind kind) { return kind == Kind::kLeft ? Kind::kLeft : Kind::kRight; };
  for (std::size_t i = 0; i < kinds.size();) {
    if (kinds[i] != Kind::kNeutral) {
      ++i;
      continue;
    }
    std::size_t end = i;
    while (end < kinds.size() && kinds[end] == Kind::kNeutral) ++end;
    const Kind before = i == 0 ? lineKind : side(kinds[i - 1]);
    const Kind after = end == kinds.size() ? lineKind : side(kinds[end]);
    std::fill(kinds.begin() + static_cast<std::ptrdiff_t>(i),
              kinds.begin() + static_cast<std::ptrdiff_t>(end),
              before == after ? before : lineKind);
    i = end;
  }
  // Levels: 0 left-to-right, 1 right-to-left, 2 left-to-right inside
  // right-to-left (numbers, and every left-to-right run of such a line).
  std::vector<int> levels;
  for (const Kind kind : kinds)
    levels.push_back(kind == Kind::kRight ? 1 : kind == Kind::kNumber || rightToLeft ? 2 : 0);
  // A letter and the marks after it move as one, so that each mark is still
  // drawn after its letter.
  std::vector<std::u32string> clusters;
  std::vector<int> clusterLevels;
  for (std::size_t i = 0; i < line.size(); ++i) {
    const char32_t c = levels[i] == 1 ? Mirrored(line[i]) : line[i];
    if (KindOf(line[i]) == Kind::kMark && !clusters.empty()) {
      clusters.back().push_back(c);
      continue;
    }
    clusters.emplace_back(1, c);
    clusterLevels.push_back(levels[i]);
  }
  // From the highest level down to 1, every run at that level or above is
  // reversed.
  for (int level = 2; level >= 1; --level) {
    for (std::size_t i = 0; i < clusters.size();) {
      if (clusterLevels[i] < level) {
        ++i;
        continue;
      }
      std::size_t end = i;
      while (end < clusters.size() && clusterLevels[end] >= level) ++end;
      std::reverse(clusters.begin() + static_cast<std::ptrdiff_t>(i),
                   clusters.begin() + static_cast<std::ptrdiff_t>(end));
      std::reverse(clusterLevels.begin() + static_cast<std::ptrdiff_t>(i),
                   clusterLevels.begin() + static_cast<std::ptrdiff_t>(end));
      i = end;
    }
  }
  std::u32string shown;
  for (const std::u32string& cluster : clusters) shown += cluster;
  return shown;
}
