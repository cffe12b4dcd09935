// SPDX-License-Identifier: MIT
// The encoding rule of presentation files, and the scan it rests on.
#include "presentation/encoding.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "platform/helpers/codepage.h"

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
  // A sequence that began in the piece before.
  while (need_ != 0 && i < size) {
    const unsigned char byte = data[i];
    if (byte < low_ || byte > high_) {
      // The sequence breaks off: its bytes so far are bad, and this byte
      // is looked at afresh.
      Bad(taken_);
      need_ = 0;
      break;
    }
    ++i;
    ++taken_;
    low_ = 0x80;
    high_ = 0xBF;
    if (--need_ == 0) ++sequences_;
  }
  // Line feeds are counted (when lines are wanted) up to each bad byte and
  // at the end of the piece; line_ is the line of data[counted].
  std::size_t counted = i;
  const auto countLinesTo = [&](std::size_t to) {
    if (!lineNumbers_) return;
    line_ += static_cast<std::uint32_t>(std::count(data + counted, data + to, '\n'));
    counted = to;
  };
  while (i < size) {
    // Runs of ASCII eight bytes at a time, up to the first byte above 0x7F.
    while (size - i >= 8) {
      std::uint64_t word;
      std::memcpy(&word, data + i, sizeof word);
      const std::uint64_t high = word & kHighBits;
      if (high == 0) {
        i += 8;
        continue;
      }
      if constexpr (std::endian::native == std::endian::little)
        i += static_cast<std::size_t>(std::countr_zero(high)) / 8;
      break;
    }
    while (i < size && data[i] < 0x80) ++i;
    if (i == size) break;
    // The common two-byte sequence (Latin letters with accents) at once.
    if (size - i >= 2 && data[i] >= 0xC2 && data[i] <= 0xDF && (data[i + 1] & 0xC0) == 0x80) {
      ++sequences_;
      i += 2;
      continue;
    }
    const pm::Utf8Form form = pm::Utf8FormOf(data[i]);
    const auto length = static_cast<std::size_t>(form.length);
    // The bytes of the sequence that are there and fit its form.
    std::size_t fit = 1;
    if (length != 0) {
      while (fit < length && i + fit < size) {
        const unsigned char byte = data[i + fit];
        const unsigned char low = fit == 1 ? form.secondLow : 0x80;
        const unsigned char high = fit == 1 ? form.secondHigh : 0xBF;
        if (byte < low || byte > high) break;
        ++fit;
      }
    }
    if (length != 0 && fit == length) {
      ++sequences_;
    } else if (length != 0 && i + fit == size) {
      // Cut by the end of the piece: the next piece goes on with it.
      need_ = static_cast<unsigned>(length - fit);
      taken_ = static_cast<unsigned>(fit);
      low_ = fit == 1 ? form.secondLow : 0x80;
      high_ = fit == 1 ? form.secondHigh : 0xBF;
    } else {
      countLinesTo(i);
      Bad(fit);
    }
    i += fit;
  }
  countLinesTo(size);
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

bool FeedFile(std::FILE* file, std::uint64_t maxBytes, Utf8Scan& scan, bool untilDecided,
              std::uint64_t alreadyRead) {
  std::vector<char> piece(std::size_t{64} * 1024);
  std::uint64_t read = alreadyRead;
  while (read <= maxBytes) {
    const std::size_t count = std::fread(piece.data(), 1, piece.size(), file);
    if (count == 0) break;
    read += count;
    scan.Feed(std::string_view(piece.data(), count));
    // With the mark nothing after it changes the answer; without it, the
    // first bad byte decides it: code page 850.
    if (untilDecided && (scan.ByteOrderMark() || scan.BadBytes() > 0)) break;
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
    encoding =
        EncodingOf(scan.ByteOrderMark(), scan.BadBytes() == 0, scan.MultiByteSequences() > 0);
  if (std::fseek(file, static_cast<long>(encoding.skip), SEEK_SET) != 0) encoding = FileEncoding{};
  return encoding;
}

bool LooksLikeUtf8(const Utf8Scan& scan) {
  return scan.BadBytes() > 0 && scan.MultiByteSequences() > scan.BadBytes();
}

namespace {

// Every byte is looked at, without a branch per word, so that the loop
// runs in wide steps.
bool AllAscii(std::string_view bytes) {
  std::uint64_t any = 0;
  std::size_t i = 0;
  for (; bytes.size() - i >= 8; i += 8) {
    std::uint64_t word;
    std::memcpy(&word, bytes.data() + i, sizeof word);
    any |= word;
  }
  for (; i < bytes.size(); ++i) any |= static_cast<unsigned char>(bytes[i]);
  return (any & kHighBits) == 0;
}

}  // namespace

std::size_t EncodingWatch::Look(std::string_view piece, std::FILE* file,
                                std::uint64_t alreadyRead) {
  if (decided_) return 0;
  // The first piece holds the file's head (the mark, when there is one); a
  // later piece of ASCII changes nothing the scan keeps.
  const bool ascii = AllAscii(piece);
  if (headSeen_ && ascii) return 0;
  headSeen_ = true;
  scan_.Feed(piece);
  if (ascii) return 0;
  ScanOn(file, alreadyRead + piece.size());
  return encoding_.skip;
}

void EncodingWatch::Finish(std::FILE* file, std::uint64_t alreadyRead) {
  if (!decided_) ScanOn(file, alreadyRead);
}

void EncodingWatch::ScanOn(std::FILE* file, std::uint64_t alreadyRead) {
  decided_ = true;
  encoding_ = FileEncoding{};
  bool whole = true;
  if (scan_.ByteOrderMark() || scan_.BadBytes() > 0) {
    scan_.Finish();
  } else {
    const long from = std::ftell(file);
    whole = from >= 0 && FeedFile(file, maxBytes_, scan_, true, alreadyRead);
    positionLost_ = from < 0 || std::fseek(file, from, SEEK_SET) != 0;
    whole = whole && !positionLost_;
  }
  if (whole)
    encoding_ =
        EncodingOf(scan_.ByteOrderMark(), scan_.BadBytes() == 0, scan_.MultiByteSequences() > 0);
}
