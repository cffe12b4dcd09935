// What a load tells the speaker: each failure as one line on the error
// stream ("tavolux: ..."), and the first one, with its line number, kept
// for the console's red line.
#pragma once

#include <iosfwd>
#include <set>
#include <string>
#include <string_view>

#include "presentation/read_observer.h"

class LoadReport : public ReadObserver {
 public:
  // errors may be null: nothing is written then.
  LoadReport(std::ostream* errors, std::string_view path);

  void Failed(const ReadFailureReport& report) override;
  // A failure of the shell's own, with no line: told as the reader's are.
  void Add(std::string_view message);

  // The first failure, "line 12: Fout in presentatie bestand. (shet)" or the
  // message alone; empty when the load had none.
  const std::string& First() const { return first_; }

 private:
  void Tell(std::string_view message, std::uint32_t line);

  std::ostream* errors_;
  std::string path_;
  std::string first_;
  std::set<std::string, std::less<>> told_;  // each text once per load
};
