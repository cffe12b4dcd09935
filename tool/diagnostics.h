// SPDX-License-Identifier: MIT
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

// "FILE:LINE: error: text", or "FILE: warning: text" without a line; the
// name and the text as VisibleName writes them.
std::string FormatDiagnostic(std::string_view file, const Diagnostic& diagnostic);
// Text of the presentation file (in the code page the reader found it in,
// presentation.codePage) between single quotes, as UTF-8 written as
// VisibleName writes it; bytes that are no valid UTF-8 of a UTF-8 file
// become U+FFFD.
std::string Quote(std::string_view text);
// A file name as the tool prints it: its UTF-8 kept, but control characters
// written as \t, \r or \xNN so that they stay visible, bytes that are no
// UTF-8 as \xNN, and characters that turn or hide the text around them
// (TurnsText: U+0080 to U+009F, the bidirectional marks and embeddings such
// as U+202E) as \uNNNN, so that a name can neither steer the terminal nor
// look like another.
std::string VisibleName(std::string_view name);
// "1 error", "2 warnings", "no errors".
std::string CountOf(std::size_t count, std::string_view singular);

std::size_t CountSeverity(const std::vector<Diagnostic>& diagnostics, Severity severity);
