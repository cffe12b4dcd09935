// The encoding rule of presentation files, and the scan it rests on.
#include "presentation/encoding.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "platform/codepage.h"

namespace {

constexpr std::uint64_t kHighBits = 0x8080808080808080u;

}  // namespace

void Utf8Scan::Bad(std::uint64_t count) {
  badBytes_ += count;
  if (lastBadLine_ == line_) return;
  lastBadLine_ = line_;
  ++badLineCount_;
  if (badLines_.size() < kMaxBadLinesKept) badLines_.push_back(line_);
}

// A byte that may start a sequence.
void Utf8Scan::Lead(unsigned char byte) {
  if (byte < 0x80) {
    if (byte == '\n') ++line_;
    return;
  }
  const pm::Utf8Form form = pm::Utf8FormOf(byte);
  if (form.length == 0) {
    Bad(1);
    return;
  }
  need_ = static_cast<unsigned>(form.length - 1);
  low_ = form.secondLow;
  high_ = form.secondHigh;
  taken_ = 1;
}

void Utf8Scan::Feed(std::string_view bytes) {
  // The byte-order mark counts only as the file's first three bytes, which
  // are held back until all three are there.
  if (!headDone_) {
    const std::size_t take = std::min(bytes.size(), kUtf8ByteOrderMark.size() - head_.size());
    head_.append(bytes.substr(0, take));
    bytes.remove_prefix(take);
    if (head_.size() < kUtf8ByteOrderMark.size()) return;
    EndHead();
  }
  Scan(bytes);
}

void Utf8Scan::EndHead() {
  headDone_ = true;
  if (head_ == kUtf8ByteOrderMark)
    byteOrderMark_ = true;
  else
    Scan(head_);
}

void Utf8Scan::Scan(std::string_view bytes) {
  const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
  const std::size_t size = bytes.size();
  std::size_t i = 0;
  while (i < size) {
    if (need_ == 0) {
      // Runs of ASCII eight bytes at a time; only line feeds need counting.
      while (i + 8 <= size) {
        std::uint64_t word;
        std::memcpy(&word, data + i, sizeof word);
        if ((word & kHighBits) != 0) break;
        for (std::size_t k = 0; k < 8; ++k) line_ += data[i + k] == '\n';
        i += 8;
      }
      if (i == size) break;
      Lead(data[i++]);
      continue;
    }
    const unsigned char byte = data[i];
    if (byte < low_ || byte > high_) {
      // The sequence breaks off: its bytes so far are bad, and this byte
      // is looked at afresh.
      Bad(taken_);
      need_ = 0;
      continue;
    }
    ++i;
    ++taken_;
    low_ = 0x80;
    high_ = 0xBF;
    if (--need_ == 0) ++sequences_;
  }
}

void Utf8Scan::Finish() {
  if (!headDone_) EndHead();
  if (need_ != 0) Bad(taken_);
  need_ = 0;
}

FileEncoding EncodingOf(bool byteOrderMark, bool allValid, bool anyMultiByte) {
  if (byteOrderMark) return {pm::kCodePageUtf8, kUtf8ByteOrderMark.size()};
  if (allValid && anyMultiByte) return {pm::kCodePageUtf8, 0};
  return {pm::kCodePage850, 0};
}

FileEncoding DecideFileEncoding(std::string_view bytes) {
  Utf8Scan scan;
  scan.Feed(bytes);
  scan.Finish();
  return EncodingOf(scan.ByteOrderMark(), scan.BadBytes() == 0, scan.MultiByteSequences() > 0);
}

bool FeedFile(std::FILE* file, std::uint64_t maxBytes, Utf8Scan& scan, bool untilSettled) {
  std::array<char, 64 * 1024> piece;
  std::uint64_t read = 0;
  while (read <= maxBytes) {
    const std::size_t count = std::fread(piece.data(), 1, piece.size(), file);
    if (count == 0) break;
    read += count;
    scan.Feed(std::string_view(piece.data(), count));
    // With the mark nothing after it changes the answer; without it, the
    // first bad byte settles it: code page 850.
    if (untilSettled && (scan.ByteOrderMark() || scan.BadBytes() > 0)) break;
  }
  scan.Finish();
  const bool whole = !std::ferror(file);
  std::clearerr(file);
  return whole;
}

FileEncoding ScanFileEncoding(std::FILE* file, std::uint64_t maxBytes) {
  Utf8Scan scan;
  FileEncoding encoding;
  if (FeedFile(file, maxBytes, scan, true))
    encoding = EncodingOf(scan.ByteOrderMark(), scan.BadBytes() == 0, scan.MultiByteSequences() > 0);
  if (std::fseek(file, static_cast<long>(encoding.skip), SEEK_SET) != 0) encoding = FileEncoding{};
  return encoding;
}

bool LooksLikeUtf8(const Utf8Scan& scan) {
  return scan.BadBytes() > 0 && scan.MultiByteSequences() > scan.BadBytes();
}
