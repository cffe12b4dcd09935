// SPDX-License-Identifier: MIT
// The records of each load, kept together until they are released.
#include "presentation/record_store.h"

#include <algorithm>
#include <cstring>
#include <list>
#include <memory>
#include <type_traits>
#include <vector>

#include "platform/helpers/never_destroyed.h"
#include "platform/helpers/prefaulted_memory.h"

namespace {

// A load of a file this large makes its records' memory present ahead: a
// quarter more than the file's size (its lines and texts take about as much
// as the file), up to a bound; what is not used goes back at the end.
constexpr std::uint64_t kPrefaultFromFileBytes = std::uint64_t{8} * 1024 * 1024;
constexpr std::uint64_t kMostPrefaultedBytes = std::uint64_t{320} * 1024 * 1024;

// Records in blocks that grow from a few to many, so that a small
// presentation takes little room and a large one few allocations. A block
// never moves, so a record stays where it was made. Records that need no
// destructor may come from memory made present ahead (a large load's).
template <typename Record>
class Blocks {
 public:
  Record& Add(PrefaultedMemory* ahead) {
    if (used_ == room_) {
      room_ = std::min<std::size_t>(room_ == 0 ? 16 : room_ * 2, 4096);
      blocks_.push_back(NewBlock(room_, ahead));
      used_ = 0;
    }
    ++count_;
    return blocks_.back().get()[used_++];
  }
  std::size_t Count() const { return count_; }

 private:
  // A block's records go with it: those of memory made ahead need no
  // destructor, and that memory goes as a whole.
  struct Release {
    bool own = true;
    void operator()(Record* records) const {
      if (own) delete[] records;
    }
  };
  using Block = std::unique_ptr<Record[], Release>;

  static Block NewBlock(std::size_t room, PrefaultedMemory* ahead) {
    if constexpr (std::is_trivially_destructible_v<Record>) {
      if (ahead != nullptr) {
        if (void* memory = ahead->Take(room * sizeof(Record), alignof(Record))) {
          Record* records = static_cast<Record*>(memory);
          std::uninitialized_value_construct_n(records, room);
          return Block(records, Release{false});
        }
      }
    }
    return Block(new Record[room](), Release{true});
  }

  std::vector<Block> blocks_;
  std::size_t room_ = 0;
  std::size_t used_ = 0;
  std::size_t count_ = 0;
};

// Texts one after the other in blocks of bytes; a text larger than a block
// gets a block of its own.
class TextBlocks {
 public:
  std::string_view Keep(std::string_view text, PrefaultedMemory* ahead) {
    const std::size_t need = text.size() + 1;
    if (need > room_ - used_) {
      room_ = std::max(kBlockBytes, need);
      at_ = ahead != nullptr ? static_cast<char*>(ahead->Take(room_, 1)) : nullptr;
      if (at_ == nullptr) {
        blocks_.push_back(std::make_unique_for_overwrite<char[]>(room_));
        at_ = blocks_.back().get();
      }
      bytes_ += room_;
      used_ = 0;
    }
    char* at = at_ + used_;
    if (!text.empty()) std::memcpy(at, text.data(), text.size());
    at[text.size()] = '\0';
    used_ += need;
    return {at, text.size()};
  }
  std::size_t Bytes() const { return bytes_; }

 private:
  static constexpr std::size_t kBlockBytes = std::size_t{64} * 1024;
  std::vector<std::unique_ptr<char[]>> blocks_;  // those not in memory made ahead
  char* at_ = nullptr;                           // the block being filled
  std::size_t room_ = 0;
  std::size_t used_ = 0;
  std::size_t bytes_ = 0;
};

struct Records {
  // For a large load, memory made present ahead, where its lines and texts
  // go first; it goes after the blocks in it.
  std::unique_ptr<PrefaultedMemory> ahead;
  Blocks<Sheet> sheets;
  Blocks<Line> lines;
  TextBlocks texts;
};

// The records of every load not yet released, oldest first; the last is the
// latest load's. They are never released by a static destructor: the
// records of a large presentation are millions of lines in hundreds of
// blocks, and handing them back one by one as the process ends only delays
// its end; the system takes the memory back at once.
std::list<Records>& KeptLoads() {
  static NeverDestroyed<std::list<Records>> kept;
  return kept.Get();
}

Records& LatestRecords() {
  std::list<Records>& kept = KeptLoads();
  if (kept.empty()) kept.emplace_back();
  return kept.back();
}

}  // namespace

Sheet& NewSheetRecord(const Sheet& copy) { return LatestRecords().sheets.Add(nullptr) = copy; }

Line& NewLineRecord() {
  Records& records = LatestRecords();
  return records.lines.Add(records.ahead.get());
}

std::string_view KeepText(std::string_view text) {
  Records& records = LatestRecords();
  return records.texts.Keep(text, records.ahead.get());
}

void StartNewRecords(std::uint64_t fileBytes) {
  Records& records = KeptLoads().emplace_back();
  if (fileBytes >= kPrefaultFromFileBytes)
    records.ahead = std::make_unique<PrefaultedMemory>(
        static_cast<std::size_t>(std::min(fileBytes + fileBytes / 4, kMostPrefaultedBytes)));
}

void FinishLatestRecords() {
  std::list<Records>& kept = KeptLoads();
  if (!kept.empty() && kept.back().ahead) kept.back().ahead->Settle();
}

void ReleaseEarlierRecords() {
  std::list<Records>& kept = KeptLoads();
  while (kept.size() > 1) kept.pop_front();
}

void ReleaseLatestRecords() {
  std::list<Records>& kept = KeptLoads();
  if (!kept.empty()) kept.pop_back();
}

void ReleaseAllRecords() { KeptLoads().clear(); }

KeptRecords CountKeptRecords() {
  KeptRecords counts;
  for (const Records& records : KeptLoads()) {
    ++counts.loads;
    counts.sheets += records.sheets.Count();
    counts.lines += records.lines.Count();
    counts.textBytes += records.texts.Bytes();
    if (records.ahead) counts.aheadBytes += records.ahead->Reserved();
  }
  return counts;
}
