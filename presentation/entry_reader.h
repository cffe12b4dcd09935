// Reads the entries of a presentation file with the file's character rules:
// CR LF reads as LF, a final Ctrl-Z is not read, white space separates the
// keyword from its argument (across line ends), and the argument runs to
// the line feed. Also used by the authors' tool, which reports line numbers.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

struct Entry {
  std::string keyword;
  std::string argument;  // the argument in force (carried over when none was read)
  bool argumentRead = false;       // false: the file ended before an argument
  std::uint32_t keywordLine = 0;   // 1-based line of the keyword in the file
  std::uint32_t argumentLine = 0;  // 1-based line where the argument starts
};

class EntryReader {
 public:
  // Reads from file, which stays the caller's; nothing is read here.
  explicit EntryReader(std::FILE* file);
  // Reads the next entry into entry (argument carried over from the entry
  // before when the file ends before one). False when the file ended before
  // a keyword, or a read error ended the reading.
  bool Next(Entry& entry);
  // True once a read error (not the end of the file) stopped the reading.
  bool Failed() const { return failed_; }

 private:
  int Get();    // next character after the CR LF and Ctrl-Z rules, or EOF
  int Peek();
  int RawGet();

  std::FILE* file_;
  bool failed_ = false;
  bool atEnd_ = false;
  int pushed_ = -2;  // one character read ahead; -2 for none
  std::uint32_t line_ = 1;
  std::string argument_;
};
