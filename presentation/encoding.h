// SPDX-License-Identifier: MIT
// Which code page a presentation file's texts are in. A file is UTF-8 when
// it begins with the UTF-8 byte-order mark (which is skipped and never
// text), or when all its bytes form valid UTF-8 and at least one multi-byte
// sequence occurs; otherwise it is code page 850. A file of ASCII alone
// reads the same either way, and is code page 850.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

// The UTF-8 byte-order mark.
inline constexpr std::string_view kUtf8ByteOrderMark = "\xEF\xBB\xBF";

struct FileEncoding {
  std::uint16_t codePage = 850;  // 850, or 1208 for UTF-8
  std::size_t skip = 0;          // bytes of byte-order mark before the first entry
};

// Follows the bytes of a file as UTF-8, piece by piece (a sequence may
// span two pieces): whether it begins with the byte-order mark, how many
// valid multi-byte sequences it holds and which bytes belong to none.
class Utf8Scan {
 public:
  // Lines that hold bad bytes are kept up to this many (their count goes on).
  static constexpr std::size_t kMaxBadLinesKept = 1000;

  // With lineNumbers, the scan counts lines to name those with bad bytes.
  explicit Utf8Scan(bool lineNumbers = false) : lineNumbers_(lineNumbers) {}

  void Feed(std::string_view bytes);
  // The bytes are all fed: a sequence the file ends inside is bad.
  void Finish();

  bool ByteOrderMark() const { return byteOrderMark_; }
  std::uint64_t MultiByteSequences() const { return sequences_; }
  std::uint64_t BadBytes() const { return badBytes_; }
  // The 1-based lines with bad bytes, in order, at most kMaxBadLinesKept
  // (with lineNumbers; else every bad byte is on line 1).
  const std::vector<std::uint32_t>& BadLines() const { return badLines_; }
  std::uint64_t BadLineCount() const { return badLineCount_; }

 private:
  void EndHead();
  void Scan(std::string_view bytes);
  void Bad(std::uint64_t count);

  bool lineNumbers_;
  std::string head_;  // the first bytes, until it is known whether they are the mark
  bool headDone_ = false;
  bool byteOrderMark_ = false;
  std::uint32_t line_ = 1;
  std::uint32_t lastBadLine_ = 0;
  // The sequence under way: continuation bytes still wanted, bytes taken so
  // far, and the range of the next continuation byte.
  unsigned need_ = 0;
  unsigned taken_ = 0;
  unsigned char low_ = 0x80;
  unsigned char high_ = 0xBF;
  std::uint64_t sequences_ = 0;
  std::uint64_t badBytes_ = 0;
  std::uint64_t badLineCount_ = 0;
  std::vector<std::uint32_t> badLines_;
};

// The rule, from what a scan of the whole file found.
FileEncoding EncodingOf(bool byteOrderMark, bool allValid, bool anyMultiByte);
// The encoding of a whole file's bytes.
FileEncoding DecideFileEncoding(std::string_view bytes);
// Feeds the bytes of an open file, from where it stands, up to maxBytes
// (or, untilDecided, only until the encoding is certain), and finishes the
// scan; alreadyRead bytes of the file count as read before. False after a
// read error.
bool FeedFile(std::FILE* file, std::uint64_t maxBytes, Utf8Scan& scan, bool untilDecided,
              std::uint64_t alreadyRead = 0);
// The encoding of an open file, read from its start up to maxBytes (as far
// as the answer needs); the file is left at its first byte after the
// byte-order mark. A read error gives code page 850; the reading that
// follows meets the same error.
FileEncoding ScanFileEncoding(std::FILE* file, std::uint64_t maxBytes);
// Whether a file with bad bytes still looks like UTF-8: it holds more valid
// multi-byte sequences than bytes that fit in none. Code page
// 850 text of letters with accents almost never forms a valid sequence,
// while a UTF-8 file with a stray byte keeps all its others.
bool LooksLikeUtf8(const Utf8Scan& scan);

// Decides a file's encoding in the pass that reads its entries, with the
// same answer as ScanFileEncoding. Bytes of ASCII read the same in either
// code page, so while every byte read so far is ASCII the answer waits; the
// first piece with another byte decides it: the byte-order mark at once,
// else a scan from there on (to the end of the file or the first bad byte),
// after which the file goes back to where it stood. A file of ASCII alone
// is read once.
class EncodingWatch {
 public:
  explicit EncodingWatch(std::uint64_t maxBytes) : maxBytes_(maxBytes) {}
  // Looks at a piece just read from file, which stands right after it,
  // before any of its bytes is used; alreadyRead bytes of the file were read
  // before it. Returns how many bytes of byte-order mark begin the piece.
  std::size_t Look(std::string_view piece, std::FILE* file, std::uint64_t alreadyRead);
  // Decides the encoding once the reading has stopped, however it stopped:
  // what was not read yet is scanned, as ScanFileEncoding would have.
  void Finish(std::FILE* file, std::uint64_t alreadyRead);
  bool Decided() const { return decided_; }
  // Whether the file could not be put back where it stood after a scan on
  // (the reading cannot go on then).
  bool PositionLost() const { return positionLost_; }
  // The encoding; code page 850 until it is decided.
  const FileEncoding& Encoding() const { return encoding_; }

 private:
  void ScanOn(std::FILE* file, std::uint64_t alreadyRead);

  std::uint64_t maxBytes_;
  Utf8Scan scan_;
  bool headSeen_ = false;
  bool decided_ = false;
  bool positionLost_ = false;
  FileEncoding encoding_;
};
