// The records of each load, kept together until they are released.
#include "presentation/record_store.h"

#include <algorithm>
#include <cstring>
#include <list>
#include <memory>
#include <vector>

#include "platform/never_destroyed.h"

namespace {

// Records in blocks that grow from a few to many, so that a small
// presentation takes little room and a large one few allocations. A block
// never moves, so a record stays where it was made.
template <typename Record>
class Blocks {
 public:
  Record& Add() {
    if (used_ == room_) {
      room_ = std::min<std::size_t>(room_ == 0 ? 16 : room_ * 2, 4096);
      blocks_.push_back(std::make_unique<Record[]>(room_));
      used_ = 0;
    }
    ++count_;
    return blocks_.back()[used_++];
  }
  std::size_t Count() const { return count_; }

 private:
  std::vector<std::unique_ptr<Record[]>> blocks_;
  std::size_t room_ = 0;
  std::size_t used_ = 0;
  std::size_t count_ = 0;
};

// Texts one after the other in blocks of bytes; a text larger than a block
// gets a block of its own.
class TextBlocks {
 public:
  std::string_view Keep(std::string_view text) {
    const std::size_t need = text.size() + 1;
    if (need > room_ - used_) {
      room_ = std::max(kBlockBytes, need);
      blocks_.push_back(std::make_unique_for_overwrite<char[]>(room_));
      bytes_ += room_;
      used_ = 0;
    }
    char* at = blocks_.back().get() + used_;
    if (!text.empty()) std::memcpy(at, text.data(), text.size());
    at[text.size()] = '\0';
    used_ += need;
    return {at, text.size()};
  }
  std::size_t Bytes() const { return bytes_; }

 private:
  static constexpr std::size_t kBlockBytes = 64 * 1024;
  std::vector<std::unique_ptr<char[]>> blocks_;
  std::size_t room_ = 0;
  std::size_t used_ = 0;
  std::size_t bytes_ = 0;
};

struct Records {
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

Sheet& NewSheetRecord(const Sheet& copy) { return LatestRecords().sheets.Add() = copy; }

Line& NewLineRecord() { return LatestRecords().lines.Add(); }

std::string_view KeepText(std::string_view text) { return LatestRecords().texts.Keep(text); }

void StartNewRecords() { KeptLoads().emplace_back(); }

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
  }
  return counts;
}
