// Why a page bitmap could not be loaded, for the check command.
#pragma once

#include <string>

// The reason the page bitmap at path cannot be loaded, looked for as the
// program looks for it (a relative path beside presentationPath first, then
// from the current directory): the system's reason when it cannot be opened
// or read, the decoder's reason when it is malformed; empty when it reads
// and decodes.
std::string DescribeBitmapProblem(const std::string& path, const std::string& presentationPath);
