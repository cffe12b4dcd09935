// The walk of the check command: the program's reader loads the file (its
// messages are the errors), then the entries are walked again with their
// line numbers, mirroring the reader's sheet building, for the warnings.
#include "tool/check.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <optional>

#include "platform/ascii.h"
#include "platform/regular_file.h"
#include "presentation/entry_reader.h"
#include "presentation/model.h"
#include "presentation/reader.h"
#include "render/canvas/messages.h"
#include "tool/check_arguments.h"
#include "tool/check_bitmap.h"
#include "tool/recorded_load.h"

namespace {

// A sheet as the reader builds and stores it, as far as the checks need it,
// with the lines of the entries that set its number and next number.
struct SheetEntries {
  std::int16_t number = 0;
  std::uint32_t sheetLine = 0;
  std::int16_t nextNumber = 0;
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

class Walk {
 public:
  Walk(const std::string& path, const LoadOutcome& outcome) : path_(path), outcome_(outcome) {}

  std::vector<Diagnostic> Run(std::FILE* file);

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

  void CheckLayout(const Entry& entry, bool first);
  void CheckPage(const Entry& entry);
  void CheckSheet(const Entry& entry, const std::vector<Entry>& entries, std::size_t at);
  void CheckUnknown(const Entry& entry);
  void NoteStyleSetting(const Entry& entry, int code);
  void LineCompleted();
  void ReportUntakenSettings();
  void ReportReplacedSettings();
  void StoreBuilding();
  void CheckSheetStructure();

  const std::string& path_;
  const LoadOutcome& outcome_;
  std::vector<Diagnostic> found_;
  std::vector<SheetEntries> stored_;
  SheetEntries building_;
  bool sawSheet_ = false;
  bool warnedEarlyLine_ = false;
  bool stopped_ = false;  // an unknown keyword ended the reading
  bool sawSize_ = false;
  bool linePending_ = false;
  std::array<std::optional<UntakenSetting>, kStyleSlots.size()> untaken_;
  std::vector<ReplacedSetting> replaced_;
  std::size_t nextBitmapMessage_ = 0;
};

void Walk::CheckLayout(const Entry& entry, bool first) {
  if (!entry.argumentRead) {
    Warn(entry.keywordLine,
         Quote(entry.keyword) + " is the last word of the file: it takes the argument of the entry "
                                "before" +
             (first ? std::string(" (none: it is empty)") : " (" + Quote(entry.argument) + ")"));
  } else if (entry.argumentLine != entry.keywordLine) {
    Warn(entry.keywordLine, Quote(entry.keyword) +
                                " stands alone on its line: its argument is the next line, " +
                                Quote(entry.argument) + " (line " +
                                std::to_string(entry.argumentLine) + ")");
  }
  if (entry.argumentRead && entry.argument.size() > kMaxArgumentLength)
    Warn(entry.keywordLine, "the argument has " + std::to_string(entry.argument.size()) +
                                " characters, more than the " + std::to_string(kMaxArgumentLength) +
                                " of the format");
}

void Walk::CheckPage(const Entry& entry) {
  // The page loader's message for this entry, if it showed one: messages
  // come in file order, so the next bitmap message is this entry's or a
  // later one's.
  while (nextBitmapMessage_ < outcome_.messages.size() &&
         !IsBitmapInaccessibleText(outcome_.messages[nextBitmapMessage_]))
    ++nextBitmapMessage_;
  if (nextBitmapMessage_ >= outcome_.messages.size() ||
      outcome_.messages[nextBitmapMessage_] != BitmapInaccessibleText(entry.argument))
    return;
  ++nextBitmapMessage_;
  const std::string reason = DescribeBitmapProblem(entry.argument, path_);
  Fail(entry.keywordLine, "cannot access bitmap file " + Quote(entry.argument) +
                              (reason.empty() ? std::string() : ": " + reason));
}

void Walk::StoreBuilding() {
  if (building_.number == 0) return;
  stored_.push_back(building_);
  building_ = SheetEntries{};
}

void Walk::CheckSheet(const Entry& entry, const std::vector<Entry>& entries, std::size_t at) {
  StoreBuilding();
  sawSheet_ = true;
  const NumberScan scan = ScanNumber(entry.argument);
  const auto number = static_cast<std::int16_t>(ParseNumber(entry.argument));
  WarnAll(entry.keywordLine, CheckNumberWidth("sheet", entry.argument, NumberField::kSheetNumber));
  building_.number = number;
  building_.sheetLine = entry.keywordLine;
  if (number != 0) return;

  // Where the lines and settings gathered from here on end up.
  std::optional<std::uint32_t> joins;
  for (std::size_t i = at + 1; i < entries.size() && !joins; ++i) {
    if (LookUpKeyword(entries[i].keyword) == kSheet &&
        static_cast<std::int16_t>(ParseNumber(entries[i].argument)) != 0)
      joins = entries[i].keywordLine;
  }
  const std::string what =
      scan.hasDigits ? "sheet " + Quote(entry.argument) + " has the number 0"
                     : "sheet " + Quote(entry.argument) + " has no number";
  const std::string where = joins ? "join the sheet at line " + std::to_string(*joins)
                                  : "are lost at the end of the file";
  Warn(entry.keywordLine, what + " and stores nothing: its lines " + where);
}

void Walk::CheckUnknown(const Entry& entry) {
  const bool reported = std::any_of(
      outcome_.messages.begin(), outcome_.messages.end(),
      [](const std::string& message) { return IsPresentationFaultText(message); });
  std::string text = Quote(entry.keyword) + " is no keyword";
  if (entry.keyword.size() > kMaxKeywordLength)
    text += " (and longer than the " + std::to_string(kMaxKeywordLength) +
            " characters of a keyword)";
  text += reported ? "; the program stops reading here" : "";
  Fail(entry.keywordLine, text);
}

// A setting that is replaced before any line takes it never shows; this is
// what happens to an attribute written before the line it is meant for,
// since the line above is still pending then.
void Walk::NoteStyleSetting(const Entry& entry, int code) {
  const std::optional<std::size_t> slot = StyleSlotOf(code);
  if (!slot) return;
  UntakenSetting setting{entry.keywordLine, entry.argument, StyleValue(code, entry.argument)};
  std::optional<UntakenSetting>& earlier = untaken_[*slot];
  if (earlier && earlier->value != setting.value)
    replaced_.push_back({earlier->line, std::string(kStyleSlots[*slot].keyword) + " " +
                                            Quote(earlier->argument), setting.line});
  earlier = std::move(setting);
}

// One warning for the settings replaced while the same line was pending.
void Walk::ReportReplacedSettings() {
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
       names + (one ? " has no effect: line " + std::to_string(replaced_.front().replacedAt) +
                          " replaces it before a line takes it"
                    : std::string(" have no effect: they are replaced before a line takes them")) +
           "; a line takes the settings in force at the next line or sheet entry, so settings go "
           "after their line");
  replaced_.clear();
}

void Walk::LineCompleted() {
  ReportReplacedSettings();
  if (!linePending_) return;
  linePending_ = false;
  for (std::optional<UntakenSetting>& setting : untaken_) setting.reset();
}

void Walk::ReportUntakenSettings() {
  for (std::size_t slot = 0; slot < untaken_.size(); ++slot) {
    if (!untaken_[slot]) continue;
    Warn(untaken_[slot]->line, std::string(kStyleSlots[slot].keyword) + " " +
                                   Quote(untaken_[slot]->argument) +
                                   " has no effect: no line takes it before the end of the file");
  }
}

void Walk::CheckSheetStructure() {
  // The links exist only after a load that went to the end.
  const bool linked = outcome_.result != 0;
  std::vector<const Sheet*> loaded;
  for (const Sheet* sheet = presentation.sheets; linked && sheet != nullptr; sheet = sheet->next)
    loaded.push_back(sheet);
  const bool walkable = linked && !loaded.empty() && loaded.size() == stored_.size();
  const auto indexOf = [&loaded](const Sheet* sheet) {
    return static_cast<std::size_t>(std::find(loaded.begin(), loaded.end(), sheet) - loaded.begin());
  };

  // What the first button reaches from the first sheet, and what both
  // buttons together reach.
  std::vector<bool> byFirst(stored_.size(), false);
  std::vector<bool> byEither(stored_.size(), false);
  if (walkable) {
    for (std::size_t at = 0; at < loaded.size() && !byFirst[at];) {
      byFirst[at] = true;
      if (loaded[at]->forward == nullptr) break;
      at = indexOf(loaded[at]->forward);
    }
    std::vector<std::size_t> toVisit = {0};
    byEither[0] = true;
    while (!toVisit.empty()) {
      const Sheet* sheet = loaded[toVisit.back()];
      toVisit.pop_back();
      for (const Sheet* neighbour : {sheet->forward, sheet->back}) {
        if (neighbour == nullptr || byEither[indexOf(neighbour)]) continue;
        byEither[indexOf(neighbour)] = true;
        toVisit.push_back(indexOf(neighbour));
      }
    }
  }

  // Several sheets of one number: every next goes to the first of them.
  std::vector<bool> shadowed(stored_.size(), false);
  for (std::size_t i = 0; i < stored_.size(); ++i) {
    for (std::size_t j = 0; j < i; ++j) {
      if (stored_[j].number != stored_[i].number) continue;
      shadowed[i] = true;
      Warn(stored_[i].sheetLine,
           "sheet " + std::to_string(stored_[i].number) + " has the number of the sheet at line " +
               std::to_string(stored_[j].sheetLine) +
               (byEither[i] ? ": every next leads to that one, so this one shows only by the "
                              "second button"
                            : ": it can never be shown"));
      break;
    }
  }

  if (!linked) return;
  if (!sawSize_)
    Warn(0, "the file has no size entry: the page is 0 by 0 pels, so no line can be seen");
  if (loaded.empty()) {
    Warn(0, "the file has no sheet with a number: the program shows nothing of it");
    return;
  }
  if (!walkable) return;  // cannot happen: the walk stores as the reader does

  for (std::size_t i = 0; i < loaded.size(); ++i) {
    if (loaded[i]->nextNumber != 0 && loaded[i]->forward == nullptr)
      Warn(stored_[i].nextLine, "next " + std::to_string(loaded[i]->nextNumber) +
                                    " names no sheet: sheet " + std::to_string(loaded[i]->number) +
                                    " leads nowhere by the first button");
    if (!byFirst[i] && !shadowed[i])
      Warn(stored_[i].sheetLine,
           "sheet " + std::to_string(loaded[i]->number) +
               " cannot be reached from the first sheet by the first button" +
               (byEither[i] ? std::string(", only by the second") : std::string()));
  }
}

std::vector<Diagnostic> Walk::Run(std::FILE* file) {
  EntryReader reader(file);
  std::vector<Entry> entries;
  for (Entry entry; reader.Next(entry);) {
    // The reader takes a keyword or argument as a text, which ends at its
    // first zero byte; what follows that is not read.
    for (std::string* text : {&entry.keyword, &entry.argument})
      text->resize(std::strlen(text->c_str()));
    entries.push_back(entry);
    if (LookUpKeyword(entry.keyword) == kUnknownKeyword) break;  // the reader stops here
  }

  for (std::size_t at = 0; at < entries.size(); ++at) {
    const Entry& entry = entries[at];
    const int code = LookUpKeyword(entry.keyword);
    if (code == kUnknownKeyword) {
      CheckUnknown(entry);
      stopped_ = true;
      break;
    }
    CheckLayout(entry, at == 0);
    NoteStyleSetting(entry, code);
    const std::uint32_t line = entry.keywordLine;
    const std::string& argument = entry.argument;
    switch (code) {
      case kSize:
        sawSize_ = true;
        WarnAll(line, CheckSizeArgument(argument));
        break;
      case kPage: CheckPage(entry); break;
      case kSheet:
        LineCompleted();
        CheckSheet(entry, entries, at);
        break;
      case kNext:
        WarnAll(line, CheckNumberArgument("next", argument, NumberField::kSheetNumber));
        building_.nextNumber = static_cast<std::int16_t>(ParseNumber(argument));
        building_.nextLine = line;
        break;
      case kLine:
        LineCompleted();
        linePending_ = true;
        if (!sawSheet_ && !warnedEarlyLine_) {
          warnedEarlyLine_ = true;
          const bool anySheet = std::any_of(entries.begin() + static_cast<std::ptrdiff_t>(at),
                                            entries.end(), [](const Entry& e) {
                                              return LookUpKeyword(e.keyword) == kSheet;
                                            });
          Warn(line, anySheet ? "a line before the first sheet entry: it joins the first sheet"
                              : "a line, and no sheet entry follows: it is lost");
        }
        break;
      case kAlign: WarnAll(line, CheckAlignArgument(argument)); break;
      case kFont: WarnAll(line, CheckFaceArgument(argument)); break;
      case kType: WarnAll(line, CheckTypeArgument(argument)); break;
      case kPoint: WarnAll(line, CheckNumberArgument("point", argument, NumberField::kPointSize)); break;
      case kColour: WarnAll(line, CheckColourArgument(argument)); break;
      case kFx: WarnAll(line, CheckFxArgument(argument)); break;
      default: break;  // title, mode, sub, bitmap: any argument is as meant
    }
  }
  if (reader.Failed()) {
    const std::uint32_t line = entries.empty() ? 0 : entries.back().keywordLine;
    Fail(line, std::string("reading the file failed: ") + std::strerror(reader.ErrorNumber()));
  }
  // At the end the reader stores the sheet being built; after an unknown
  // keyword it drops it.
  if (!stopped_) {
    LineCompleted();
    ReportUntakenSettings();
    StoreBuilding();
  }
  CheckSheetStructure();

  std::stable_sort(found_.begin(), found_.end(),
                   [](const Diagnostic& a, const Diagnostic& b) { return a.line < b.line; });
  return std::move(found_);
}

}  // namespace

std::vector<Diagnostic> CheckPresentationFile(const std::string& path) {
  const LoadOutcome outcome = LoadForTool(path);
  const bool notFound = outcome.result == 0 && !outcome.messages.empty() &&
                        outcome.messages.front() == PresentationNotFoundText(path);
  // Opened as the reader opens it, so a pipe or device cannot block the walk.
  OpenedFile opened = OpenRegularFile(path);
  if (notFound || !opened.file) {
    std::string reason =
        opened.error != 0 ? std::strerror(opened.error) : "it is not a regular file";
    if (path.empty()) reason = "the name is empty";
    return {{0, Severity::kError, "cannot open the file: " + reason}};
  }
  Walk walk(path, outcome);
  return walk.Run(opened.file.get());
}
