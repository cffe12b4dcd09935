// The character and entry rules of presentation files.
#include "presentation/entry_reader.h"

#include <cerrno>

#include "platform/ascii.h"

namespace {

constexpr int kLineFeed = 0x0A;
constexpr int kCarriageReturn = 0x0D;
constexpr int kCtrlZ = 0x1A;

}  // namespace

EntryReader::EntryReader(std::FILE* file, std::uint64_t maxBytes)
    : file_(file), maxBytes_(maxBytes) {}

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

int EntryReader::RawGet() {
  if (position_ == length_ && !Fill()) return EOF;
  return buffer_[position_++];
}

int EntryReader::RawPeek() {
  if (position_ == length_ && !Fill()) return EOF;
  return buffer_[position_];
}

int EntryReader::Get() {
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

bool EntryReader::Next(Entry& entry) {
  // Skip white space, across line ends.
  int c = Get();
  while (IsAsciiWhiteSpace(c)) c = Get();
  if (c == EOF) return false;

  // The keyword: up to the first white space or the end of the file.
  entry.keyword.clear();
  entry.keywordLine = line_;
  while (c != EOF && !IsAsciiWhiteSpace(c)) {
    if (entry.keyword.size() < kMaxEntryText) entry.keyword.push_back(static_cast<char>(c));
    c = Get();
  }

  // Skip white space, again across line ends.
  while (IsAsciiWhiteSpace(c)) c = Get();

  // The argument: up to the line feed or the end of the file. When the
  // file ends first, the argument of the entry before stays in force.
  entry.argumentRead = c != EOF;
  if (entry.argumentRead) {
    argument_.clear();
    argumentLine_ = line_;
    while (c != EOF && c != kLineFeed) {
      if (argument_.size() < kMaxEntryText) argument_.push_back(static_cast<char>(c));
      c = Get();
    }
  }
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
