// SPDX-License-Identifier: MIT
// The speaker's report of a load.
#include "shell/load_report.h"

#include <ostream>

#include "shell/console_window.h"
#include "shell/message_boxes.h"

namespace {

// Open's failures are for the person who chose the file, in boxes alone;
// with a console the speaker reads of a reading's failures there, and the
// audience sees no box.
std::ostream* ErrorStreamFor(LoadKind kind, std::ostream* errors) {
  return kind == LoadKind::kOpen ? nullptr : errors;
}

bool BoxesFor(LoadKind kind) { return kind != LoadKind::kReadAgain || !ConsoleOpen(); }

}  // namespace

LoadReport::LoadReport(LoadKind kind, std::ostream* errors, std::string_view path)
    : errors_(ErrorStreamFor(kind, errors)), path_(path), boxes_(BoxesFor(kind)) {}

void LoadReport::Tell(const UserMessage& message) {
  Finish();
  // The unusable pages, told first of all, have their line already: the
  // message goes out at once. Any other waits for its failure's line, which
  // the reader reports next.
  if (firstPageLine_ != 0 && !pagesTold_) {
    pagesTold_ = true;
    Emit(message, firstPageLine_);
    return;
  }
  waiting_ = message;
}

void LoadReport::Failed(const ReadFailureReport& report) {
  const std::uint32_t line = report.entry != nullptr ? report.entry->keywordLine : 0;
  // Unusable pages are reported one by one and told together later.
  if (report.failure == ReadFailure::kPageBitmap) {
    if (firstPageLine_ == 0) firstPageLine_ = line;
    return;
  }
  if (!waiting_ || waiting_->bytes != report.message) return;
  const UserMessage message = std::move(*waiting_);
  waiting_.reset();
  Emit(message, line);
}

void LoadReport::Finish() {
  if (!waiting_) return;
  const UserMessage message = std::move(*waiting_);
  waiting_.reset();
  Emit(message, firstPageLine_);
}

void LoadReport::Add(const UserMessage& message) {
  Finish();
  Emit(message, 0);
}

std::string ErrorStreamLine(std::string_view path, std::uint32_t line, std::string_view message) {
  std::string text = "tavolux: ";
  if (line != 0) {
    text += path;
    text += ':' + std::to_string(line) + ": ";
  }
  text += message;
  // One line, whatever the path or the file's words hold.
  for (char& c : text)
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = ' ';
  return text;
}

void LoadReport::Emit(const UserMessage& message, std::uint32_t line) {
  const std::string where = line != 0 ? "line " + std::to_string(line) + ": " : std::string();
  if (first_.empty()) first_ = where + message.shown;
  // The error stream takes the bytes as they came: the terminal reads the
  // names in the locale's encoding, as it wrote them.
  if (errors_ != nullptr) {
    *errors_ << ErrorStreamLine(path_, line, message.bytes) << '\n';
    errors_->flush();
  }
  if (boxes_) ShowLoadMessage(message.shown);
}
