// SPDX-License-Identifier: MIT
// The manual pages as man shows them: no warning from the formatter, and the
// format's page names every keyword, colour, face and letter the program
// knows, from the program's own tables.
#include <gtest/gtest.h>

#include <cstdio>
#include <regex>
#include <string>

#include "fonts/fonts.h"
#include "presentation/format.h"

namespace {

struct Rendered {
  int status = -1;
  std::string text;
};

// The page as `man -l` gives it, warnings on; what the formatter warns of
// comes on the error stream, kept apart.
Rendered Render(const std::string& page, bool warningsOnly) {
  const std::string path = std::string(TAVOLUX_SOURCE_DIR) + "/docs/man/" + page;
  const std::string command = "LC_ALL=C.UTF-8 MANWIDTH=100 man --warnings -E UTF-8 -l '" + path +
                              "'" + (warningsOnly ? " 2>&1 >/dev/null" : " 2>/dev/null");
  Rendered rendered;
  std::FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return rendered;
  for (int c; (c = std::fgetc(pipe)) != EOF;) rendered.text.push_back(static_cast<char>(c));
  rendered.status = pclose(pipe);
  return rendered;
}

bool HaveMan() { return std::system("command -v man >/dev/null 2>&1") == 0; }

TEST(ManPages, FormatWithoutWarnings) {
  if (!HaveMan()) GTEST_SKIP() << "man is not installed";
  for (const char* page : {"tavolux.1", "tavolux-tool.1", "tavolux.5"}) {
    const Rendered warnings = Render(page, true);
    EXPECT_EQ(warnings.status, 0) << page;
    EXPECT_EQ(warnings.text, "") << page;
    const Rendered shown = Render(page, false);
    EXPECT_NE(shown.text.find("NAME"), std::string::npos) << page;
  }
}

TEST(ManPages, FormatPageNamesEveryKeywordColourFaceAndLetter) {
  if (!HaveMan()) GTEST_SKIP() << "man is not installed";
  const Rendered shown = Render("tavolux.5", false);
  ASSERT_EQ(shown.status, 0);
  // Words broken at the end of a line are joined again; runs of blanks
  // (justification, indentation) count as one.
  std::string text = std::regex_replace(shown.text, std::regex("\xE2\x80\x90\n *"), "");
  text = std::regex_replace(text, std::regex("[ \n]+"), " ");
  const auto names = [&text](const std::string& what) {
    return text.find(what) != std::string::npos;
  };
  for (const std::string_view keyword : kKeywords)
    EXPECT_TRUE(names(std::string(keyword) + " ")) << keyword;
  for (const ColourName& colour : kColours)
    EXPECT_TRUE(names(std::string(colour.name))) << colour.name;
  for (const char* face : kFaceNames) EXPECT_TRUE(names(face)) << face;
  for (const LetterBit& letter : kTypeLetters)
    EXPECT_TRUE(
        names(std::string(1, letter.letter) + " " + std::string(letter.meaning).substr(0, 3)))
        << letter.meaning;
  for (const LetterBit& letter : kFxLetters) EXPECT_TRUE(names(letter.meaning)) << letter.meaning;
  for (const char* part : {"UTF-8", "byte order mark", "code page 850", "BMP", "PNG", "top down",
                           "108", "124", "52", "56", "16, 24 or 32", "EXAMPLE"})
    EXPECT_TRUE(names(part)) << part;
}

}  // namespace
