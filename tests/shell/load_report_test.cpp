// SPDX-License-Identifier: MIT
// The load's lines on the error stream: one line each, whatever control
// characters the file's name or its words hold.
#include "shell/load_report.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(LoadReport, EveryControlCharacterOfTheNameBecomesASpace) {
  // Each byte below 0x20 and DEL, the edges among them and the ones that
  // move the cursor or start an escape.
  const unsigned char controls[] = {0x01, 0x07, 0x08, 0x09, 0x0A, 0x0B, 0x0D, 0x1B, 0x1F, 0x7F};
  for (const unsigned char control : controls) {
    SCOPED_TRACE(testing::Message() << "byte " << int{control});
    const std::string path = std::string("talk") + static_cast<char>(control) + ".tvx";
    const std::string message = std::string("Fout") + static_cast<char>(control) + "(shet)";
    EXPECT_EQ(ErrorStreamLine(path, 7, message), "tavolux: talk .tvx:7: Fout (shet)");
  }
}

}  // namespace
