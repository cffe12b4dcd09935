// SPDX-License-Identifier: MIT
// Printing of findings.
#include "tool/diagnostics.h"

#include <algorithm>
#include <array>

#include "platform/helpers/codepage.h"
#include "presentation/model.h"

namespace {

constexpr std::array<char, 16> kHex = {'0', '1', '2', '3', '4', '5', '6', '7',
                                       '8', '9', 'A', 'B', 'C', 'D', 'E', 'F'};

// A control character (below 0x20, or DEL) as \t, \r or \xNN; false for
// any other byte.
bool AppendControl(std::string& out, unsigned char byte) {
  if (byte == '\t') {
    out += "\\t";
  } else if (byte == '\r') {
    out += "\\r";
  } else if (byte < 0x20 || byte == 0x7F) {
    out += "\\x";
    out.push_back(kHex[byte >> 4]);
    out.push_back(kHex[byte & 0x0F]);
  } else {
    return false;
  }
  return true;
}

// The length of the UTF-8 sequence at the start of text and its character;
// 0 for a byte that starts none (a stray, overlong or cut sequence).
std::size_t Utf8At(std::string_view text, char32_t& character) {
  const auto lead = static_cast<unsigned char>(text[0]);
  std::size_t length = lead >= 0xF0 && lead <= 0xF4 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC2 ? 2 : 0;
  if (lead >= 0xF5 || length == 0 || length > text.size()) return 0;
  char32_t value = lead & (0x7F >> length);
  for (std::size_t i = 1; i < length; ++i) {
    const auto next = static_cast<unsigned char>(text[i]);
    if ((next & 0xC0) != 0x80) return 0;
    value = value << 6 | (next & 0x3F);
  }
  const char32_t least = length == 2 ? 0x80 : length == 3 ? 0x800 : 0x10000;
  if (value < least || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) return 0;
  character = value;
  return length;
}

// The C1 controls and the characters that reorder or hide text.
bool TurnsText(char32_t c) {
  return (c >= 0x80 && c <= 0x9F) || c == 0x061C || c == 0x200E || c == 0x200F ||
         (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069);
}

}  // namespace

std::string VisibleName(std::string_view name) {
  std::string out;
  while (!name.empty()) {
    const auto byte = static_cast<unsigned char>(name.front());
    if (byte < 0x80) {
      if (!AppendControl(out, byte)) out.push_back(name.front());
      name.remove_prefix(1);
      continue;
    }
    char32_t character = 0;
    const std::size_t length = Utf8At(name, character);
    if (length == 0) {
      out += "\\x";
      out.push_back(kHex[byte >> 4]);
      out.push_back(kHex[byte & 0x0F]);
      name.remove_prefix(1);
      continue;
    }
    if (TurnsText(character)) {
      out += "\\u";
      for (int shift = 12; shift >= 0; shift -= 4) out.push_back(kHex[(character >> shift) & 0xF]);
    } else {
      out.append(name.substr(0, length));
    }
    name.remove_prefix(length);
  }
  return out;
}

std::string FormatDiagnostic(std::string_view file, const Diagnostic& diagnostic) {
  std::string out = VisibleName(file);
  if (diagnostic.line != 0) out += ":" + std::to_string(diagnostic.line);
  out += diagnostic.severity == Severity::kError ? ": error: " : ": warning: ";
  // The text may hold the name too (a file that cannot be opened).
  out += VisibleName(diagnostic.text);
  return out;
}

std::string Quote(std::string_view text) {
  std::string visible;
  for (const char ch : text)
    if (!AppendControl(visible, static_cast<unsigned char>(ch))) visible.push_back(ch);
  return "'" + pm::TextToUtf8(visible, presentation.codePage) + "'";
}

std::string CountOf(std::size_t count, std::string_view singular) {
  std::string noun(singular);
  if (count != 1) noun += "s";
  return (count == 0 ? std::string("no") : std::to_string(count)) + " " + noun;
}

std::size_t CountSeverity(const std::vector<Diagnostic>& diagnostics, Severity severity) {
  return static_cast<std::size_t>(std::count_if(
      diagnostics.begin(), diagnostics.end(),
      [severity](const Diagnostic& d) { return d.severity == severity; }));
}
