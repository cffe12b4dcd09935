// SPDX-License-Identifier: MIT
// Where the records of every presentation read live. The sheets and lines of
// each load are kept together; a load starts new records, and the records of
// the loads before it stay valid (a window may still show one of their
// sheets while the load runs, its message boxes dispatching paints) until
// they are released. Records and texts sit in blocks that never move as
// more are added.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "presentation/model.h"

// Room for a new sheet or line among the latest load's records.
Sheet& NewSheetRecord(const Sheet& copy);
Line& NewLineRecord();
// A copy of the text, followed by a zero character, among the latest load's
// records; it lives as long as they do.
std::string_view KeepText(std::string_view text);

// Starts the records of a new load of a file of fileBytes (0 when
// unknown): for a large file, the memory its records take is made present
// ahead of use, while they are made.
void StartNewRecords(std::uint64_t fileBytes = 0);
// The latest load has made its records: no memory is made present ahead
// any more, and what was made but not used goes back.
void FinishLatestRecords();
// Releases the sheets, lines and texts of every load before the latest one.
// Call it only once nothing refers to them any more (the current sheet has
// moved to the latest presentation). Font entries are not touched.
void ReleaseEarlierRecords();
// Releases the latest load's sheets, lines and texts, so the load before it
// is the latest again: for a load whose records are not to be kept.
void ReleaseLatestRecords();
// Releases every record, the latest load's too; any reference to a sheet
// or line is dangling afterwards.
void ReleaseAllRecords();

struct KeptRecords {
  std::size_t loads = 0;  // loads whose records are kept
  std::size_t sheets = 0;
  std::size_t lines = 0;
  std::size_t textBytes = 0;  // the blocks held for texts
  // The memory made present ahead that the loads hold, outside the heap
  // (their lines and texts are in it, and are counted above as well).
  std::size_t aheadBytes = 0;
};
// What the records of all kept loads hold.
KeptRecords CountKeptRecords();
