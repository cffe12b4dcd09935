// SPDX-License-Identifier: MIT
// The pen's ink of a talk: strokes kept by sheet number, drawn over a
// sheet in the canvas, and the ink file that keeps them across runs.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/pm_gpi.h"

// One stroke of the pen: its points in the page's pels (lower-left
// origin), drawn as a line of round dots of the radius in the colour.
struct InkStroke {
  LONG colour = CLR_RED;  // CLR_*
  LONG radius = 1;        // page pels
  std::vector<POINTL> points;
};

using SheetInk = std::map<std::int16_t, std::vector<InkStroke>>;

// The ink file's name of a colour of the ink ("red" for one it has none of).
const char* InkColourName(LONG colour);

// Draws the strokes into ps over what it holds.
void DrawInk(HPS ps, const std::vector<InkStroke>& strokes);
// The dots of one segment of a stroke, `from` left out.
void DrawInkSegment(HPS ps, POINTL from, POINTL to, LONG radius);
void DrawInkDot(HPS ps, POINTL at, LONG radius);

// The ink file: a first line "tavolux ink 1", then one line per change,
// each written whole as it happens:
//   stroke SHEET COLOUR RADIUS X,Y X,Y ...   a stroke on the sheet of that number
//   erase SHEET INDEX                        the sheet's stroke INDEX (0 the first) taken away
//   clear SHEET                              all of the sheet's ink taken away
inline constexpr std::string_view kInkFileHeader = "tavolux ink 1";
inline constexpr LONG kInkLargestRadius = 32;
inline constexpr std::size_t kInkMostPoints = 100000;      // in one stroke
inline constexpr std::size_t kInkFileLargest = 64u << 20;  // bytes

// The lines of the changes.
std::string InkStrokeLine(std::int16_t sheet, const InkStroke& stroke);
std::string InkEraseLine(std::int16_t sheet, std::size_t index);
std::string InkClearLine(std::int16_t sheet);

struct InkFileError {
  std::size_t line = 0;  // 0: the file as a whole
  std::string problem;
};

// The ink a file's text holds, or where and why it is broken. A last line
// without its end (a write cut short) is left out.
std::optional<InkFileError> ReadInk(std::string_view text, SheetInk& ink);
// Reads the file at path; a file that is not there holds no ink.
std::optional<InkFileError> ReadInkFile(const std::string& path, SheetInk& ink);
// "ink file talk.ink line 3: ..." for the error stream and boxes.
std::string InkFileMessage(const std::string& path, const InkFileError& error);

// The ink file open for the changes of a talk: each line is on the disk
// before Append returns (a kill loses at most the stroke being drawn).
class InkFile {
 public:
  InkFile() = default;
  InkFile(const InkFile&) = delete;
  InkFile& operator=(const InkFile&) = delete;
  InkFile(InkFile&& other) noexcept;
  InkFile& operator=(InkFile&& other) noexcept;
  ~InkFile();
  // Opens (makes) the file for appending: a last line without its end is
  // cut off, the first line written into an empty file. False when it
  // cannot be opened.
  bool Open(const std::string& path);
  bool IsOpen() const { return fd_ >= 0; }
  bool Append(const std::string& line);

 private:
  int fd_ = -1;
};
