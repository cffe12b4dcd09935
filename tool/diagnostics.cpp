// Printing of findings.
#include "tool/diagnostics.h"

#include <algorithm>
#include <array>

#include "platform/helpers/codepage.h"
#include "presentation/model.h"

std::string FormatDiagnostic(std::string_view file, const Diagnostic& diagnostic) {
  std::string out(file);
  if (diagnostic.line != 0) out += ":" + std::to_string(diagnostic.line);
  out += diagnostic.severity == Severity::kError ? ": error: " : ": warning: ";
  out += diagnostic.text;
  return out;
}

std::string Quote(std::string_view text) {
  static constexpr std::array<char, 16> kHex = {'0', '1', '2', '3', '4', '5', '6', '7',
                                                '8', '9', 'A', 'B', 'C', 'D', 'E', 'F'};
  std::string visible;
  for (const char ch : text) {
    const auto byte = static_cast<unsigned char>(ch);
    if (ch == '\t') {
      visible += "\\t";
    } else if (ch == '\r') {
      visible += "\\r";
    } else if (byte < 0x20 || byte == 0x7F) {
      visible += "\\x";
      visible.push_back(kHex[byte >> 4]);
      visible.push_back(kHex[byte & 0x0F]);
    } else {
      visible.push_back(ch);
    }
  }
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
