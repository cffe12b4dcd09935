// Values kept per character: a direct table for the first 256 code points
// (Latin-1, most text) and a hash table beside it for the rest, emptied
// when it reaches kMaxOthers so that a text of every character in Unicode
// cannot pile up glyphs. The direct table is made at the first value put
// in it: many realisations never keep a value of some tables.
#pragma once

#include <array>
#include <cstddef>
#include <memory>
#include <optional>
#include <unordered_map>
#include <utility>

namespace pm {

template <typename T>
class CharacterTable {
 public:
  static constexpr char32_t kDirect = 256;
  static constexpr std::size_t kMaxOthers = 4096;

  // The value kept for the character, or null.
  T* Find(char32_t character) {
    if (character < kDirect) {
      if (!direct_) return nullptr;
      std::optional<T>& kept = (*direct_)[character];
      return kept ? &*kept : nullptr;
    }
    const auto found = others_.find(character);
    return found == others_.end() ? nullptr : &found->second;
  }
  // Keeps the value; the reference is good until the next Put.
  T& Put(char32_t character, T value) {
    if (character < kDirect) {
      if (!direct_) direct_ = std::make_unique<std::array<std::optional<T>, kDirect>>();
      return (*direct_)[character].emplace(std::move(value));
    }
    if (others_.size() >= kMaxOthers) others_.clear();
    return others_.insert_or_assign(character, std::move(value)).first->second;
  }

 private:
  std::unique_ptr<std::array<std::optional<T>, kDirect>> direct_;
  std::unordered_map<char32_t, T> others_;
};

}  // namespace pm
