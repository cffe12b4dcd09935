// SPDX-License-Identifier: MIT
#include "render/ink.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace {

// One row of the table that ties a colour's word in the ink file to its CLR_ value. It is searched
// by name when a file is read and by value when a stroke is written.
struct InkColour {
  const char* name;
  LONG colour;
};

constexpr std::array<InkColour, 8> kInkColours = {{{"red", CLR_RED},
                                                   {"yellow", CLR_YELLOW},
                                                   {"green", CLR_GREEN},
                                                   {"blue", CLR_BLUE},
                                                   {"pink", CLR_PINK},
                                                   {"cyan", CLR_CYAN},
                                                   {"white", CLR_WHITE},
                                                   {"black", CLR_BLACK}}};

// Matches exactly, so "Red" names no colour and the stroke line that holds it is refused.
std::optional<LONG> ColourNamed(std::string_view name) {
  for (const InkColour& c : kInkColours)
    if (name == c.name) return c.colour;
  return std::nullopt;
}

// Accepts the text only if the whole of it is one number from low to high. from_chars takes no
// leading space or plus sign, and stopping early counts as a failure: "12x" leaves end at the x,
// and "40" with a high of 32 parses but is out of range.
template <typename Number>
std::optional<Number> NumberIn(std::string_view text, Number low, Number high) {
  Number value{};
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size() || value < low || value > high)
    return std::nullopt;
  return value;
}

// Splits at runs of spaces and tabs, so doubled or trailing blanks give no empty words. The words
// are views into the line and are valid only as long as its text is.
std::vector<std::string_view> Words(std::string_view line) {
  std::vector<std::string_view> words;
  std::size_t at = 0;
  while (at < line.size()) {
    while (at < line.size() && (line[at] == ' ' || line[at] == '\t')) ++at;
    const std::size_t start = at;
    while (at < line.size() && line[at] != ' ' && line[at] != '\t') ++at;
    if (at > start) words.push_back(line.substr(start, at - start));
  }
  return words;
}

// Applies one change line to ink, and returns what is wrong with it or nullopt when it was taken.
// An empty line has no words and changes nothing.
std::optional<std::string> ReadLine(const std::vector<std::string_view>& words, SheetInk& ink) {
  if (words.empty()) return std::nullopt;
  const std::string_view kind = words[0];
  if (words.size() < 2) return "no sheet number";
  const auto sheet = NumberIn<std::int16_t>(words[1], INT16_MIN, INT16_MAX);
  if (!sheet)
    return "the sheet number '" + std::string(words[1]) + "' is no number from -32768 to 32767";
  if (kind == "clear") {
    if (words.size() != 2) return "clear takes a sheet number alone";
    ink.erase(*sheet);
    return std::nullopt;
  }
  if (kind == "erase") {
    if (words.size() != 3) return "erase takes a sheet number and a stroke's index";
    std::vector<InkStroke>& strokes = ink[*sheet];
    // An empty list needs its own bound, since size() - 1 would wrap round to the largest size_t.
    // Index 0 then still passes the range check, which is why emptiness is tested again below.
    const auto index = NumberIn<std::size_t>(words[2], 0, strokes.empty() ? 0 : strokes.size() - 1);
    if (!index || strokes.empty())
      return "sheet " + std::to_string(*sheet) + " has no stroke " + std::string(words[2]);
    // Later strokes move down by one, so each erase line counts in the list as the lines before it
    // left it. With strokes A, B, C, "erase 3 1" leaves A, C, and a second "erase 3 1" takes C.
    strokes.erase(strokes.begin() + static_cast<std::ptrdiff_t>(*index));
    return std::nullopt;
  }
  if (kind != "stroke") return "'" + std::string(kind) + "' is none of stroke, erase and clear";
  if (words.size() < 5) return "a stroke takes a sheet number, a colour, a radius and points";
  InkStroke stroke;
  const auto colour = ColourNamed(words[2]);
  if (!colour) return "'" + std::string(words[2]) + "' is none of the ink's colours";
  stroke.colour = *colour;
  const auto radius = NumberIn<LONG>(words[3], 1, kInkLargestRadius);
  if (!radius) return "the radius '" + std::string(words[3]) + "' is no number from 1 to 32";
  stroke.radius = *radius;
  if (words.size() - 4 > kInkMostPoints) return "a stroke of more than 100000 points";
  for (std::size_t i = 4; i < words.size(); ++i) {
    const std::string_view point = words[i];
    // The point is split at its first comma. In "3,4,5" the second part is "4,5", which NumberIn
    // refuses because the parse stops at the comma.
    const std::size_t comma = point.find(',');
    const auto x = comma == std::string_view::npos
                       ? std::nullopt
                       : NumberIn<LONG>(point.substr(0, comma), 0, 32767);
    const auto y = comma == std::string_view::npos
                       ? std::nullopt
                       : NumberIn<LONG>(point.substr(comma + 1), 0, 32767);
    if (!x || !y)
      return "the point '" + std::string(point) + "' is no X,Y of numbers from 0 to 32767";
    stroke.points.push_back({*x, *y});
  }
  // The stroke is added only after all its points have parsed, so a refused line leaves no partial
  // stroke behind.
  ink[*sheet].push_back(std::move(stroke));
  return std::nullopt;
}

}  // namespace

// A colour outside the table is written as "red" and therefore reads back as CLR_RED.
const char* InkColourName(LONG colour) {
  for (const InkColour& c : kInkColours)
    if (c.colour == colour) return c.name;
  return "red";
}

// GpiFullArc centres its arc on the current position, so the move must come first. The radius is
// passed as a fixed-point multiplier of the presentation space's arc parameters.
void DrawInkDot(HPS ps, POINTL at, LONG radius) {
  GpiMove(ps, &at);
  GpiFullArc(ps, DRO_FILL, MAKEFIXED(radius, 0));
}

// Takes one step per pel along the longer axis, so neighbouring dots leave no gap. From 0,0 to 4,2
// there are 4 steps, and integer division puts the dots at 1,0, 2,1, 3,1 and 4,2. Equal ends give
// 0 steps: nothing is drawn and nothing is divided by zero.
void DrawInkSegment(HPS ps, POINTL from, POINTL to, LONG radius) {
  const LONG steps = std::max(std::abs(to.x - from.x), std::abs(to.y - from.y));
  for (LONG i = 1; i <= steps; ++i)
    DrawInkDot(ps, {from.x + (to.x - from.x) * i / steps, from.y + (to.y - from.y) * i / steps},
               radius);
}

void DrawInk(HPS ps, const std::vector<InkStroke>& strokes) {
  for (const InkStroke& stroke : strokes) {
    if (stroke.points.empty()) continue;
    GpiSetColor(ps, stroke.colour);
    // The segments leave out their starting point, so the first dot is drawn here. It is also all
    // that shows of a stroke with a single point.
    DrawInkDot(ps, stroke.points.front(), stroke.radius);
    for (std::size_t i = 1; i < stroke.points.size(); ++i)
      DrawInkSegment(ps, stroke.points[i - 1], stroke.points[i], stroke.radius);
  }
}

// Writes the form that ReadLine parses, such as "stroke 3 red 2 10,20 11,21". The line end is left
// to Append.
std::string InkStrokeLine(std::int16_t sheet, const InkStroke& stroke) {
  std::string line = "stroke " + std::to_string(sheet) + " " + InkColourName(stroke.colour) + " " +
                     std::to_string(stroke.radius);
  for (const POINTL& p : stroke.points)
    line += " " + std::to_string(p.x) + "," + std::to_string(p.y);
  return line;
}

std::string InkEraseLine(std::int16_t sheet, std::size_t index) {
  return "erase " + std::to_string(sheet) + " " + std::to_string(index);
}

std::string InkClearLine(std::int16_t sheet) { return "clear " + std::to_string(sheet); }

std::optional<InkFileError> ReadInk(std::string_view text, SheetInk& ink) {
  // Changes are replayed into a local map, so ink keeps its old content when a line is refused.
  SheetInk read;
  std::size_t number = 0;
  std::size_t at = 0;
  while (at < text.size()) {
    const std::size_t end = text.find('\n', at);
    // A last line without its end was being written when the program
    // ended: the change it holds is lost, the rest stays.
    if (end == std::string_view::npos) break;
    std::string_view line = text.substr(at, end - at);
    at = end + 1;
    ++number;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (number == 1) {
      if (line != kInkFileHeader) return InkFileError{1, "the first line is not \"tavolux ink 1\""};
      continue;
    }
    if (const auto problem = ReadLine(Words(line), read)) return InkFileError{number, *problem};
  }
  // No complete line was found in a text that is not empty, so not even the header is there. An
  // empty text passes and gives no ink.
  if (number == 0 && !text.empty())
    return InkFileError{1, "the first line is not \"tavolux ink 1\""};
  // Sheets whose strokes were all erased still have an entry with an empty list. These are
  // dropped, so each sheet in the result has at least one stroke.
  for (auto it = read.begin(); it != read.end();)
    it = it->second.empty() ? read.erase(it) : std::next(it);
  ink = std::move(read);
  return std::nullopt;
}

std::optional<InkFileError> ReadInkFile(const std::string& path, SheetInk& ink) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    // Separates a file that is missing, which succeeds with no ink, from one that exists but does
    // not open.
    if (::access(path.c_str(), F_OK) != 0) {
      ink.clear();
      return std::nullopt;
    }
    return InkFileError{0, "it cannot be read"};
  }
  std::string text;
  char buffer[65536];
  // The last, shorter block makes read fail although it delivered bytes, so gcount decides whether
  // there is something left to append.
  while (in.read(buffer, sizeof buffer) || in.gcount() > 0) {
    text.append(buffer, static_cast<std::size_t>(in.gcount()));
    // Checked after each block, so an oversized file is given up early instead of being read to
    // its end.
    if (text.size() > kInkFileLargest) return InkFileError{0, "it is larger than 64 MiB"};
  }
  return ReadInk(text, ink);
}

std::string InkFileMessage(const std::string& path, const InkFileError& error) {
  std::string message = "ink file " + path;
  if (error.line > 0) message += " line " + std::to_string(error.line);
  return message + ": " + error.problem;
}

// The source gives up its descriptor, so its destructor does not close the file the new object now
// owns.
InkFile::InkFile(InkFile&& other) noexcept : fd_(other.fd_) { other.fd_ = -1; }

InkFile& InkFile::operator=(InkFile&& other) noexcept {
  // Without this test, moving an object to itself would close its own descriptor.
  if (this != &other) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = other.fd_;
    other.fd_ = -1;
  }
  return *this;
}

InkFile::~InkFile() {
  if (fd_ >= 0) ::close(fd_);
}

// Any file held before is closed first. Reading is needed as well as writing because the search
// for the last line end uses pread; O_APPEND puts each write at the end of the file, also after
// the cut below.
bool InkFile::Open(const std::string& path) {
  if (fd_ >= 0) ::close(fd_);
  fd_ = ::open(path.c_str(), O_RDWR | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
  if (fd_ < 0) return false;
  // A last line cut short by a kill is dropped, so the next line starts a
  // line of its own.
  off_t end = ::lseek(fd_, 0, SEEK_END);
  off_t keep = 0;
  char buffer[4096];
  // Searches backwards in blocks for the last newline; keep becomes the offset just after it. In a
  // file of 5000 bytes with its last newline at offset 4990, the first block starts at 904, the
  // match is at i = 4087, and keep is 904 + 4087 = 4991, so 9 bytes are cut.
  for (off_t at = end; at > 0 && keep == 0;) {
    const off_t from = std::max<off_t>(0, at - static_cast<off_t>(sizeof buffer));
    const ssize_t n = ::pread(fd_, buffer, static_cast<std::size_t>(at - from), from);
    if (n <= 0) break;
    for (ssize_t i = n; i > 0 && keep == 0; --i)
      if (buffer[i - 1] == '\n') keep = from + i;
    at = from;
  }
  if (keep != end && ::ftruncate(fd_, keep) != 0) return false;
  if (keep == 0) return Append(std::string(kInkFileHeader));
  return true;
}

bool InkFile::Append(const std::string& line) {
  if (fd_ < 0) return false;
  const std::string whole = line + "\n";
  std::size_t written = 0;
  // write may take only part of the bytes, so the loop goes on from where it stopped.
  while (written < whole.size()) {
    const ssize_t n = ::write(fd_, whole.data() + written, whole.size() - written);
    if (n <= 0) return false;
    written += static_cast<std::size_t>(n);
  }
  // fdatasync also flushes the new file length, which is needed to read the appended line back.
  // True therefore means more than that the write was accepted.
  return ::fdatasync(fd_) == 0;
}
