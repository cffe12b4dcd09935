// The character and entry rules of presentation files.
#include "presentation/entry_reader.h"

#include <cerrno>

#include "platform/ascii.h"
#include "platform/codepage.h"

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

}  // namespace

EntryReader::EntryReader(std::FILE* file, std::uint64_t maxBytes, std::uint16_t codePage)
    : file_(file), maxBytes_(maxBytes), codePage_(codePage) {}

// Refills the buffer; false at the end of the file or after a read error,
// both of which are final.
bool EntryReader::Fill() {
  if (atEnd_) return false;
  errno = 0;
  length_ = std::fread(buffer_.data(), 1, buffer_.size(), file_);
  position_ = 0;
  bytesRead_ += length_;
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
      const unsigned char* stop = run;
      // A zero byte is taken one at a time, to be noted.
      while (stop != end && (kByteClass[*stop] & stops) == 0) ++stop;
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

bool EntryReader::Next(Entry& entry) {
  // Skip white space, across line ends.
  int c = Get();
  while (IsAsciiWhiteSpace(c)) c = Get();
  if (c == EOF) return false;

  // The keyword: up to the first white space or the end of the file.
  entry.keyword.clear();
  entry.keywordLine = line_;
  c = AppendRun(entry.keyword, c, kEndsKeyword);
  const bool keywordZeroByte = zeroKept_;

  // Skip white space, again across line ends.
  while (IsAsciiWhiteSpace(c)) c = Get();

  // The argument: up to the line feed or the end of the file. When the
  // file ends first, the argument of the entry before stays in force.
  entry.argumentRead = c != EOF;
  if (entry.argumentRead) {
    argument_.clear();
    argumentLine_ = line_;
    c = AppendRun(argument_, c, kEndsArgument);
    argumentZeroByte_ = zeroKept_;
  }
  entry.zeroByte = keywordZeroByte || argumentZeroByte_;
  entry.argument = argument_;
  entry.argumentLine = argumentLine_;
  // An entry cut short by a read error is not handed out; one that is whole
  // is, even if the error comes while skipping the white space after it.
  const bool whole = !failed_;

  // Skip white space after the entry.
  while (IsAsciiWhiteSpace(c)) c = Get();
  if (c != EOF) Unget(c);

  return whole;
}
