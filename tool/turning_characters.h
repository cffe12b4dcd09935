// SPDX-License-Identifier: MIT
// Characters that turn or hide the text around them: what the tool writes
// as \uNNNN wherever it prints text of a file or a name, so that none can
// steer a terminal or make one text look like another.
#pragma once

// The C1 controls (U+0080 to U+009F), the Arabic letter mark, the
// left-to-right and right-to-left marks, and the bidirectional embeddings,
// overrides and isolates (U+202A to U+202E, U+2066 to U+2069).
bool TurnsText(char32_t character);
