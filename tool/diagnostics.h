// Findings of the check command and how they are printed.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

enum class Severity { kError, kWarning };

struct Diagnostic {
  std::uint32_t line = 0;  // line of the entry's keyword; 0 for the file as a whole
  Severity severity = Severity::kWarning;
  std::string text;  // UTF-8
};

// "FILE:LINE: error: text", or "FILE: warning: text" without a line.
std::string FormatDiagnostic(std::string_view file, const Diagnostic& diagnostic);
// Text of the presentation file (in the code page the reader found it in,
// presentation.codePage) between single quotes, as UTF-8, with control
// characters written as \t, \r or \xNN so that they stay visible, and bytes
// that are no valid UTF-8 of a UTF-8 file as U+FFFD.
std::string Quote(std::string_view text);
// "1 error", "2 warnings", "no errors".
std::string CountOf(std::size_t count, std::string_view singular);

std::size_t CountSeverity(const std::vector<Diagnostic>& diagnostics, Severity severity);
