// SPDX-License-Identifier: MIT
// Values kept per character: a direct part for the first 256 code points
// (Latin-1, most text) and a hash table beside it for the rest, emptied
// when it reaches kMaxOthers so that a text of every character in Unicode
// cannot pile up glyphs. The direct part is a table of 256 small slot
// numbers into the values kept so far, in the order they came, so a font
// that uses thirty characters keeps thirty values, not 256 places for them;
// it is made at the first value put in it.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <utility>
#include <vector>

namespace pm {

template <typename T>
class CharacterTable {
 public:
  static constexpr char32_t kDirect = 256;
  static constexpr std::size_t kMaxOthers = 4096;

  // The value kept for the character, or null; good until the next Put.
  T* Find(char32_t character) {
    if (character < kDirect) {
      if (!slots_) return nullptr;
      const std::uint16_t slot = (*slots_)[character];
      return slot ? &direct_[slot - 1].value : nullptr;
    }
    const auto found = others_.find(character);
    return found == others_.end() ? nullptr : &found->second;
  }
  // Keeps the value; the reference is good until the next Put.
  T& Put(char32_t character, T value) {
    if (character < kDirect) {
      if (!slots_) slots_ = std::make_unique<std::array<std::uint16_t, kDirect>>();
      std::uint16_t& slot = (*slots_)[character];
      if (slot) return direct_[slot - 1].value = std::move(value);
      direct_.push_back({std::move(value)});
      slot = static_cast<std::uint16_t>(direct_.size());
      return direct_.back().value;
    }
    if (others_.size() >= kMaxOthers) others_.clear();
    return others_.insert_or_assign(character, std::move(value)).first->second;
  }

 private:
  // A value in a record of its own, so that a table of bool keeps real
  // bools it can hand out.
  struct Kept {
    T value;
  };
  // 0: nothing kept; n: direct_[n - 1].
  std::unique_ptr<std::array<std::uint16_t, kDirect>> slots_;
  std::vector<Kept> direct_;
  std::unordered_map<char32_t, T> others_;
};

}  // namespace pm
