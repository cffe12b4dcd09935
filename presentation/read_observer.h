// SPDX-License-Identifier: MIT
// What the reader reports, as it reads, to the caller of a load: each entry
// with its line numbers, each completed line and stored sheet, each failure,
// and the messages the user is to see. The program's observer shows those
// messages in message boxes; the authors' tool builds its findings on the
// rest and records the messages.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "canvas/page_bitmap.h"
#include "presentation/entry_reader.h"
#include "presentation/messages.h"

struct Line;
struct Sheet;

enum class ReadFailure {
  kNotFound,     // the file cannot be opened; nothing changed
  kNotAKeyword,  // a first word that is no keyword; the reading stopped there
  kReadError,    // reading the file failed (or the file is too large); the reading stopped
  kPageBitmap,   // a page entry's bitmap cannot be used; the reading goes on
};

struct ReadFailureReport {
  ReadFailure failure = ReadFailure::kNotFound;
  // The entry the failure belongs to; null for a file that cannot be opened
  // and for a read error, which belong to no entry.
  const Entry* entry = nullptr;
  // The errno behind a file that cannot be opened or read; 0 when the file
  // is no regular file, the path is empty, or the failure has no errno.
  int error = 0;
  // The failure's own text. A failure that ends the load is told in these
  // words; the page bitmaps of a load are told together at its end.
  std::string_view message;
  // Why a page bitmap could not be used (kPageBitmap only).
  const PageBitmapError* pageBitmap = nullptr;
};

// Every method does nothing unless overridden. The records handed out
// belong to the presentation; the entry lives only during the call.
class ReadObserver {
 public:
  virtual ~ReadObserver() = default;
  // An entry whose keyword is known, after it was carried out. Keyword and
  // argument are the texts the reader took (cut at a zero byte).
  virtual void EntryRead(const Entry& /*entry*/, int /*code*/) {}
  // A pending line became a Line of the sheet being built.
  virtual void LineCompleted(const Line& /*line*/) {}
  // The sheet being built was stored at the end of the presentation's sheets.
  virtual void SheetStored(const Sheet& /*sheet*/) {}
  // The sheets were linked, after the last entry of a file read to its end.
  virtual void SheetsLinked() {}
  // Every failure, at the moment it happens.
  virtual void Failed(const ReadFailureReport& /*report*/) {}
  // A message for the user, at the moment the user is to see it: at most one
  // for the page bitmaps, once the reading of entries has ended, then at most
  // one for a failure that ends the load. The load goes on when this returns.
  virtual void Tell(const UserMessage& /*message*/) {}
};

// An observer that keeps the messages of a load (their bytes), in order,
// instead of showing them: for the authors' tool and for the suites.
class MessageRecorder : public ReadObserver {
 public:
  void Tell(const UserMessage& message) override { texts_.push_back(message.bytes); }

  // Every message told since it was made or last cleared, in order.
  const std::vector<std::string>& texts() const { return texts_; }
  void clear() { texts_.clear(); }

 private:
  std::vector<std::string> texts_;
};
