// SPDX-License-Identifier: MIT
// The character and entry rules of presentation files.
#include "presentation/entry_reader.h"

#include <array>
#include <bit>
#include <cerrno>
#include <cstring>
#include <utility>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "platform/helpers/ascii.h"
#include "platform/helpers/codepage.h"
#include "presentation/encoding.h"

namespace {

constexpr int kLineFeed = 0x0A;
constexpr int kCarriageReturn = 0x0D;
constexpr int kCtrlZ = 0x1A;

// Classes of a byte, for the scan of a run: what ends a keyword, what ends
// an argument, and what needs a rule of its own (carriage return, Ctrl-Z,
// zero).
constexpr unsigned char kEndsKeyword = 1;
constexpr unsigned char kEndsArgument = 2;
constexpr unsigned char kNeedsRule = 4;

// Every byte of those classes lies below 0x21; every byte that ends an
// argument or needs a rule (line feed, carriage return, Ctrl-Z, zero) below
// 0x20, so that the blanks inside an argument need no second look.
constexpr unsigned char kRunLimit = 0x21;
constexpr unsigned char LimitOf(unsigned char stops) {
  return (stops & kEndsKeyword) != 0 ? kRunLimit : 0x20;
}

constexpr std::array<unsigned char, 256> kByteClass = [] {
  std::array<unsigned char, 256> table{};
  for (int b = 0; b < 256; ++b) {
    unsigned char bits = 0;
    if (IsAsciiWhiteSpace(b)) bits |= kEndsKeyword;
    if (b == kLineFeed) bits |= kEndsArgument;
    if (b == kCarriageReturn || b == kCtrlZ || b == 0) bits |= kNeedsRule;
    table[static_cast<std::size_t>(b)] = bits;
  }
  return table;
}();
static_assert([] {
  for (std::size_t b = 0; b < kByteClass.size(); ++b) {
    const unsigned char bits = kByteClass[b];
    if (bits != 0 && b >= kRunLimit) return false;
    if ((bits & (kEndsArgument | kNeedsRule)) != 0 && b >= LimitOf(kEndsArgument | kNeedsRule))
      return false;
  }
  return true;
}());

#if defined(__SSE2__)
// The bytes of sixteen below the limit of kStops, one bit each: every byte
// of those classes is among them, with the few other control characters.
template <unsigned char kStops>
inline unsigned BelowLimitBits(__m128i bytes) {
  const __m128i highest = _mm_set1_epi8(static_cast<char>(LimitOf(kStops) - 1));
  return static_cast<unsigned>(
      _mm_movemask_epi8(_mm_cmpeq_epi8(_mm_min_epu8(bytes, highest), bytes)));
}
#else
// Every byte that can end a run is below 0x21: white space, carriage
// return, Ctrl-Z and zero. The first byte of a word below the limit, or 8
// when there is none (eight bytes at a time; exact for the first such byte,
// as a borrow only runs upward).
constexpr std::uint64_t kOnes = 0x0101010101010101u;
constexpr std::uint64_t kHighBits = 0x8080808080808080u;
inline std::size_t FirstBelow(std::uint64_t word, unsigned char limit) {
  const std::uint64_t below = (word - kOnes * limit) & ~word & kHighBits;
  return below == 0 ? 8 : static_cast<std::size_t>(std::countr_zero(below)) / 8;
}
#endif

// The first byte in [from, end) whose class meets kStops, or end: sixteen
// bytes at a time where the processor has the instructions, else eight.
template <unsigned char kStops>
[[gnu::always_inline]] inline const unsigned char* FindStop(const unsigned char* from,
                                                            const unsigned char* end) {
#if defined(__SSE2__)
  while (end - from >= 16) {
    // Two instructions find the candidates; the table says which of them
    // ends the run.
    for (unsigned bits =
             BelowLimitBits<kStops>(_mm_loadu_si128(reinterpret_cast<const __m128i*>(from)));
         bits != 0; bits &= bits - 1) {
      const unsigned char* at = from + std::countr_zero(bits);
      if ((kByteClass[*at] & kStops) != 0) return at;
    }
    from += 16;
  }
#else
  constexpr unsigned char kLimit = LimitOf(kStops);
  if constexpr (std::endian::native == std::endian::little) {
    while (end - from >= 8) {
      std::uint64_t word;
      std::memcpy(&word, from, sizeof word);
      const std::size_t at = FirstBelow(word, kLimit);
      if (at == 8) {
        from += 8;
        continue;
      }
      from += at;
      if ((kByteClass[*from] & kStops) != 0) return from;
      ++from;
    }
  }
#endif
  while (from != end && (kByteClass[*from] & kStops) == 0) ++from;
  return from;
}

constexpr unsigned char kKeywordStops = kEndsKeyword | kNeedsRule;
constexpr unsigned char kArgumentStops = kEndsArgument | kNeedsRule;

}  // namespace

EntryReader::EntryReader(std::FILE* file, std::uint64_t maxBytes, std::uint16_t codePage,
                         EncodingWatch* watch, std::size_t bufferBytes)
    : file_(file),
      buffer_(bufferBytes > 0 ? bufferBytes : kDefaultBufferBytes),
      maxBytes_(maxBytes),
      codePage_(codePage),
      watch_(watch) {}

// Refills the buffer; false at the end of the file or after a read error,
// both of which are final.
bool EntryReader::Fill() {
  if (keywordInBuffer_) {
    keyword_.assign(keywordText_);
    keywordText_ = keyword_;
    keywordInBuffer_ = false;
  }
  if (argumentInBuffer_) {
    argument_.assign(bufferedArgument_);
    argumentInBuffer_ = false;
  }
  if (atEnd_) return false;
  errno = 0;
  length_ = std::fread(buffer_.data(), 1, buffer_.size(), file_);
  position_ = 0;
  if (watch_ != nullptr && !watch_->Decided() && length_ > 0) {
    // The byte-order mark is no text, and its bytes count as none read.
    const std::size_t mark =
        watch_->Look(std::string_view(reinterpret_cast<const char*>(buffer_.data()), length_),
                     file_, bytesRead_);
    codePage_ = watch_->Encoding().codePage;
    if (watch_->PositionLost()) {
      failed_ = true;
      errorNumber_ = errno != 0 ? errno : EIO;
      atEnd_ = true;
      length_ = 0;
      return false;
    }
    position_ = mark;
    if (position_ == length_) return Fill();
  }
  bytesRead_ += length_ - position_;
  if (bytesRead_ > maxBytes_) {
    failed_ = true;
    errorNumber_ = EFBIG;
    atEnd_ = true;
    length_ = 0;
    return false;
  }
  if (length_ > 0) return true;
  if (std::ferror(file_)) {
    failed_ = true;
    errorNumber_ = errno != 0 ? errno : EIO;
  }
  atEnd_ = true;
  return false;
}

inline int EntryReader::RawGet() {
  if (position_ == length_ && !Fill()) return EOF;
  return buffer_[position_++];
}

inline int EntryReader::RawPeek() {
  if (position_ == length_ && !Fill()) return EOF;
  return buffer_[position_];
}

inline int EntryReader::Get() {
  if (pushed_ != kNothingPushed) {
    const int c = pushed_;
    pushed_ = kNothingPushed;
    return c;
  }
  int c = RawGet();
  if (c == kCarriageReturn && RawPeek() == kLineFeed) {
    c = RawGet();
  } else if (c == kCtrlZ && RawPeek() == EOF) {
    c = EOF;  // a Ctrl-Z that ends the file is not read
  }
  if (c == kLineFeed) ++line_;
  return c;
}

// Only non-white characters are put back, so the line count stays right.
void EntryReader::Unget(int c) { pushed_ = c; }

// Keeps bytes of the text up to its bound. A UTF-8 text that reaches the
// bound inside a sequence ends before that sequence.
void EntryReader::Keep(std::string& text, const unsigned char* bytes, std::size_t count) {
  if (full_) return;
  const std::size_t room = kMaxEntryText - text.size();
  text.append(reinterpret_cast<const char*>(bytes), count < room ? count : room);
  if (text.size() < kMaxEntryText) return;
  full_ = true;
  if (codePage_ == pm::kCodePageUtf8) text.resize(pm::WithoutCutSequence(text).size());
}

// Appends c and the characters after it up to, not including, the first
// one that ends stops (or the end of the file), and returns that one. The
// characters that need no rule (all but carriage return and Ctrl-Z; a run
// never holds a line feed) are taken from the buffer in one piece.
int EntryReader::AppendRun(std::string& text, int c, unsigned char ends) {
  full_ = text.size() >= kMaxEntryText;
  zeroKept_ = false;
  const unsigned char stops = ends | kNeedsRule;
  while (c != EOF && (kByteClass[static_cast<unsigned char>(c)] & ends) == 0) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte == 0 && !full_) zeroKept_ = true;
    if (!full_ && text.size() + 1 < kMaxEntryText) {
      text.push_back(static_cast<char>(byte));
    } else {
      Keep(text, &byte, 1);
    }
    if (pushed_ == kNothingPushed) {
      const unsigned char* run = buffer_.data() + position_;
      const unsigned char* end = buffer_.data() + length_;
      // A zero byte is taken one at a time, to be noted.
      const unsigned char* stop = stops == kKeywordStops ? FindStop<kKeywordStops>(run, end)
                                                         : FindStop<kArgumentStops>(run, end);
      const auto count = static_cast<std::size_t>(stop - run);
      if (!full_ && text.size() + count < kMaxEntryText) {
        text.append(reinterpret_cast<const char*>(run), count);
      } else {
        Keep(text, run, count);
      }
      position_ += count;
    }
    c = Get();
  }
  return c;
}

// The common entry at once: its keyword was read ahead and still sits in the
// buffer, and the keyword, the blanks after it and the argument up to its
// line feed all lie in the buffer, on one line, without a byte that needs a
// rule of its own and within the bounds. Anything else is left, untouched,
// to the character by character reading.
bool EntryReader::NextInBuffer(Entry& entry) {
  if (pushed_ == kNothingPushed || position_ == 0 ||
      buffer_[position_ - 1] != static_cast<unsigned char>(pushed_))
    return false;
  const unsigned char* keyword = buffer_.data() + position_ - 1;
  const unsigned char* end = buffer_.data() + length_;
  const unsigned char* blank = FindStop<kKeywordStops>(keyword, end);
  if (blank == end || (kByteClass[*blank] & kNeedsRule) != 0) return false;
  const unsigned char* argument = blank;
  while (argument != end && IsAsciiWhiteSpace(*argument) && *argument != kLineFeed &&
         *argument != kCarriageReturn)
    ++argument;
  if (argument == end || IsAsciiWhiteSpace(*argument)) return false;
  const unsigned char* lineEnd = FindStop<kArgumentStops>(argument, end);
  if (lineEnd == end || *lineEnd != kLineFeed) return false;
  const auto keywordSize = static_cast<std::size_t>(blank - keyword);
  const auto argumentSize = static_cast<std::size_t>(lineEnd - argument);
  if (keywordSize >= kMaxEntryText || argumentSize >= kMaxEntryText) return false;

  // The keyword and the argument stay where they are in the buffer until
  // the buffer is filled again (Fill keeps a copy then).
  keywordText_ = {reinterpret_cast<const char*>(keyword), keywordSize};
  keywordInBuffer_ = true;
  entry.keywordLine = line_;
  bufferedArgument_ = {reinterpret_cast<const char*>(argument), argumentSize};
  argumentInBuffer_ = true;
  argumentLine_ = line_;
  argumentZeroByte_ = false;
  entry.argumentRead = true;
  entry.zeroByte = false;
  entry.argumentLine = argumentLine_;
  // The white space after the entry, as far as the buffer holds plain
  // blanks and line feeds, and the next keyword's first character when it
  // needs no rule; the rest is read character by character.
  std::uint32_t lineFeeds = 0;
  const unsigned char* next = lineEnd;
  while (next != end && IsAsciiWhiteSpace(*next) && *next != kCarriageReturn) {
    if (*next == kLineFeed) ++lineFeeds;
    ++next;
  }
  line_ += lineFeeds;
  if (next != end && (kByteClass[*next] & (kEndsKeyword | kNeedsRule)) == 0) {
    pushed_ = *next;
    position_ = static_cast<std::size_t>(next + 1 - buffer_.data());
    // Nothing was read since: both texts are still in the buffer.
    entry.keyword = {reinterpret_cast<const char*>(keyword), keywordSize};
    entry.argument = {reinterpret_cast<const char*>(argument), argumentSize};
    return true;
  }
  pushed_ = kNothingPushed;
  position_ = static_cast<std::size_t>(next - buffer_.data());
  SkipWhiteSpaceAfterEntry(Get());
  HandOutTexts(entry);
  return true;
}

void EntryReader::HandOutTexts(Entry& entry) const {
  entry.keyword = keywordText_;
  entry.argument = argumentInBuffer_ ? bufferedArgument_ : std::string_view(argument_);
}

void EntryReader::SkipWhiteSpaceAfterEntry(int c) {
  while (IsAsciiWhiteSpace(c)) c = Get();
  if (c != EOF) Unget(c);
}

bool EntryReader::Next(Entry& entry) {
  if (NextInBuffer(entry)) return true;

  // Skip white space, across line ends.
  int c = Get();
  while (IsAsciiWhiteSpace(c)) c = Get();
  if (c == EOF) return false;

  // The keyword: up to the first white space or the end of the file.
  keyword_.clear();
  keywordText_ = keyword_;
  keywordInBuffer_ = false;
  entry.keywordLine = line_;
  c = AppendRun(keyword_, c, kEndsKeyword);
  keywordText_ = keyword_;
  const bool keywordZeroByte = zeroKept_;

  // Skip white space, again across line ends.
  while (IsAsciiWhiteSpace(c)) c = Get();

  // The argument: up to the line feed or the end of the file. When the
  // file ends first, the argument of the entry before stays in force.
  entry.argumentRead = c != EOF;
  if (entry.argumentRead) {
    argument_.clear();
    argumentInBuffer_ = false;
    argumentLine_ = line_;
    c = AppendRun(argument_, c, kEndsArgument);
    argumentZeroByte_ = zeroKept_;
  }
  entry.zeroByte = keywordZeroByte || argumentZeroByte_;
  entry.argumentLine = argumentLine_;
  // An entry cut short by a read error is not handed out; one that is whole
  // is, even if the error comes while skipping the white space after it.
  const bool whole = !failed_;

  // Skip white space after the entry.
  SkipWhiteSpaceAfterEntry(c);

  HandOutTexts(entry);
  return whole;
}
