// SPDX-License-Identifier: MIT
// The readout of the shown sheet for screen readers.
#include "shell/readout.h"

#include "console/console.h"
#include "platform/helpers/codepage.h"
#include "presentation/model.h"
#include "shell/load.h"
#include "shell/presenting.h"
#include "shell/tavolux.h"

namespace {

// Builds what a screen reader is told of the audience's view. TellShownSheet picks the splash, the
// blanked screen or the current sheet from the program's state and hands the finished record to
// the window, so it has to be called after that state has changed. The presentation's own text
// passes through ReadoutText, which turns its code page into UTF-8.
constexpr const char* kBlackScreen = "black screen";
constexpr const char* kWhiteScreen = "white screen";

// Without a title the program's name stands in, unconverted, as it is not in the presentation's
// code page.
std::string ReadoutName() {
  return presentation.title ? ReadoutText(*presentation.title) : std::string(kProgramName);
}

AccessibleLine ReadoutOfLine(const Line& line) {
  AccessibleLine read;
  read.text = ReadoutText(line.text);
  // A line without a font reads as plain: no bits, so neither bold, italic nor underscore.
  const std::uint16_t typeBits = line.font != nullptr ? line.font->typeBits : 0;
  read.bold = (typeBits & FATTR_SEL_BOLD) != 0;
  read.italic = (typeBits & FATTR_SEL_ITALIC) != 0;
  read.underscore = (typeBits & FATTR_SEL_UNDERSCORE) != 0;
  read.colour = line.colour;
  return read;
}

AccessibleSheet SplashReadout() {
  AccessibleSheet read;
  read.name = kProgramName;
  read.lines.push_back(PlainLine(kProgramName));
  read.lines.push_back(PlainLine(kSplashCredit));
  return read;
}

}  // namespace

std::string ReadoutText(std::string_view text) {
  return pm::TextToUtf8(text, presentation.codePage);
}

AccessibleLine PlainLine(std::string text) {
  AccessibleLine line;
  line.text = std::move(text);
  return line;
}

// Looks only at the colour, not at whether the screen is blanked; the caller checks that first.
AccessibleSheet BlackScreenReadout() {
  AccessibleSheet read;
  read.name = ReadoutName();
  // The white screen is read as what it is.
  const char* words = programState.presenting.white ? kWhiteScreen : kBlackScreen;
  read.description = words;
  read.lines.push_back(PlainLine(words));
  return read;
}

AccessibleSheet ReadoutOfSheet(const Sheet* sheet) {
  AccessibleSheet read;
  read.name = ReadoutName();
  // No sheet gives a record with the name alone.
  if (sheet == nullptr) return read;
  read.description = ReadoutText(SpokenPlaceText(sheet));
  for (const Line* line = sheet->lines; line != nullptr; line = line->next)
    read.lines.push_back(ReadoutOfLine(*line));
  return read;
}

void TellShownSheet(HWND client) {
  // While a load runs nothing is told, and the window keeps its earlier text.
  if (programState.load.inProgress) return;
  const PresentingState& presenting = programState.presenting;
  // The splash is tested first, so the last branch always has a sheet; blanking counts only while
  // presenting.
  if (!presenting.sheetShown || programState.currentSheet == nullptr)
    WinSetAccessibleText(client, SplashReadout());
  else if (presenting.presenting && presenting.blanked)
    WinSetAccessibleText(client, BlackScreenReadout());
  else
    WinSetAccessibleText(client, ReadoutOfSheet(programState.currentSheet));
}
