// The records of each load, kept together until they are released.
#include "presentation/record_store.h"

#include <deque>
#include <list>

namespace {

struct Records {
  std::deque<Sheet> sheets;
  std::deque<Line> lines;
};

// The records of every load not yet released, oldest first; the last is the
// latest load's.
std::list<Records>& KeptLoads() {
  static std::list<Records> kept;
  return kept;
}

Records& LatestRecords() {
  std::list<Records>& kept = KeptLoads();
  if (kept.empty()) kept.emplace_back();
  return kept.back();
}

}  // namespace

Sheet& NewSheetRecord(const Sheet& copy) { return LatestRecords().sheets.emplace_back(copy); }

Line& NewLineRecord() { return LatestRecords().lines.emplace_back(); }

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
    counts.sheets += records.sheets.size();
    counts.lines += records.lines.size();
  }
  return counts;
}
