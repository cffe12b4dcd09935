// SPDX-License-Identifier: MIT
// The check command: the program's reader loads the file once and reports
// what it reads; the warning rules below judge each entry, line and sheet it
// reports, and its failures are the errors.
#include "tool/check.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <optional>
#include <unordered_map>

#include "platform/font_coverage.h"
#include "platform/helpers/ascii.h"
#include "platform/helpers/codepage.h"
#include "platform/helpers/regular_file.h"
#include "presentation/encoding.h"
#include "presentation/entry_reader.h"
#include "presentation/model.h"
#include "presentation/read_observer.h"
#include "presentation/reader.h"
#include "tool/check_arguments.h"
#include "tool/check_bitmap.h"
#include "tool/check_cut_off.h"
#include "tool/nearest_keyword.h"
#include "tool/recorded_load.h"

namespace {

// A stored sheet with the lines of the entries that gave its number and its
// next number.
struct StoredSheet {
  const Sheet* sheet = nullptr;
  std::uint32_t sheetLine = 0;
  std::uint32_t nextLine = 0;
};

// The entries that set an attribute of the line style, each with a slot of
// its own: a setting is taken by the line that is completed next.
struct StyleSlot {
  int code;
  const char* keyword;
};
constexpr std::array<StyleSlot, 6> kStyleSlots = {{
    {kAlign, "align"},
    {kFont, "font"},
    {kType, "type"},
    {kPoint, "point"},
    {kColour, "colour"},
    {kFx, "fx"},
}};

std::optional<std::size_t> StyleSlotOf(int code) {
  for (std::size_t i = 0; i < kStyleSlots.size(); ++i)
    if (kStyleSlots[i].code == code) return i;
  return std::nullopt;
}

// What a style entry makes of its argument, for telling whether a later
// entry changes it.
std::string StyleValue(int code, const std::string& argument) {
  switch (code) {
    case kAlign: return argument.substr(0, 1);
    case kType: return std::to_string(ParseTypeBits(argument));
    case kPoint: return std::to_string(static_cast<std::uint16_t>(ParseNumber(argument)));
    case kColour: return std::to_string(LookUpColour(argument));
    case kFx: return std::to_string(ParseFxBits(argument));
    case kFont: {
      // Face names are matched ignoring the case of A to Z.
      return AsciiUpperCopy(argument);
    }
    default: return argument;
  }
}

// A setting that a later entry replaced before any line took it.
struct ReplacedSetting {
  std::uint32_t line = 0;
  std::string setting;  // keyword and quoted argument
  std::uint32_t replacedAt = 0;
};

// A style setting that no line has taken yet.
struct UntakenSetting {
  std::uint32_t line = 0;
  std::string argument;
  std::string value;
};

// Follows the one load of the file and judges what the reader reports.
class FileChecker : public ReadObserver {
 public:
  explicit FileChecker(const std::string& path) : path_(path) {}

  void EntryRead(const Entry& entry, int code) override;
  void LineCompleted(const Line& line) override {
    for (std::optional<UntakenSetting>& setting : untaken_) setting.reset();
    entryLineOf_[&line] = lineEntry_;
  }
  void SheetStored(const Sheet& sheet) override {
    stored_.push_back({&sheet, building_.sheetLine, building_.nextLine});
    building_.nextLine = 0;  // the next sheet starts without a next entry
  }
  void Failed(const ReadFailureReport& report) override;

  // The findings, in file order, once the load returned result.
  std::vector<Diagnostic> Finish(int result);

 private:
  void Warn(std::uint32_t line, std::string text) {
    found_.push_back({line, Severity::kWarning, std::move(text)});
  }
  void WarnAll(std::uint32_t line, std::vector<std::string> texts) {
    for (std::string& text : texts) Warn(line, std::move(text));
  }
  void Fail(std::uint32_t line, std::string text) {
    found_.push_back({line, Severity::kError, std::move(text)});
  }
  // A warning in its place among the findings, whose text is known only
  // once later entries have been read.
  std::size_t HoldPlace(std::uint32_t line) {
    Warn(line, std::string());
    return found_.size() - 1;
  }

  void CheckLayout(const Entry& entry, bool first);
  void CheckSheet(const Entry& entry);
  void CheckEarlyLine(const Entry& entry);
  void CheckGlyphs(const Entry& entry);
  void NoteStyleSetting(const Entry& entry, int code);
  void ReportUntakenSettings();
  void ReportReplacedSettings();
  void ResolveSheetsOfNumberZero(const std::string& where);
  void CheckSheetStructure(bool linked);

  const std::string& path_;
  std::vector<Diagnostic> found_;
  std::vector<StoredSheet> stored_;
  std::uint32_t lineEntry_ = 0;  // the last line entry read
  std::unordered_map<const Line*, std::uint32_t> entryLineOf_;
  StoredSheet building_;
  std::size_t entriesRead_ = 0;
  std::uint32_t lastEntryLine_ = 0;
  bool sawSheet_ = false;
  bool sawSize_ = false;
  bool stopped_ = false;                  // the reading ended before the end of the file
  std::optional<Diagnostic> pageError_;   // the page bitmap failure of the entry being read
  std::optional<std::size_t> earlyLine_;  // the warning for lines before the first sheet
  bool earlyLineJoins_ = false;
  // Warnings for sheet 0 entries whose lines wait for the next numbered sheet.
  std::vector<std::pair<std::size_t, std::string>> sheetsOfNumberZero_;
  std::array<std::optional<UntakenSetting>, kStyleSlots.size()> untaken_;
  std::vector<ReplacedSetting> replaced_;
};

void FileChecker::CheckLayout(const Entry& entry, bool first) {
  if (!entry.argumentRead) {
    Warn(entry.keywordLine,
         Quote(entry.keyword) +
             " is the last word of the file: it takes the argument of the entry "
             "before" +
             (first ? std::string(" (none: it is empty)") : " (" + Quote(entry.argument) + ")"));
  } else if (entry.argumentLine != entry.keywordLine) {
    Warn(entry.keywordLine,
         Quote(entry.keyword) + " stands alone on its line: its argument is the next line, " +
             Quote(entry.argument) + " (line " + std::to_string(entry.argumentLine) + ")");
  }
  const std::size_t characters = pm::CountCharacters(entry.argument, presentation.codePage);
  if (entry.argumentRead && characters > kMaxArgumentLength)
    Warn(entry.keywordLine, "the argument has " + std::to_string(characters) +
                                " characters, more than the " + std::to_string(kMaxArgumentLength) +
                                " of the format");
}

void FileChecker::ResolveSheetsOfNumberZero(const std::string& where) {
  for (auto& [at, what] : sheetsOfNumberZero_)
    found_[at].text = what + " and stores nothing: its lines " + where;
  sheetsOfNumberZero_.clear();
}

void FileChecker::CheckSheet(const Entry& entry) {
  sawSheet_ = true;
  earlyLineJoins_ = true;
  const NumberScan scan = ScanNumber(entry.argument);
  const auto number = static_cast<std::int16_t>(ParseNumber(entry.argument));
  WarnAll(entry.keywordLine, CheckNumberWidth("sheet", entry.argument, NumberField::kSheetNumber));
  building_.sheetLine = entry.keywordLine;
  if (number != 0) {
    ResolveSheetsOfNumberZero("join the sheet at line " + std::to_string(entry.keywordLine));
    return;
  }
  // Where the lines and settings gathered from here on end up is known at
  // the next numbered sheet, or at the end.
  const std::string what = scan.hasDigits ? "sheet " + Quote(entry.argument) + " has the number 0"
                                          : "sheet " + Quote(entry.argument) + " has no number";
  sheetsOfNumberZero_.emplace_back(HoldPlace(entry.keywordLine), what);
}

void FileChecker::CheckEarlyLine(const Entry& entry) {
  if (sawSheet_ || earlyLine_) return;
  earlyLine_ = HoldPlace(entry.keywordLine);
}

// A setting that is replaced before any line takes it never shows; this is
// what happens to an attribute written before the line it is meant for,
// since the line above is still pending then.
void FileChecker::NoteStyleSetting(const Entry& entry, int code) {
  const std::optional<std::size_t> slot = StyleSlotOf(code);
  if (!slot) return;
  const std::string argument(entry.argument);
  UntakenSetting setting{entry.keywordLine, argument, StyleValue(code, argument)};
  std::optional<UntakenSetting>& earlier = untaken_[*slot];
  if (earlier && earlier->value != setting.value)
    replaced_.push_back({earlier->line,
                         std::string(kStyleSlots[*slot].keyword) + " " + Quote(earlier->argument),
                         setting.line});
  earlier = std::move(setting);
}

// One warning for the settings replaced while the same line was pending.
void FileChecker::ReportReplacedSettings() {
  if (replaced_.empty()) return;
  std::sort(replaced_.begin(), replaced_.end(),
            [](const ReplacedSetting& a, const ReplacedSetting& b) { return a.line < b.line; });
  std::string names;
  for (std::size_t i = 0; i < replaced_.size(); ++i) {
    if (i > 0) names += i + 1 == replaced_.size() ? " and " : ", ";
    names += replaced_[i].setting;
  }
  const bool one = replaced_.size() == 1;
  Warn(replaced_.front().line,
       names +
           (one ? " has no effect: line " + std::to_string(replaced_.front().replacedAt) +
                      " replaces it before a line takes it"
                : std::string(" have no effect: they are replaced before a line takes them")) +
           "; a line takes the settings in force at the next line or sheet entry, so settings go "
           "after their line");
  replaced_.clear();
}

void FileChecker::ReportUntakenSettings() {
  for (std::size_t slot = 0; slot < untaken_.size(); ++slot) {
    if (!untaken_[slot]) continue;
    Warn(untaken_[slot]->line, std::string(kStyleSlots[slot].keyword) + " " +
                                   Quote(untaken_[slot]->argument) +
                                   " has no effect: no line takes it before the end of the file");
  }
}

// A drawn text with a character that no installed font has: the font's
// missing glyph is drawn for it.
void FileChecker::CheckGlyphs(const Entry& entry) {
  const std::optional<char32_t> missing =
      pm::FirstCharacterNoFontHas(entry.argument, presentation.codePage);
  if (!missing) return;
  std::array<char, 16> code{};
  std::snprintf(code.data(), code.size(), "U+%04X", static_cast<unsigned>(*missing));
  Warn(entry.argumentLine, std::string("no installed font has the character ") + code.data() +
                               " of line " + std::to_string(entry.argumentLine) +
                               ": it is drawn as the missing glyph");
}

void FileChecker::EntryRead(const Entry& entry, int code) {
  const bool first = entriesRead_++ == 0;
  lastEntryLine_ = entry.keywordLine;
  CheckLayout(entry, first);
  NoteStyleSetting(entry, code);
  const std::uint32_t line = entry.keywordLine;
  const std::string argument(entry.argument);
  switch (code) {
    case kSize:
      sawSize_ = true;
      WarnAll(line, CheckSizeArgument(argument));
      break;
    case kPage:
      if (pageError_) found_.push_back(std::move(*pageError_));
      pageError_.reset();
      break;
    case kSheet:
      ReportReplacedSettings();
      CheckSheet(entry);
      break;
    case kNext:
      WarnAll(line, CheckNumberArgument("next", argument, NumberField::kSheetNumber));
      building_.nextLine = line;
      break;
    case kLine:
      lineEntry_ = line;
      ReportReplacedSettings();
      CheckEarlyLine(entry);
      CheckGlyphs(entry);
      break;
    case kSub: CheckGlyphs(entry); break;
    case kAlign: WarnAll(line, CheckAlignArgument(argument)); break;
    case kFont: WarnAll(line, CheckFaceArgument(argument)); break;
    case kType: WarnAll(line, CheckTypeArgument(argument)); break;
    case kPoint:
      WarnAll(line, CheckNumberArgument("point", argument, NumberField::kPointSize));
      break;
    case kColour: WarnAll(line, CheckColourArgument(argument)); break;
    case kFx: WarnAll(line, CheckFxArgument(argument)); break;
    default: break;  // title, mode, sub, bitmap: any argument is as meant
  }
}

void FileChecker::Failed(const ReadFailureReport& report) {
  switch (report.failure) {
    case ReadFailure::kNotFound: {
      std::string reason =
          report.error != 0 ? std::strerror(report.error) : "it is not a regular file";
      if (path_.empty()) reason = "the name is empty";
      Fail(0, "cannot open the file: " + reason);
      stopped_ = true;
      break;
    }
    case ReadFailure::kNotAKeyword: {
      const Entry& entry = *report.entry;
      std::string text = Quote(entry.keyword) + " is no keyword";
      if (pm::CountCharacters(entry.keyword, presentation.codePage) > kMaxKeywordLength)
        text += " (and longer than the " + std::to_string(kMaxKeywordLength) +
                " characters of a keyword)";
      else if (const auto meant = NearestKeyword(entry.keyword))
        text += " (did you mean '" + std::string(*meant) + "'?)";
      Fail(entry.keywordLine, text + "; the program stops reading here");
      stopped_ = true;
      break;
    }
    case ReadFailure::kReadError:
      Fail(lastEntryLine_, std::string("reading the file failed: ") + std::strerror(report.error));
      stopped_ = true;
      break;
    case ReadFailure::kPageBitmap: {
      // Given after the page entry's own warnings, when the entry is read.
      const std::string path(report.entry->argument);
      const std::string reason =
          report.pageBitmap != nullptr ? DescribeBitmapProblem(*report.pageBitmap) : "";
      pageError_ = Diagnostic{report.entry->keywordLine, Severity::kError,
                              "cannot access bitmap file " + Quote(path) +
                                  (reason.empty() ? std::string() : ": " + reason)};
      break;
    }
  }
}

void FileChecker::CheckSheetStructure(bool linked) {
  std::unordered_map<const Sheet*, std::size_t> indexOf;
  for (std::size_t i = 0; i < stored_.size(); ++i) indexOf.emplace(stored_[i].sheet, i);

  // What the first button reaches from the first sheet, and what both
  // buttons together reach. The links exist only after a load that went to
  // the end.
  std::vector<bool> byFirst(stored_.size(), false);
  std::vector<bool> byEither(stored_.size(), false);
  if (linked && !stored_.empty()) {
    for (std::size_t at = 0; !byFirst[at];) {
      byFirst[at] = true;
      if (stored_[at].sheet->forward == nullptr) break;
      at = indexOf.at(stored_[at].sheet->forward);
    }
    std::vector<std::size_t> toVisit = {0};
    byEither[0] = true;
    while (!toVisit.empty()) {
      const Sheet* sheet = stored_[toVisit.back()].sheet;
      toVisit.pop_back();
      for (const Sheet* neighbour : {sheet->forward, sheet->back}) {
        if (neighbour == nullptr) continue;
        const std::size_t at = indexOf.at(neighbour);
        if (byEither[at]) continue;
        byEither[at] = true;
        toVisit.push_back(at);
      }
    }
  }

  // Several sheets of one number: every next goes to the first of them. The
  // presentation knows that sheet once its sheets are linked; a load that
  // stopped linked nothing, and then the stored sheets tell.
  std::unordered_map<std::int16_t, std::size_t> firstOfUnlinked;
  const auto firstOfNumber = [&](std::size_t i) {
    const std::int16_t number = stored_[i].sheet->number;
    if (linked) return indexOf.at(FirstSheetWithNumber(presentation, number));
    return firstOfUnlinked.emplace(number, i).first->second;
  };
  std::vector<bool> shadowed(stored_.size(), false);
  for (std::size_t i = 0; i < stored_.size(); ++i) {
    const std::size_t first = firstOfNumber(i);
    if (first == i) continue;
    shadowed[i] = true;
    Warn(stored_[i].sheetLine,
         "sheet " + std::to_string(stored_[i].sheet->number) +
             " has the number of the sheet at line " + std::to_string(stored_[first].sheetLine) +
             (byEither[i] ? ": every next leads to that one, so this one shows only by the "
                            "second button"
                          : ": it can never be shown"));
  }

  if (!linked) return;
  if (!sawSize_)
    Warn(0, "the file has no size entry: the page is 0 by 0 pels, so no line can be seen");
  if (stored_.empty()) {
    Warn(0, "the file has no sheet with a number: the program shows nothing of it");
    return;
  }
  for (std::size_t i = 0; i < stored_.size(); ++i) {
    const Sheet& sheet = *stored_[i].sheet;
    if (sheet.nextNumber != 0 && sheet.forward == nullptr)
      Warn(stored_[i].nextLine, "next " + std::to_string(sheet.nextNumber) +
                                    " names no sheet: sheet " + std::to_string(sheet.number) +
                                    " leads nowhere by the first button");
    if (!byFirst[i] && !shadowed[i])
      Warn(stored_[i].sheetLine,
           "sheet " + std::to_string(sheet.number) +
               " cannot be reached from the first sheet by the first button" +
               (byEither[i] ? std::string(", only by the second") : std::string()));
  }
}

std::vector<Diagnostic> FileChecker::Finish(int result) {
  if (!stopped_) {
    ReportReplacedSettings();
    ReportUntakenSettings();
  }
  ResolveSheetsOfNumberZero("are lost at the end of the file");
  if (earlyLine_)
    found_[*earlyLine_].text = earlyLineJoins_
                                   ? "a line before the first sheet entry: it joins the first sheet"
                                   : "a line, and no sheet entry follows: it is lost";
  CheckSheetStructure(result != 0);
  std::vector<const Sheet*> sheets;
  for (const StoredSheet& stored : stored_) sheets.push_back(stored.sheet);
  for (Diagnostic& cut : CutOffLines(sheets, entryLineOf_)) found_.push_back(std::move(cut));

  std::stable_sort(found_.begin(), found_.end(),
                   [](const Diagnostic& a, const Diagnostic& b) { return a.line < b.line; });
  return std::move(found_);
}

}  // namespace

namespace {

// The lines that are not valid UTF-8 in a file that is UTF-8 or looks like
// it (more valid multi-byte sequences than bad bytes).
std::vector<Diagnostic> CheckUtf8(const std::string& path) {
  std::vector<Diagnostic> found;
  OpenedFile opened = OpenRegularFile(path);
  if (!opened.file) return found;
  Utf8Scan scan(true);
  if (!FeedFile(opened.file.get(), kMaxPresentationBytes, scan, false)) return found;
  if (scan.BadBytes() == 0) return found;
  const bool utf8 = scan.ByteOrderMark();
  if (!utf8 && !LooksLikeUtf8(scan)) return found;
  for (const std::uint32_t line : scan.BadLines()) {
    found.push_back(
        {line, Severity::kWarning,
         "line " + std::to_string(line) + " is not valid UTF-8" +
             (utf8 ? "; each bad byte reads as U+FFFD" : "; the file is read as code page 850")});
  }
  if (scan.BadLineCount() > scan.BadLines().size())
    found.push_back({scan.BadLines().back(), Severity::kWarning,
                     "and " + std::to_string(scan.BadLineCount() - scan.BadLines().size()) +
                         " more lines that are not valid UTF-8"});
  return found;
}

}  // namespace

std::vector<Diagnostic> CheckPresentationFile(const std::string& path) {
  FileChecker checker(path);
  const int result = LoadForTool(path, checker);
  std::vector<Diagnostic> found = checker.Finish(result);
  // Added in their places, before the findings of the same line.
  std::vector<Diagnostic> encoding = CheckUtf8(path);
  std::vector<Diagnostic> merged;
  merged.reserve(found.size() + encoding.size());
  std::merge(encoding.begin(), encoding.end(), found.begin(), found.end(),
             std::back_inserter(merged),
             [](const Diagnostic& a, const Diagnostic& b) { return a.line < b.line; });
  return merged;
}
