// SPDX-License-Identifier: MIT
// The console's texts: the place of the sheet, the clocks, wrapped notes.
#include <algorithm>
#include <array>
#include <cstdio>
#include <limits>

#include "console/console.h"
#include "platform/helpers/codepage.h"
#include "presentation/model.h"

namespace {

// The middle dot in the code page of the presentation's texts, in which
// the console draws.
std::string MiddleDot() { return pm::ConvertText("\xFA", pm::kCodePage850, presentation.codePage); }

LONG TextWidth(HPS ps, std::string_view text) { return MeasureText(ps, text).width; }

// Appends word to lines, breaking it between characters where one line
// cannot hold it: the characters of the code page ps draws in, which is
// the text's own (the speaker's line is UTF-8 in every presentation).
void AppendWord(HPS ps, std::vector<std::string>& lines, std::string_view word, LONG width) {
  if (!lines.empty()) {
    const std::string joined = lines.back() + " " + std::string(word);
    if (!lines.back().empty() && TextWidth(ps, joined) <= width) {
      lines.back() = joined;
      return;
    }
  }
  const ULONG codePage = GpiQueryCp(ps);
  std::string line;
  for (std::size_t at = 0; at < word.size();) {
    const std::size_t start = at;
    pm::NextCharacter(word, at, codePage);
    const std::string_view character = word.substr(start, at - start);
    if (!line.empty() && TextWidth(ps, line + std::string(character)) > width) {
      lines.push_back(line);
      line.clear();
    }
    line += character;
  }
  lines.push_back(line);
}

}  // namespace

LONG TextLength(std::string_view text) {
  return static_cast<LONG>(std::min<std::size_t>(text.size(), std::numeric_limits<LONG>::max()));
}

// Gives the height above the baseline, the depth below it as a positive number, and the distance
// to where a following string would start.
TextMetrics MeasureText(HPS ps, std::string_view text) {
  POINTL box[TXTBOX_COUNT] = {};
  GpiQueryTextBox(ps, TextLength(text), text.data(), TXTBOX_COUNT, box);
  return {box[TXTBOX_TOPLEFT].y, -box[TXTBOX_BOTTOMLEFT].y, box[TXTBOX_CONCAT].x};
}

SheetPlace PlaceOfSheet(const Sheet* current) {
  SheetPlace found;
  for (const Sheet* sheet = presentation.sheets; sheet != nullptr; sheet = sheet->next) {
    ++found.count;
    if (sheet == current) found.place = found.count;
  }
  return found;
}

namespace {

// The sheet's number, then its place after the separator.
std::string PlaceWith(const Sheet* current, const std::string& separator) {
  if (current == nullptr) return "no sheet";
  const SheetPlace found = PlaceOfSheet(current);
  std::string text = "sheet " + std::to_string(current->number) + separator;
  // A sheet of an earlier file (still current while a load failed) has no
  // place among the sheets now in the list.
  if (found.place == 0) return text + "not in this file";
  return text + std::to_string(found.place) + " of " + std::to_string(found.count);
}

}  // namespace

std::string PlaceText(const Sheet* current) { return PlaceWith(current, " " + MiddleDot() + " "); }

std::string SpokenPlaceText(const Sheet* current) { return PlaceWith(current, ", "); }

std::int64_t ClockMinute(std::int64_t seconds) {
  return seconds >= 0 ? seconds / 60 : -((59 - seconds) / 60);
}

std::int64_t CountdownMinute(std::int64_t secondsLeft) { return -ClockMinute(-secondsLeft); }

std::string TimeOfDayText(const DATETIME& now) {
  std::array<char, 16> text{};
  std::snprintf(text.data(), text.size(), "%02u:%02u:%02u", unsigned{now.hours},
                unsigned{now.minutes}, unsigned{now.seconds});
  return text.data();
}

// 3725 seconds give 1:02:05. Hours are not wrapped at 24.
std::string ElapsedText(std::uint32_t seconds) {
  std::array<char, 24> text{};
  std::snprintf(text.data(), text.size(), "%u:%02u:%02u", seconds / 3600, seconds / 60 % 60,
                seconds % 60);
  return text.data();
}

std::string CountdownText(std::int64_t secondsLeft) {
  // The magnitude is capped because ElapsedText takes 32 bits. Exactly 0 reads as "0:00:00 over".
  const std::int64_t shown = std::min<std::int64_t>(secondsLeft > 0 ? secondsLeft : -secondsLeft,
                                                    std::numeric_limits<std::uint32_t>::max());
  return ElapsedText(static_cast<std::uint32_t>(shown)) + (secondsLeft > 0 ? " left" : " over");
}

LONG CountdownColour(std::int64_t secondsLeft) {
  constexpr std::int64_t kLastMinutes = std::int64_t{5} * 60;
  if (secondsLeft <= 0) return CLR_RED;
  return secondsLeft <= kLastMinutes ? CLR_YELLOW : CLR_WHITE;
}

std::int64_t SecondsUntilTimeOfDay(const DATETIME& now, int hour, int minute) {
  constexpr std::int64_t kDay = std::int64_t{24} * 3600;
  const std::int64_t at =
      std::int64_t{now.hours} * 3600 + std::int64_t{now.minutes} * 60 + now.seconds;
  std::int64_t until = (std::int64_t{hour} * 3600 + std::int64_t{minute} * 60 - at) % kDay;
  if (until < 0) until += kDay;
  return until > kDay / 2 ? until - kDay : until;
}

std::string TypedNumberText(std::string_view digits) { return "go to " + std::string(digits); }

std::string NoSuchSheetText(int number) { return "no sheet " + std::to_string(number); }

// Breaks at spaces only and collapses runs of them; empty or blank text gives no lines.
std::vector<std::string> WrapText(HPS ps, std::string_view text, LONG width) {
  std::vector<std::string> lines;
  std::size_t at = 0;
  while (at < text.size()) {
    while (at < text.size() && text[at] == ' ') ++at;
    std::size_t end = at;
    while (end < text.size() && text[end] != ' ') ++end;
    if (end > at) AppendWord(ps, lines, text.substr(at, end - at), width);
    at = end;
  }
  return lines;
}
