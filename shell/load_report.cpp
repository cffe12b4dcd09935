// The speaker's report of a load.
#include "shell/load_report.h"

#include <ostream>

LoadReport::LoadReport(std::ostream* errors, std::string_view path)
    : errors_(errors), path_(path) {}

void LoadReport::Failed(const ReadFailureReport& report) {
  Tell(report.message, report.entry != nullptr ? report.entry->keywordLine : 0);
}

void LoadReport::Add(std::string_view message) { Tell(message, 0); }

void LoadReport::Tell(std::string_view message, std::uint32_t line) {
  const std::string where = line != 0 ? "line " + std::to_string(line) + ": " : std::string();
  if (first_.empty()) first_ = where + std::string(message);
  if (!told_.insert(std::string(message)).second || errors_ == nullptr) return;
  std::string text = "tavolux: ";
  if (line != 0) text += path_ + ':' + std::to_string(line) + ": ";
  text += message;
  // One line, whatever the path or the file's words hold.
  for (char& c : text)
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = ' ';
  *errors_ << text << '\n';
  errors_->flush();
}
