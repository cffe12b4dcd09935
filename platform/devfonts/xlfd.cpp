// SPDX-License-Identifier: MIT
// Parsing of XLFD names and fonts.dir files.
#include "platform/devfonts/xlfd.h"

#include <array>
#include <charconv>

#include "platform/helpers/ascii.h"

namespace pm {
namespace {

// Fields after the leading dash; ParseXlfd accepts exactly this many.
constexpr std::size_t kXlfdFields = 14;
// Sizes and resolutions end up in 16-bit fields of the metrics records (and
// in their arithmetic); a larger number is no font the layer can list.
constexpr int kLargestNumber = 32767;

// The whole field must be digits: "12a" stops before the end and fails, as do "*" and an empty
// field. Zero passes. The value may be overwritten even on failure, as with 40000, so it counts
// only when true is returned.
bool ParseNumber(std::string_view field, int& value) {
  if (field.empty()) return false;
  const char* end = field.data() + field.size();
  const auto [stop, error] = std::from_chars(field.data(), end, value);
  return error == std::errc{} && stop == end && value >= 0 && value <= kLargestNumber;
}

std::string_view Trimmed(std::string_view text) {
  const auto first = text.find_first_not_of(" \t\r");
  if (first == std::string_view::npos) return {};
  const auto last = text.find_last_not_of(" \t\r");
  return text.substr(first, last - first + 1);
}

}  // namespace

// Splits at every dash after the first, keeping empty fields so that later ones hold their index:
// in "-a-b--d" the third field is empty and "d" is still the fourth. Text is lower-cased, so later
// comparisons can ignore case.
std::optional<XlfdName> ParseXlfd(std::string_view name) {
  if (name.empty() || name.front() != '-') return std::nullopt;
  std::array<std::string_view, kXlfdFields> fields;
  std::size_t count = 0;
  std::size_t start = 1;
  while (true) {
    const std::size_t dash = name.find('-', start);
    // Tested before storing, so a surplus field is refused rather than written past the array.
    if (count == kXlfdFields) return std::nullopt;
    fields[count++] = name.substr(start, dash == std::string_view::npos ? dash : dash - start);
    if (dash == std::string_view::npos) break;
    start = dash + 1;
  }
  if (count != kXlfdFields) return std::nullopt;

  XlfdName parsed;
  parsed.foundry = AsciiLowerCopy(fields[0]);
  parsed.family = AsciiLowerCopy(fields[1]);
  parsed.weight = AsciiLowerCopy(fields[2]);
  parsed.slant = AsciiLowerCopy(fields[3]);
  parsed.setWidth = AsciiLowerCopy(fields[4]);
  parsed.addStyle = AsciiLowerCopy(fields[5]);
  if (!ParseNumber(fields[6], parsed.pixelSize) || !ParseNumber(fields[7], parsed.pointSize) ||
      !ParseNumber(fields[8], parsed.resolutionX) || !ParseNumber(fields[9], parsed.resolutionY) ||
      !ParseNumber(fields[11], parsed.averageWidth))
    return std::nullopt;
  // Exactly one character, which makes taking element 0 below valid.
  if (fields[10].size() != 1) return std::nullopt;
  parsed.spacing = AsciiLowerCopy(fields[10])[0];
  parsed.charsetRegistry = AsciiLowerCopy(fields[12]);
  parsed.charsetEncoding = AsciiLowerCopy(fields[13]);
  return parsed;
}

// A line that does not parse is skipped without giving up the rest, so one bad entry costs only
// itself.
std::vector<FontsDirEntry> ParseFontsDir(std::string_view text) {
  std::vector<FontsDirEntry> entries;
  bool countLine = true;
  while (!text.empty()) {
    const std::size_t newline = text.find('\n');
    const std::string_view line =
        Trimmed(text.substr(0, newline == std::string_view::npos ? text.size() : newline));
    // Moves past the newline before any continue below, so each pass shortens the text and the
    // loop ends, with or without a final newline.
    text = newline == std::string_view::npos ? std::string_view{} : text.substr(newline + 1);
    if (countLine) {  // the first line holds the number of entries
      countLine = false;
      continue;
    }
    // The line is already trimmed, so a blank line or a lone file name has no gap.
    const std::size_t gap = line.find_first_of(" \t");
    if (gap == std::string_view::npos) continue;
    // The name may itself hold spaces ("new century schoolbook").
    std::optional<XlfdName> name = ParseXlfd(Trimmed(line.substr(gap)));
    if (!name) continue;
    entries.push_back(FontsDirEntry{std::string(line.substr(0, gap)), std::move(*name)});
  }
  return entries;
}

}  // namespace pm
