// SPDX-License-Identifier: MIT
// Argument checks of the check command.
#include "tool/check_arguments.h"

#include <algorithm>
#include <array>
#include <limits>

#include "fonts/face_list.h"
#include "platform/helpers/ascii.h"
#include "platform/helpers/codepage.h"
#include "presentation/format.h"
#include "presentation/model.h"
#include "canvas/canvas.h"
#include "tool/diagnostics.h"

namespace {

// Turns the argument of one entry into finished warning texts, and an empty vector means there is
// nothing to say. The functions keep no state and know no line numbers; the caller in the checker
// attaches the line. Type and fx arguments run through one template over their letter tables, and
// next and point share a number check that ends in the 16-bit width check, which sheet entries use
// directly. The letter checks read presentation.codePage, so their result depends on the code page
// in force when they are called.
constexpr bool IsDigit(char c) { return c >= '0' && c <= '9'; }
// Spelled out as ranges, so the answer does not depend on the locale and a negative char is simply
// no letter.
constexpr bool IsAsciiLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// Words that say "none of these" and are read as such, since none of their
// letters means anything; written on purpose, so not worth a warning.
constexpr std::array<std::string_view, 4> kResetWords = {"normal", "none", "plain", "off"};

// Gives "a", "a and b" or "a, b and c"; an empty list gives an empty string.
std::string JoinWithAnd(const std::vector<std::string>& parts) {
  std::string out;
  for (std::size_t i = 0; i < parts.size(); ++i) {
    if (i > 0) out += i + 1 == parts.size() ? " and " : ", ";
    out += parts[i];
  }
  return out;
}

// Splits the argument into characters that hit the table and characters that mean nothing, then
// words the warning by which of the two lists are filled. N is deduced from the table, so type and
// fx share this code.
template <std::size_t N>
std::vector<std::string> CheckLetters(std::string_view keyword, std::string_view argument,
                                      const std::array<LetterBit, N>& table) {
  std::vector<std::string> meanings;
  // Filled in step with meanings: entry i is the letter, as the author typed it, that first gave
  // meaning i.
  std::vector<std::string> setBy;
  // The characters that mean nothing, each once, as UTF-8 (the argument is
  // in the file's code page).
  std::vector<std::string> letters;
  for (std::size_t position = 0; position < argument.size();) {
    const char c = argument[position];
    // NextCharacter moves position past the whole character, so its first byte and its start have
    // to be kept beforehand.
    const std::size_t start = position;
    const char32_t character = pm::NextCharacter(argument, position, presentation.codePage);
    const char upper = AsciiUpper(c);
    const auto hit = std::find_if(table.begin(), table.end(),
                                  [upper](const LetterBit& m) { return m.letter == upper; });
    if (hit != table.end()) {
      // A repeated letter, or a second letter with the same meaning, is dropped, so each effect is
      // named once with the first letter that set it.
      if (std::find(meanings.begin(), meanings.end(), hit->meaning) == meanings.end()) {
        meanings.emplace_back(hit->meaning);
        setBy.push_back(std::string("'") + c + "'");
      }
    } else if (IsAsciiLetter(c) || IsDigit(c) || character >= 0x80) {
      // Cuts out all bytes of the character, since one character can take several. ASCII blanks
      // and punctuation do not get here and so pass as separators without a warning.
      const std::string letter =
          pm::TextToUtf8(argument.substr(start, position - start), presentation.codePage);
      if (std::find(letters.begin(), letters.end(), letter) == letters.end())
        letters.push_back(letter);
    }
  }
  // Known letters alone, or an empty argument, give no warning, whatever they set.
  if (letters.empty()) return {};

  std::string known;
  for (std::size_t i = 0; i < N; ++i) {
    if (i > 0) known += i + 1 == N ? " and " : ", ";
    known += table[i].letter;
  }
  const std::string nothing = (letters.size() == 1 ? "the letter " : "the letters ") +
                              JoinWithAnd(letters) + (letters.size() == 1 ? " means" : " mean") +
                              " nothing";
  const std::string head = std::string(keyword) + " " + Quote(argument);
  if (meanings.empty()) {
    // The whole argument has to equal a reset word, in any case: "None" is accepted silently,
    // while "none" with a blank after it is not equal and is reported.
    const bool resetWord = std::any_of(
        kResetWords.begin(), kResetWords.end(),
        [argument](std::string_view word) { return EqualIgnoringAsciiCase(argument, word); });
    if (resetWord) return {};
    return {head + " sets nothing: " + nothing + " (" + std::string(keyword) + " letters are " +
            known + ")"};
  }
  return {head + " sets " + JoinWithAnd(meanings) + " (from " + JoinWithAnd(setBy) + "); " +
          nothing};
}

}  // namespace

std::vector<std::string> CheckNumberWidth(std::string_view keyword, std::string_view argument,
                                          NumberField field) {
  // An argument without digits is left to the callers, which word that case themselves.
  const NumberScan scan = ScanNumber(argument);
  if (!scan.hasDigits) return {};
  // Widened before the sign is applied, so that negating cannot wrap around.
  const std::int64_t value = scan.negative ? -static_cast<std::int64_t>(scan.magnitude)
                                           : static_cast<std::int64_t>(scan.magnitude);
  const bool fits = field == NumberField::kSheetNumber
                        ? value >= std::numeric_limits<std::int16_t>::min() &&
                              value <= std::numeric_limits<std::int16_t>::max()
                        : value >= 0 && value <= std::numeric_limits<std::uint16_t>::max();
  if (fits) return {};
  // The stored value is found by the same cut to 16 bits as in the reading: sheet 40000 becomes
  // 40000 - 65536 = -25536, and point -1 becomes 65535.
  const std::int32_t cut = ParseNumber(argument);
  const std::int64_t kept = field == NumberField::kSheetNumber
                                ? static_cast<std::int64_t>(static_cast<std::int16_t>(cut))
                                : static_cast<std::int64_t>(static_cast<std::uint16_t>(cut));
  // A saturated magnitude is no longer the number that was written, so the argument's own text is
  // shown up to the end of the scan.
  const std::string shown = scan.magnitude >= kNumberSaturation
                                ? std::string(argument.substr(0, scan.end))
                                : std::to_string(value);
  return {std::string(keyword) + " " + shown + " does not fit 16 bits; it is read as " +
          std::to_string(kept)};
}

std::vector<std::string> CheckNumberArgument(std::string_view keyword, std::string_view argument,
                                             NumberField field) {
  const NumberScan scan = ScanNumber(argument);
  if (!scan.hasDigits) {
    const std::string effect = field == NumberField::kPointSize
                                   ? "the point size becomes 0"
                                   : "the sheet leads nowhere by the first button";
    return {std::string(keyword) + " " + Quote(argument) + " has no digits: it is read as 0, so " +
            effect};
  }
  std::vector<std::string> found = CheckNumberWidth(keyword, argument, field);
  // Tests the number as written: point 65536 is also cut to 0, but there the width warning already
  // says so.
  if (field == NumberField::kPointSize && scan.magnitude == 0)
    found.push_back("point 0 gives text without size");
  return found;
}

std::vector<std::string> CheckSizeArgument(std::string_view argument) {
  const std::string head = "size " + Quote(argument);
  const NumberScan width = ScanNumber(argument);
  if (!width.hasDigits) return {head + " has no digits: the page size does not change"};
  // The comma has to stand exactly where the width's scan ended. In "640,480" that is index 3; the
  // size test comes first, so "640" alone does not index past its end.
  if (width.end >= argument.size() || argument[width.end] != ',') {
    // Tells a misplaced comma, as in "640 ,480", from a missing one, as in "640x480".
    if (argument.find(',', width.end) != std::string_view::npos)
      return {head +
              " sets only the width: the comma must follow the width directly, as in "
              "'640,480'"};
    return {head + " sets only the width: write the height after a comma, as in '640,480'"};
  }
  const NumberScan height = ScanNumber(argument, width.end + 1);
  if (!height.hasDigits)
    return {head + " sets only the width: the height after the comma has no digits"};

  std::vector<std::string> found;
  const auto signedValue = [](const NumberScan& scan) {
    return scan.negative ? -static_cast<std::int64_t>(scan.magnitude)
                         : static_cast<std::int64_t>(scan.magnitude);
  };
  const std::int64_t w = signedValue(width);
  const std::int64_t h = signedValue(height);
  // At most one of these findings is given: an empty page hides the others, and a page both too
  // high and too wide is reported for its height only.
  if (w <= 0 || h <= 0) {
    found.push_back(head + " gives an empty page: no line can be seen");
  } else if (h > kCanvasHeight) {
    found.push_back(head + ": the window shows " + std::to_string(kCanvasHeight) +
                    " pels of height, so the top " + std::to_string(h - kCanvasHeight) +
                    " pels of the page, where the first lines go, are cut off");
  } else if (w > kCanvasWidth) {
    found.push_back(head + ": the window shows " + std::to_string(kCanvasWidth) +
                    " pels of width, so centred and right-aligned lines are drawn partly outside");
  }
  return found;
}

std::vector<std::string> CheckColourArgument(std::string_view argument) {
  if (IsColourName(argument)) return {};
  std::string_view trimmed = argument;
  while (!trimmed.empty() && IsAsciiWhiteSpace(trimmed.back())) trimmed.remove_suffix(1);
  const std::string head = "colour " + Quote(argument);
  // Trimming only picks the better explanation; the name with blanks still counts as unknown and
  // still gets a warning.
  if (trimmed.size() != argument.size() && IsColourName(trimmed))
    return {head + " is no colour name because of its trailing blanks; the text is drawn black"};
  return {head + " is no colour name; the text is drawn black"};
}

std::vector<std::string> CheckFaceArgument(std::string_view face) {
  std::vector<std::string> found;
  // Tests whether an index exists, not its value, so a face at index 0 counts as known.
  if (!FaceIndexOf(face)) {
    std::string_view trimmed = face;
    while (!trimmed.empty() && IsAsciiWhiteSpace(trimmed.back())) trimmed.remove_suffix(1);
    const bool blanks = trimmed.size() != face.size() && FaceIndexOf(trimmed).has_value();
    found.push_back("font " + Quote(face) + " is none of the five faces" +
                    (blanks ? std::string(" because of its trailing blanks") : std::string()) +
                    "; its lines are drawn in Helv");
  }
  // The five faces all fit, so a longer name is also an unknown one.
  if (face.size() > kMaxFaceLength)
    found.push_back("the face name has " + std::to_string(face.size()) +
                    " characters, more than the " + std::to_string(kMaxFaceLength) +
                    " of the format");
  return found;
}

std::vector<std::string> CheckTypeArgument(std::string_view argument) {
  return CheckLetters("type", argument, kTypeLetters);
}

std::vector<std::string> CheckFxArgument(std::string_view argument) {
  return CheckLetters("fx", argument, kFxLetters);
}

std::vector<std::string> CheckAlignArgument(std::string_view argument) {
  if (argument.empty()) return {};
  const auto isAlignLetter = [](char c) {
    return std::find(kAlignLetters.begin(), kAlignLetters.end(), c) != kAlignLetters.end();
  };
  // Only the first character decides, and its case matters; whatever follows it is ignored.
  const char letter = argument.front();
  if (isAlignLetter(letter)) return {};
  std::vector<std::string> names;
  for (char c : kAlignLetters) names.emplace_back(1, c);
  const std::string keep = "; the line keeps the place of the line before";
  // The letter has already failed as written, so a match after raising its case means it was typed
  // in lower case.
  if (isAlignLetter(AsciiUpper(letter)))
    return {"align " + Quote(argument) + " starts with a lower-case " +
            Quote(argument.substr(0, 1)) + ": only the capitals " + JoinWithAnd(names) + " align" +
            keep};
  return {"align " + Quote(argument) + " starts with none of " + JoinWithAnd(names) + keep};
}
