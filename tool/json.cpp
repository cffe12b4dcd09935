// SPDX-License-Identifier: MIT
// JSON string literals.
#include "tool/json.h"

#include <array>

#include "platform/helpers/codepage.h"
#include "tool/turning_characters.h"

namespace {

// Builds JSON string literals in one pass over UTF-8 text. JsonTextString first converts a text
// from its code page and then hands it to JsonString, which copies plain bytes, writes the short
// escapes and sends other control characters and text-turning characters through AppendEscape.
constexpr std::array<char, 16> kHex = {'0', '1', '2', '3', '4', '5', '6', '7',
                                       '8', '9', 'a', 'b', 'c', 'd', 'e', 'f'};

void AppendEscape(std::string& out, char32_t character) {
  out += "\\u";
  // Four hex digits, highest first: 0x1F comes out as 001f.
  for (int shift = 12; shift >= 0; shift -= 4) out.push_back(kHex[(character >> shift) & 0xF]);
}

}  // namespace

std::string JsonString(std::string_view utf8) {
  std::string out;
  out.reserve(utf8.size() + 2);
  out.push_back('"');
  for (std::size_t at = 0; at < utf8.size();) {
    const char ch = utf8[at];
    const auto byte = static_cast<unsigned char>(ch);
    // A character that turns or hides the text around it is escaped too,
    // as JSON allows for any character; the rest goes byte for byte.
    if (byte >= 0x80) {
      const std::size_t length = pm::Utf8SequenceLength(utf8, at);
      // A byte that begins no sequence is copied alone, and stepping by one keeps the walk from
      // stalling on it.
      if (length == 0) {
        out.push_back(ch);
        ++at;
        continue;
      }
      std::size_t next = at;
      // Decoding moves next and leaves at on the sequence's first byte, where the copy below
      // starts.
      const char32_t character = pm::NextCharacter(utf8, next, pm::kCodePageUtf8);
      if (TurnsText(character))
        AppendEscape(out, character);
      else
        out.append(utf8.substr(at, length));
      at += length;
      continue;
    }
    switch (ch) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      default:
        if (byte < 0x20 || byte == 0x7F)
          AppendEscape(out, byte);
        else
          out.push_back(ch);
    }
    ++at;
  }
  out.push_back('"');
  return out;
}

std::string JsonTextString(std::string_view text, std::uint16_t codePage) {
  return JsonString(pm::TextToUtf8(text, codePage));
}
