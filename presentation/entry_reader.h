// SPDX-License-Identifier: MIT
// Reads the entries of a presentation file with the file's character rules:
// CR LF reads as LF, a final Ctrl-Z is not read, white space separates the
// keyword from its argument (across line ends), and the argument runs to
// the line feed. Also used by the authors' tool, which reports line numbers.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

class EncodingWatch;

// Bounds on what a file can make the reader hold. A keyword or argument is
// kept up to kMaxEntryText characters and the rest of it is skipped (every
// keyword, and every argument the format means, is far shorter); a file
// that holds more than kMaxPresentationBytes is not read on (its reading
// fails as a read error), so neither a huge nor an endless file can take the
// program's memory.
inline constexpr std::size_t kMaxEntryText = std::size_t{64} * 1024;
inline constexpr std::uint64_t kMaxPresentationBytes = std::uint64_t{256} * 1024 * 1024;

// The texts of an entry are the reader's: they stay valid until its next
// call of Next (keep a copy of what is needed for longer).
struct Entry {
  std::string_view keyword;
  std::string_view argument;       // the argument in force (carried over when none was read)
  bool argumentRead = false;       // false: the file ended before an argument
  std::uint32_t keywordLine = 0;   // 1-based line of the keyword in the file
  std::uint32_t argumentLine = 0;  // 1-based line where the argument starts
  bool zeroByte = false;           // the keyword or the argument holds a zero byte
};

class EntryReader {
 public:
  static constexpr std::size_t kDefaultBufferBytes = 4096;

  // Reads from file, which stays the caller's; nothing is read here. More
  // than maxBytes of the file fail the reading with EFBIG. Texts are in the
  // code page (850 or 1208), so that a text cut at its bound keeps whole
  // characters.
  // With a watch, the code page is the watch's: it is told each piece read,
  // and the byte-order mark it finds is skipped. The file is read in pieces
  // of bufferBytes: a large file takes fewer and larger reads.
  explicit EntryReader(std::FILE* file, std::uint64_t maxBytes = kMaxPresentationBytes,
                       std::uint16_t codePage = 850, EncodingWatch* watch = nullptr,
                       std::size_t bufferBytes = kDefaultBufferBytes);
  // Reads the next entry into entry (argument carried over from the entry
  // before when the file ends before one). False when the file ended before
  // a keyword, or a read error ended the reading.
  bool Next(Entry& entry);
  // True once a read error (not the end of the file) stopped the reading.
  bool Failed() const { return failed_; }
  // The errno of the read error that stopped the reading; 0 without one.
  int ErrorNumber() const { return errorNumber_; }
  // The bytes of the file read so far (a byte-order mark skipped counts as
  // none).
  std::uint64_t BytesRead() const { return bytesRead_; }

 private:
  static constexpr int kNothingPushed = -2;

  bool NextInBuffer(Entry& entry);
  // The texts of the entry just read, where they lie now.
  void HandOutTexts(Entry& entry) const;
  void SkipWhiteSpaceAfterEntry(int c);
  int Get();  // next character after the CR LF and Ctrl-Z rules, or EOF
  void Unget(int c);
  int RawGet();
  int RawPeek();
  bool Fill();
  // ends: the byte classes that end the run (see entry_reader.cpp).
  int AppendRun(std::string& text, int c, unsigned char ends);
  void Keep(std::string& text, const unsigned char* bytes, std::size_t count);

  std::FILE* file_;
  bool failed_ = false;
  int errorNumber_ = 0;
  bool atEnd_ = false;
  int pushed_ = kNothingPushed;  // one character read ahead
  std::uint32_t line_ = 1;
  // The keyword last read, and the argument in force: each where it lies in
  // the buffer until the buffer is filled again (Fill keeps a copy then), or
  // in the string kept for it.
  std::string keyword_;
  std::string_view keywordText_;
  bool keywordInBuffer_ = false;
  std::string argument_;
  std::string_view bufferedArgument_;
  bool argumentInBuffer_ = false;
  std::uint32_t argumentLine_ = 0;
  std::vector<unsigned char> buffer_;
  std::size_t position_ = 0;
  std::size_t length_ = 0;
  std::uint64_t maxBytes_;
  std::uint16_t codePage_;
  EncodingWatch* watch_;
  bool full_ = false;              // the text being read has reached its bound
  bool zeroKept_ = false;          // the text being read holds a zero byte
  bool argumentZeroByte_ = false;  // the argument in force holds one
  std::uint64_t bytesRead_ = 0;
};
