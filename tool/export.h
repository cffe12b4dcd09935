// SPDX-License-Identifier: MIT
// The export command: every sheet drawn as the main window's canvas holds
// it and cut to the page as the window and presenting mode show it (or the
// whole canvas), written as PNG files and, if asked, as the pages of one PDF
// file with the sheets' texts to find and copy.
#pragma once

#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "platform/pm_types.h"

struct ExportOptions {
  std::string file;
  std::string directory = ".";
  int scale = 1;
  std::optional<std::string> pdf;
  bool wholeCanvas = false;  // the whole 640 by 480 canvas, not the page
  bool notes = false;        // a page of each sheet's notes after it in the PDF
  bool progress = false;     // a progress line on the error stream
  // Threads that compress the sheets' pictures (0: one a processor); the
  // files are the same byte for byte with any number.
  unsigned threads = 0;
  std::optional<std::string> ink;  // the pen's ink file of a talk, drawn over the sheets
};

inline constexpr int kMaxExportScale = 16;

// The name of the PNG file of a sheet: its file-order index and its number.
std::string SheetPngName(std::size_t index, std::int16_t number);
// Runs the export; the exit status of the command.
int RunExport(const ExportOptions& options, std::ostream& out, std::ostream& err);
// Draws and writes every sheet of the loaded presentation as options say
// (options.file is not read, only refused as an output); 0 when every file
// was written, else 1.
int ExportSheets(const ExportOptions& options, std::ostream& out, std::ostream& err);
