// SPDX-License-Identifier: MIT
// What a load tells the speaker, by its kind, as soon as a message's line
// is known: one line on the error stream ("tavolux: FILE:LINE: ...", the
// message's bytes) for all but Open, then a message box (its shown text) for Open and the command line's file (for R
// and the watch only without a console); the first message with its line
// number is kept for the console's red line.
#pragma once

#include <cstdint>
#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>

#include "presentation/read_observer.h"
#include "shell/load.h"

// The error stream's line of a message: "tavolux: FILE:LINE: message", or
// "tavolux: message" without a line; every control character a space.
std::string ErrorStreamLine(std::string_view path, std::uint32_t line, std::string_view message);

class LoadReport : public ReadObserver {
 public:
  // errors may be null: nothing is written then. Whether the boxes show is
  // decided here, as the load starts.
  LoadReport(LoadKind kind, std::ostream* errors, std::string_view path);

  // A message is told before the failure it belongs to is reported with its
  // entry; it goes out once its line is known.
  void Tell(const UserMessage& message) override;
  void Failed(const ReadFailureReport& report) override;
  // Sends out a message still waiting for its line; call it when the load
  // has returned.
  void Finish();
  // A message of the shell's own, with no line.
  void Add(const UserMessage& message);

  // The first message as shown, "line 12: Fout in presentatie bestand.
  // (shet)" or the message alone, in UTF-8; empty when the load had none.
  const std::string& First() const { return first_; }
  // A page entry of the load could not be used.
  bool PageBitmapFailed() const { return firstPageLine_ != 0; }

 private:
  void Emit(const UserMessage& message, std::uint32_t line);

  std::ostream* errors_;
  std::string path_;
  bool boxes_;
  std::optional<UserMessage> waiting_;  // told, its line not yet known
  std::uint32_t firstPageLine_ = 0;     // the first unusable page entry's line
  bool pagesTold_ = false;              // the unusable pages' message went out
  std::string first_;
};
