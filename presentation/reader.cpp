// SPDX-License-Identifier: MIT
// The presentation file reader: opens the file, carries out its entries in
// file order and links the sheets.
#include "presentation/reader.h"

#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <unordered_set>
#include <vector>

#include "platform/helpers/ascii.h"
#include "platform/helpers/codepage.h"
#include "platform/helpers/regular_file.h"
#include "platform/pm_types.h"
#include "presentation/encoding.h"
#include "presentation/entry_reader.h"
#include "presentation/format.h"
#include "presentation/messages.h"
#include "presentation/model.h"
#include "presentation/read_observer.h"
#include "presentation/record_store.h"
#include "canvas/canvas.h"
#include "canvas/page_background.h"

namespace {

// The first character of an argument as a code 0 to 255; 0 for an empty one.
std::uint16_t FirstCharacter(std::string_view argument) {
  return argument.empty() ? 0 : static_cast<unsigned char>(argument.front());
}

std::int16_t LowSixteenBits(std::int32_t value) {
  return static_cast<std::int16_t>(static_cast<std::uint16_t>(static_cast<std::uint32_t>(value)));
}

// A word of the file as a message quotes it: whole up to kQuotedWordLength
// characters, else its beginning and "...", so that no file can make a
// message box too large to come up at once.
constexpr std::size_t kQuotedWordLength = 64;
std::string QuotedWord(std::string_view word, std::uint16_t codePage) {
  const std::string_view kept = pm::CutToCharacters(word, kQuotedWordLength, codePage);
  if (kept.size() == word.size()) return std::string(word);
  return std::string(kept) + "...";
}

// The presentation's texts come in the file's code page from now on; a
// title kept from the file before is written in it too. CompleteLine
// measures each line in this code page.
void TakeCodePage(std::uint16_t codePage) {
  if (presentation.title && presentation.codePage != codePage)
    presentation.title = pm::ConvertText(*presentation.title, presentation.codePage, codePage);
  presentation.codePage = codePage;
}

// The fonts of the styles met in one load. Lines mostly come in few
// styles, so a style met before takes its font from here, without the
// font cache's look-up of its face name; the first line of a style asks
// the cache, as every line did.
class StyleFonts {
 public:
  // The default style's face is number 0.
  StyleFonts() { faces_.emplace_back(kDefaultLineStyle.face); }

  // The index of the face name among those of this load's font entries.
  std::uint32_t FaceNumber(std::string_view face) {
    for (std::size_t i = 0; i < faces_.size(); ++i)
      if (faces_[i] == face) return static_cast<std::uint32_t>(i);
    if (faces_.size() == kMostFaces) return kNoNumber;
    faces_.emplace_back(face);
    return static_cast<std::uint32_t>(faces_.size() - 1);
  }

  // The font of the style, whose face has the number. Styles are kept in
  // an open table: a style looks from its slot on to its own or an empty
  // one, so that no two styles of a load push each other out.
  const FontEntry* FontOf(const LineStyle& style, std::uint32_t faceNumber) {
    if (faceNumber == kNoNumber) return FontForStyle(style);
    const std::uint64_t key =
        (std::uint64_t{faceNumber} << 32) | (std::uint64_t{style.point} << 16) | style.typeBits;
    std::size_t at = (key * 0x9E3779B97F4A7C15u) >> (64 - kSlotBits);
    while (slots_[at].font != nullptr) {
      if (slots_[at].key == key) return slots_[at].font;
      at = (at + 1) & (slots_.size() - 1);
    }
    const FontEntry* font = FontForStyle(style);
    if (font != nullptr && kept_ < kMostKept) {
      slots_[at] = {key, font};
      ++kept_;
    }
    return font;
  }

  static constexpr std::uint32_t kNoNumber = 0xFFFFFFFFu;

 private:
  static constexpr std::size_t kMostFaces = 64;  // more distinct names are looked up each time
  static constexpr unsigned kSlotBits = 8;
  // Beyond this many styles the rest are looked up each time, so that the
  // table always keeps empty slots and every search ends.
  static constexpr std::size_t kMostKept = (std::size_t{1} << kSlotBits) * 3 / 4;
  struct Slot {
    std::uint64_t key = 0;
    const FontEntry* font = nullptr;
  };
  std::vector<std::string> faces_;
  std::array<Slot, std::size_t{1} << kSlotBits> slots_{};
  std::size_t kept_ = 0;
};

// The reader's working state during one load.
struct Reading {
  LineStyle style = kDefaultLineStyle;
  Sheet building{};
  // The text of the pending line, kept among the load's records as soon as
  // its entry is read; none when no line is pending.
  std::optional<std::string_view> pendingText;
  StyleFonts fonts;
  std::uint32_t faceNumber = 0;  // of style.face among the fonts' faces
  std::string_view path;         // the presentation file, where page bitmaps are looked for first
  ReadObserver& observer;
  // The page bitmaps of this load that could not be used: the first one
  // named, and every name once.
  std::string firstUnusablePage;
  PageBitmapError firstFailure;  // why the first one could not be used
  std::unordered_set<std::string> unusablePages;
  PageBitmapPelBudget pageBitmapPels;  // what the load's page bitmaps may still read
};

// Ends the making of the latest load's records when it goes out of scope.
struct RecordsMadeOnReturn {
  RecordsMadeOnReturn() = default;
  RecordsMadeOnReturn(const RecordsMadeOnReturn&) = delete;
  RecordsMadeOnReturn& operator=(const RecordsMadeOnReturn&) = delete;
  ~RecordsMadeOnReturn() { FinishLatestRecords(); }
};

// A failure that ends the load: told at once, and reported.
void Report(Reading& load, ReadFailure failure, const Entry* entry, int error,
            const UserMessage& message) {
  load.observer.Tell(message);
  load.observer.Failed({failure, entry, error, message.bytes});
}

// The page bitmaps that could not be used make one message, told once the
// reading of entries has ended (however it ended), before anything else is
// told: it names the first file and how many others there were.
void TellUnusablePages(Reading& load) {
  if (load.unusablePages.empty()) return;
  const std::size_t more = load.unusablePages.size() - 1;
  load.observer.Tell(WithLocaleText(
      [&](std::string_view name) { return UnusableBitmapsText(name, more, load.firstFailure); },
      load.firstUnusablePage));
}

void CompleteLineOf(Reading& load) {
  if (!load.pendingText) return;
  const Line& line = AppendLine(load.building, load.style, *load.pendingText,
                                load.fonts.FontOf(load.style, load.faceNumber));
  load.pendingText.reset();
  load.observer.LineCompleted(line);
}

void CompleteSheetOf(Reading& load) {
  const Sheet* sheet = CompleteSheet(presentation, load.building);
  if (sheet != nullptr) load.observer.SheetStored(*sheet);
}

void LoadPage(const Entry& entry, Reading& load) {
  const std::string path(entry.argument);
  PageBitmapError failure;
  if (LoadPageBackground(PageBackground.ps, path.c_str(), load.path, &failure,
                         &load.pageBitmapPels) != 0)
    return;
  if (load.unusablePages.empty()) {
    load.firstUnusablePage = path;
    load.firstFailure = failure;
  }
  load.unusablePages.insert(path);
  load.observer.Failed(
      {ReadFailure::kPageBitmap, &entry, 0, PageBitmapFailureText(path, failure), &failure});
}

// Carries out one entry as the keyword table says.
void CarryOut(int code, const Entry& entry, Reading& load) {
  // Its two halves one by one: the reader has just stored them so, and a
  // load of both at once would wait for those stores to reach the cache.
  const std::string_view argument(entry.argument.data(), entry.argument.size());
  switch (code) {
    case kTitle: presentation.title = std::string(argument); break;
    case kSize: ParsePageSize(argument); break;
    case kPage: LoadPage(entry, load); break;
    case kSheet:
      CompleteLineOf(load);
      CompleteSheetOf(load);
      load.building.number = LowSixteenBits(ParseNumber(argument));
      break;
    case kMode: load.building.mode = AsciiUpper(FirstCharacter(argument)); break;
    case kNext: load.building.nextNumber = LowSixteenBits(ParseNumber(argument)); break;
    case kLine:
      CompleteLineOf(load);
      load.pendingText = KeepText(argument);
      break;
    case kAlign: load.style.align = FirstCharacter(argument); break;
    case kFont:
      load.style.face = argument;
      load.faceNumber = load.fonts.FaceNumber(argument);
      break;
    case kType: load.style.typeBits = ParseTypeBits(argument); break;
    case kPoint:
      load.style.point = static_cast<std::uint16_t>(LowSixteenBits(ParseNumber(argument)));
      break;
    case kColour: load.style.colour = LookUpColour(argument); break;
    case kFx: load.style.fxBits = ParseFxBits(argument); break;
    case kSub: load.building.notes.emplace_back(argument); break;
    case kBitmap:
    default: break;
  }
}

}  // namespace

int LoadPresentation(const char* path, ReadObserver& observer) {
  Reading load{.pendingText = {},
               .fonts = {},
               .faceNumber = 0,
               .path = path != nullptr ? path : "",
               .observer = observer,
               .firstUnusablePage = {},
               .firstFailure = {},
               .unusablePages = {},
               .pageBitmapPels = {}};

  // Open the file; if that fails, nothing changes. Anything but a regular
  // file (a directory, a device, a pipe) counts as a file that cannot be
  // opened.
  OpenedFile opened = OpenRegularFile(path != nullptr ? path : "");
  if (!opened.file) {
    Report(load, ReadFailure::kNotFound, nullptr, opened.error,
           WithLocaleText(PresentationNotFoundText, load.path));
    return 0;
  }
  // A file too large to be a presentation is refused as one that cannot be
  // read, before anything of it is read; nothing changes.
  if (opened.size > kMaxPresentationBytes) {
    Report(load, ReadFailure::kReadError, nullptr, EFBIG,
           WithLocaleText(PresentationFaultText, std::strerror(EFBIG)));
    return 0;
  }

  // A large file is read in large pieces straight into the reader's
  // buffer (a read larger than the stream's buffer bypasses it), so that
  // it takes few reads of the system and no second copy.
  constexpr std::size_t kLargeReadBytes = std::size_t{256} * 1024;
  const std::size_t readBytes =
      opened.size >= kLargeReadBytes ? kLargeReadBytes : EntryReader::kDefaultBufferBytes;

  // Clear the page size, the page background and the list of sheets; the
  // records of this load are kept apart from those of earlier ones, and
  // are made once the load returns, however it ends.
  ResetPresentation();
  StartNewRecords(opened.size);
  const RecordsMadeOnReturn recordsMade;

  // Default style, nothing built yet, argument empty; carry out the
  // entries until the file ends. The file's bytes decide the code page of
  // its texts, as they are read: the presentation takes it once it is
  // decided, before any entry of other bytes than ASCII is carried out, and
  // at the latest when the reading stops.
  EncodingWatch watch(kMaxPresentationBytes);
  EntryReader reader(opened.file.get(), kMaxPresentationBytes, pm::kCodePage850, &watch, readBytes);
  bool codePageTaken = false;
  const auto takeDecidedCodePage = [&] {
    if (codePageTaken || !watch.Decided()) return;
    TakeCodePage(watch.Encoding().codePage);
    codePageTaken = true;
  };
  // The reading of entries has ended: the code page is decided, and no
  // more memory is made ahead for records (a message box may stay open
  // for long before the load returns).
  const auto readingEnded = [&] {
    watch.Finish(opened.file.get(), reader.BytesRead());
    takeDecidedCodePage();
    FinishLatestRecords();
  };
  Entry entry;
  while (reader.Next(entry)) {
    takeDecidedCodePage();
    // A keyword or argument is taken as a text, which ends at its first
    // zero byte.
    if (entry.zeroByte) {
      for (std::string_view* text : {&entry.keyword, &entry.argument})
        *text = text->substr(0, text->find('\0'));
    }
    const int code = LookUpKeyword(entry.keyword);
    if (code == kUnknownKeyword) {
      readingEnded();
      TellUnusablePages(load);
      // The word is the file's, in its code page.
      const std::string word = QuotedWord(entry.keyword, presentation.codePage);
      Report(load, ReadFailure::kNotAKeyword, &entry, 0,
             {PresentationFaultText(word),
              PresentationFaultText(pm::TextToUtf8(word, presentation.codePage))});
      return 0;
    }
    CarryOut(code, entry, load);
    observer.EntryRead(entry, code);
  }
  // A read error ends the reading like an unrecognised entry: what was
  // stored stays, unlinked; the pending line and sheet are dropped.
  readingEnded();
  TellUnusablePages(load);
  if (reader.Failed()) {
    Report(load, ReadFailure::kReadError, nullptr, reader.ErrorNumber(),
           WithLocaleText(PresentationFaultText, std::strerror(reader.ErrorNumber())));
    return 0;
  }

  // Complete the last line and sheet, then link the sheets.
  CompleteLineOf(load);
  CompleteSheetOf(load);
  LinkSheets(presentation);
  observer.SheetsLinked();

  // The file closes as it goes out of scope.
  return 1;
}

void ResetPresentation() {
  presentation.width = 0;
  presentation.height = 0;
  PageBackground.loaded = 0;
  presentation.sheets = nullptr;
  presentation.lastSheet = nullptr;
  presentation.firstOfNumber.clear();
}

void ParsePageSize(std::string_view argument) {
  const NumberScan width = ScanNumber(argument);
  if (!width.hasDigits) return;
  presentation.width = width.value;
  if (width.end >= argument.size() || argument[width.end] != ',') return;
  const NumberScan height = ScanNumber(argument, width.end + 1);
  if (!height.hasDigits) return;
  presentation.height = height.value;
}
