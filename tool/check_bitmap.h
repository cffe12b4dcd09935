// Why a page bitmap could not be loaded, for the check command.
#pragma once

#include <string>

// The reason the page bitmap at path (taken as the program takes it, from
// the current directory when relative) cannot be loaded: the system's reason
// when it cannot be opened or read, the decoder's reason when it is
// malformed; empty when it reads and decodes. presentationPath serves a hint
// for relative paths that would be found beside the presentation.
std::string DescribeBitmapProblem(const std::string& path, const std::string& presentationPath);
