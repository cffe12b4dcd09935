// SPDX-License-Identifier: MIT
// Draws the console picture: black ground, the current sheet copied from the
// canvas at the layout's size, the next sheet drawn in the preview canvas
// and copied at its size (both smoothed where shrunk), the bar with the
// place, the typed number and the clocks, the notes and the speaker's line,
// every text through the font cache.
#include <algorithm>

#include "console/console.h"
#include "console/drawing.h"
#include "fonts/fonts.h"
#include "platform/helpers/codepage.h"
#include "presentation/model.h"
#include "canvas/canvas.h"
#include "canvas/scaling.h"
#include "render/renderer.h"

namespace {

using namespace console;

constexpr TextStyle kPlaceStyle{"Helv", 24, FATTR_SEL_BOLD, CLR_WHITE};
constexpr TextStyle kClockStyle{"Helv", 24, FATTR_SEL_BOLD, CLR_WHITE};
constexpr TextStyle kLabelStyle{"Helv", 18, 0, CLR_PALEGRAY};
constexpr TextStyle kEndStyle{"Helv", 24, FATTR_SEL_BOLD, CLR_DARKGRAY};
constexpr TextStyle kNotesStyle{"Helv", 24, 0, CLR_WHITE};
constexpr TextStyle kBlackStyle{"Helv", 24, FATTR_SEL_BOLD, CLR_YELLOW};
constexpr TextStyle kWhiteStyle{"Helv", 24, FATTR_SEL_BOLD, CLR_BLACK};
constexpr TextStyle kAlertStyle{"Helv", 24, FATTR_SEL_BOLD, CLR_RED};

constexpr LONG kFrameColour = CLR_DARKGRAY;
constexpr LONG kTypedColour = CLR_YELLOW;
constexpr LONG kClockGap = 40;     // pels between the time of day and the talk clock
constexpr LONG kBarBaseline = 14;  // the bar's texts' baseline above its bottom

// The current sheet as the audience sees it: black (or white) while the
// screen is blanked, with a word for the speaker.
void DrawCurrent(HPS ps, const ConsoleState& state, SIZEL page, const ConsoleLayout& layout) {
  FrameRect(ps, layout.current, kFrameColour);
  if (!state.blanked) {
    CopySmoothed(ps, SheetCanvas.ps, page, layout.current);
    return;
  }
  FillRect(ps, layout.current, state.white ? CLR_WHITE : CLR_BLACK);
  const TextStyle& style = state.white ? kWhiteStyle : kBlackStyle;
  if (UseStyle(ps, style, layout.textScale))
    DrawCentred(ps, layout.current, state.white ? "white screen" : "black screen");
}

// The speaker's line in red, cut to the width with "..." where it is longer.
// It comes in UTF-8 (file names among the file's words), whatever the
// presentation's code page.
void DrawAlert(HPS ps, const std::string& alert, const ConsoleLayout& layout) {
  if (alert.empty() || !UseStyle(ps, kAlertStyle, layout.textScale)) return;
  GpiSetCp(ps, pm::kCodePageUtf8);
  const LONG width = layout.alert.xRight - layout.alert.xLeft;
  std::string line = alert;
  const std::vector<std::string> lines = WrapText(ps, alert, width);
  if (lines.size() > 1) {
    const std::vector<std::string> shorter =
        WrapText(ps, alert, std::max<LONG>(1, width - MeasureText(ps, " ...").width));
    line = shorter.empty() ? std::string() : shorter.front() + " ...";
  }
  const TextMetrics metrics = MeasureText(ps, line);
  const LONG baseline =
      (layout.alert.yBottom + layout.alert.yTop - metrics.ascent + metrics.descent) / 2;
  DrawText(ps, layout.alert.xLeft, baseline, line);
}

void DrawNext(ConsoleSurface& surface, const Sheet* next, SIZEL page, const ConsoleLayout& layout) {
  const HPS ps = surface.ps;
  const LONG labelBaseline = layout.next.yTop + 8 * layout.textScale;
  if (UseStyle(ps, kLabelStyle, layout.textScale))
    DrawText(ps, layout.next.xLeft, labelBaseline, "next");
  FrameRect(ps, layout.next, kFrameColour);
  if (next == nullptr) {
    if (!UseStyle(ps, kEndStyle, layout.textScale)) return;
    DrawCentred(ps, layout.next, "end");
    return;
  }
  RenderIntoPreview(surface, next);
  CopySmoothed(ps, surface.previewPs, page, layout.next);
}

// The place and the sheet number being typed, from the left.
void DrawPlace(HPS ps, const ConsoleState& state, const ConsoleLayout& layout) {
  const LONG k = layout.textScale;
  const LONG baseline = layout.bar.yBottom + kBarBaseline * k;
  if (!UseStyle(ps, kPlaceStyle, k)) return;
  const std::string place = PlaceText(state.current);
  DrawText(ps, 16 * k, baseline, place);
  const std::string beside = !state.typedDigits.empty() ? TypedNumberText(state.typedDigits)
                             : !state.notice.empty()    ? state.notice
                             : state.resetAsked         ? std::string(kResetAskText)
                                                        : std::string();
  if (beside.empty()) return;
  const LONG x = 16 * k + MeasureText(ps, place).width + kClockGap * k;
  GpiSetColor(ps, kTypedColour);
  DrawText(ps, x, baseline, beside);
}

// The clocks, in the clock style: from the right, the time left, the talk
// clock, the time of day.
ConsoleBar PlaceClocks(HPS ps, const ConsoleState& state, const ConsoleLayout& layout) {
  const LONG k = layout.textScale;
  const LONG baseline = layout.bar.yBottom + kBarBaseline * k;
  ConsoleBar bar;
  const auto place = [&](BarText& text, LONG right) {
    const TextMetrics metrics = MeasureText(ps, text.text);
    text.baseline = baseline;
    text.rect =
        RECTL{right - metrics.width, baseline - metrics.descent, right, baseline + metrics.ascent};
    return text.rect.xLeft;
  };
  bar.talkClock.text = ElapsedText(state.elapsedSeconds);
  if (!state.started) bar.talkClock.colour = CLR_DARKGRAY;
  if (state.started && !state.running) {
    bar.talkClock.text += " paused";
    bar.talkClock.colour = CLR_YELLOW;
  }
  LONG right = layout.bar.xRight - 16 * k;
  if (state.countdown) {
    bar.countdown = true;
    bar.timeLeft.text = CountdownText(state.secondsLeft);
    bar.timeLeft.colour = CountdownColour(state.secondsLeft);
    right = place(bar.timeLeft, right) - kClockGap * k;
  }
  right = place(bar.talkClock, right) - kClockGap * k;
  bar.timeOfDay.text = TimeOfDayText(state.now);
  place(bar.timeOfDay, right);
  return bar;
}

void DrawClocks(HPS ps, const ConsoleBar& bar) {
  for (const BarText* text : {&bar.timeLeft, &bar.timeOfDay, &bar.talkClock}) {
    if (text == &bar.timeLeft && !bar.countdown) continue;
    GpiSetColor(ps, text->colour);
    DrawText(ps, text->rect.xLeft, text->baseline, text->text);
  }
}

void DrawBar(HPS ps, const ConsoleState& state, const ConsoleLayout& layout) {
  DrawPlace(ps, state, layout);
  if (!UseStyle(ps, kClockStyle, layout.textScale)) return;
  DrawClocks(ps, PlaceClocks(ps, state, layout));
}

void DrawNotes(HPS ps, const Sheet* current, const ConsoleLayout& layout) {
  if (current == nullptr || !UseStyle(ps, kNotesStyle, layout.textScale)) return;
  const LONG width = layout.notes.xRight - layout.notes.xLeft;
  LONG top = layout.notes.yTop;
  for (const std::string& note : current->notes) {
    for (const std::string& line : WrapText(ps, note, width)) {
      const TextMetrics metrics = MeasureText(ps, line);
      const LONG baseline = top - metrics.ascent;
      // What does not fit above the bottom margin is left out.
      if (baseline - metrics.descent < layout.notes.yBottom) return;
      DrawText(ps, layout.notes.xLeft, baseline, line);
      top = baseline - metrics.descent - metrics.ascent / 4;
    }
    top -= MeasureText(ps, "A").ascent / 2;  // a gap between notes
  }
}

SIZEL ShownPage(const ConsoleState& state) {
  return SIZEL{std::max<LONG>(1, state.page.cx), std::max<LONG>(1, state.page.cy)};
}

}  // namespace

ConsoleBar LayOutBar(ConsoleSurface& surface, const ConsoleState& state) {
  const ConsoleLayout layout = LayOutConsole(surface.width, surface.height, ShownPage(state));
  if (surface.ps == 0 || !UseStyle(surface.ps, kClockStyle, layout.textScale)) return {};
  return PlaceClocks(surface.ps, state, layout);
}

void DrawConsole(ConsoleSurface& surface, const ConsoleState& state) {
  if (surface.ps == 0 || surface.bitmap == 0) return;
  const HPS ps = surface.ps;
  const SIZEL page = ShownPage(state);
  const ConsoleLayout layout = LayOutConsole(surface.width, surface.height, page);
  FillRect(ps, RECTL{0, 0, surface.width, surface.height}, CLR_BLACK);
  DrawCurrent(ps, state, page, layout);
  if (state.current != nullptr) DrawNext(surface, state.current->forward, page, layout);
  DrawBar(ps, state, layout);
  DrawNotes(ps, state.current, layout);
  DrawAlert(ps, state.alert, layout);
}
