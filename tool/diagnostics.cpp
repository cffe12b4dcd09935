// SPDX-License-Identifier: MIT
// Printing of findings.
#include "tool/diagnostics.h"

#include <algorithm>
#include <array>

#include "platform/helpers/codepage.h"
#include "presentation/model.h"
#include "tool/turning_characters.h"

namespace {

// Makes findings and names fit to print on one line. VisibleName does the escaping;
// FormatDiagnostic passes the file name and the text through it, and Quote does so after turning
// presentation text into UTF-8. A backslash is kept as it stands, so the output is for reading and
// cannot be turned back with certainty. Quote depends on presentation.codePage being set by then.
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
    // A line feed comes here too: 0x0A gives the digits 0 and A.
    out += "\\x";
    out.push_back(kHex[byte >> 4]);
    out.push_back(kHex[byte & 0x0F]);
  } else {
    return false;
  }
  return true;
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
    const std::size_t length = pm::Utf8SequenceLength(name, 0);
    if (length == 0) {
      // Only this one byte is dropped, so reading resumes right after it: 0xC3 before "a" gives
      // \xC3a.
      out += "\\x";
      out.push_back(kHex[byte >> 4]);
      out.push_back(kHex[byte & 0x0F]);
      name.remove_prefix(1);
      continue;
    }
    std::size_t at = 0;
    const char32_t character = pm::NextCharacter(name, at, pm::kCodePageUtf8);
    if (TurnsText(character)) {
      out += "\\u";
      // Four digits, highest first: U+202E gives 2, 0, 2, E.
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
  // Escapes are plain ASCII, so FormatDiagnostic can escape this result again without changing it.
  return "'" + VisibleName(pm::TextToUtf8(text, presentation.codePage)) + "'";
}

std::string CountOf(std::size_t count, std::string_view singular) {
  std::string noun(singular);
  if (count != 1) noun += "s";
  return (count == 0 ? std::string("no") : std::to_string(count)) + " " + noun;
}

std::size_t CountSeverity(const std::vector<Diagnostic>& diagnostics, Severity severity) {
  return static_cast<std::size_t>(
      std::count_if(diagnostics.begin(), diagnostics.end(),
                    [severity](const Diagnostic& d) { return d.severity == severity; }));
}
