// SPDX-License-Identifier: MIT
// Text in the locale's encoding, as file names and the system's messages
// come, decoded to UTF-8 for what the program shows.
#include <iconv.h>
#include <langinfo.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <string>
#include <string_view>

#include "platform/helpers/codepage.h"

namespace pm {
namespace {

// The locale's encoding names that mean UTF-8 text: UTF-8 itself, and
// ASCII, whose names the program meets as UTF-8 in practice.
bool ReadsAsUtf8(const char* codeset) {
  for (const char* name : {"UTF-8", "utf8", "UTF8", "ANSI_X3.4-1968", "ASCII", "US-ASCII"})
    if (std::strcmp(codeset, name) == 0) return true;
  return false;
}

// An iconv conversion to UTF-8, closed when it goes.
class ToUtf8 {
 public:
  explicit ToUtf8(const char* from) : handle_(iconv_open("UTF-8", from)) {}
  ~ToUtf8() {
    if (Usable()) iconv_close(handle_);
  }
  ToUtf8(const ToUtf8&) = delete;
  ToUtf8& operator=(const ToUtf8&) = delete;
  bool Usable() const { return handle_ != reinterpret_cast<iconv_t>(-1); }

  // The text as UTF-8; a byte the encoding cannot decode becomes U+FFFD.
  std::string Convert(std::string_view text) const {
    std::string out;
    char* in = const_cast<char*>(text.data());
    std::size_t inLeft = text.size();
    std::array<char, 256> buffer{};
    while (inLeft > 0) {
      char* to = buffer.data();
      std::size_t toLeft = buffer.size();
      const std::size_t done = iconv(handle_, &in, &inLeft, &to, &toLeft);
      out.append(buffer.data(), buffer.size() - toLeft);
      if (done != static_cast<std::size_t>(-1) || errno == E2BIG) continue;
      // An invalid or cut-off sequence: one byte of it stands for itself
      // no more, and the conversion starts over after it.
      AppendUtf8(out, kReplacementCharacter);
      ++in;
      --inLeft;
      iconv(handle_, nullptr, nullptr, nullptr, nullptr);
    }
    return out;
  }

 private:
  iconv_t handle_;
};

}  // namespace

std::string LocaleTextToUtf8(std::string_view text) {
  const char* codeset = nl_langinfo(CODESET);
  if (codeset == nullptr || ReadsAsUtf8(codeset)) return TextToUtf8(text, kCodePageUtf8);
  const ToUtf8 conversion(codeset);
  if (!conversion.Usable()) return TextToUtf8(text, kCodePageUtf8);
  return conversion.Convert(text);
}

}  // namespace pm
