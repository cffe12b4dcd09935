// What a load tells the speaker: each message as one line on the error
// stream ("tavolux: FILE:LINE: ..."), the first one with its line number
// kept for the console's red line, and, when asked, each in a message box.
#pragma once

#include <cstdint>
#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>

#include "presentation/read_observer.h"

class LoadReport : public ReadObserver {
 public:
  // errors may be null: nothing is written then. With boxes, every message
  // is also shown in a message box, as the plain program shows them.
  LoadReport(std::ostream* errors, std::string_view path, bool boxes);

  // A message is told before the failure it belongs to is reported with its
  // entry; it goes out once its line is known.
  void Tell(std::string_view message) override;
  void Failed(const ReadFailureReport& report) override;
  // Sends out a message still waiting for its line; call it when the load
  // has returned.
  void Finish();
  // A message of the shell's own, with no line.
  void Add(std::string_view message);

  // The first message, "line 12: Fout in presentatie bestand. (shet)" or
  // the message alone; empty when the load had none.
  const std::string& First() const { return first_; }

 private:
  void Emit(const std::string& message, std::uint32_t line);

  std::ostream* errors_;
  std::string path_;
  bool boxes_;
  std::optional<std::string> waiting_;  // told, its line not yet known
  std::uint32_t firstPageLine_ = 0;     // the first unusable page entry's line
  std::string first_;
};
