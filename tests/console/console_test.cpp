// SPDX-License-Identifier: MIT
// The console's picture on the graphics half alone: its layout, its texts,
// and its pels against the canvas the renderer draws.
#include <cstdlib>

#include "fonts/fonts.h"
#include "platform/helpers/codepage.h"
#include "tests/console/picture_fixture.h"

namespace {

struct LayoutCase {
  LONG width;
  LONG height;
  SIZEL page;
  std::int32_t textScale;
  std::int32_t scale;  // 0: shrunk to fit
  RECTL current;
  RECTL next;
  RECTL notes;
};

void ExpectRect(const RECTL& got, const RECTL& want) {
  EXPECT_EQ(got.xLeft, want.xLeft);
  EXPECT_EQ(got.yBottom, want.yBottom);
  EXPECT_EQ(got.xRight, want.xRight);
  EXPECT_EQ(got.yTop, want.yTop);
}

LONG Width(const RECTL& r) { return r.xRight - r.xLeft; }
LONG Height(const RECTL& r) { return r.yTop - r.yBottom; }

TEST(ConsoleLayout, CurrentSheetAtLeastOverHalfTheWidthNextBesideItNotesBelow) {
  // clang-format off
  const LayoutCase cases[] = {
      // A laptop panel: the current sheet smoothed to 55 % of the width, the
      // next shrunk beside it, two lines and more of notes below.
      {1366, 768, {640, 480}, 1, 0, {16, 140, 768, 704}, {784, 248, 1350, 672}, {16, 52, 1350, 124}},
      // Full HD: the current sheet smoothed to 1056 pels, the next at scale 1.
      {1920, 1080, {640, 480}, 1, 0, {16, 224, 1072, 1016}, {1264, 504, 1904, 984}, {16, 52, 1904, 208}},
      // 2560 by 1440: both smoothed, the next at more than half the current.
      {2560, 1440, {640, 480}, 1, 0, {16, 320, 1424, 1376}, {1440, 516, 2544, 1344}, {16, 52, 2544, 304}},
      // 4K: text twice as big, the current sheet smoothed, the next at 2.
      {3840, 2160, {640, 480}, 2, 0, {32, 448, 2144, 2032}, {2528, 1008, 3808, 1968}, {32, 104, 3808, 416}},
      // Portrait: the sheets across the top, the notes in the tall rest.
      {1080, 1920, {640, 480}, 1, 0, {16, 1392, 635, 1856}, {651, 1515, 1064, 1824}, {16, 52, 1064, 1376}},
      // Four times as wide as high: the height bounds the current sheet.
      {3840, 1080, {640, 480}, 1, 0, {16, 133, 1194, 1016}, {3184, 504, 3824, 984}, {16, 52, 3824, 117}},
      {1920, 2160, {640, 480}, 1, 0, {16, 1304, 1072, 2096}, {1264, 1584, 1904, 2064}, {16, 52, 1904, 1288}},
      // A small window: the current sheet shrunk to fit, the next beside it.
      {800, 600, {640, 480}, 1, 0, {16, 198, 467, 536}, {483, 279, 784, 504}, {16, 52, 784, 182}},
      // A small page at the least whole scale that takes 55 % of the width.
      {1920, 1080, {160, 120}, 1, 7, {16, 176, 1136, 1016}, {1264, 504, 1904, 984}, {16, 52, 1904, 160}},
      {1920, 1080, {600, 400}, 1, 2, {16, 216, 1216, 1016}, {1304, 584, 1904, 984}, {16, 52, 1904, 200}},
      {1920, 1080, {640, 360}, 1, 0, {16, 422, 1072, 1016}, {1264, 624, 1904, 984}, {16, 52, 1904, 406}},
      // The console as an ordinary window on one screen.
      {1344, 800, {640, 480}, 1, 0, {16, 181, 756, 736}, {772, 287, 1328, 704}, {16, 52, 1328, 165}},
  };
  // clang-format on
  for (const LayoutCase& c : cases) {
    SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height) + " page " +
                 std::to_string(c.page.cx) + "x" + std::to_string(c.page.cy));
    const ConsoleLayout layout = LayOutConsole(c.width, c.height, c.page);
    EXPECT_EQ(layout.textScale, c.textScale);
    EXPECT_EQ(layout.scale, c.scale);
    ExpectRect(layout.current, c.current);
    ExpectRect(layout.next, c.next);
    ExpectRect(layout.notes, c.notes);
    const RECTL& current = layout.current;
    const RECTL& next = layout.next;
    // A whole scale shows every page pel as a block; shrunk, the page keeps
    // its shape to a pel.
    if (c.scale > 0) {
      EXPECT_EQ(Width(current), c.page.cx * c.scale);
    }
    EXPECT_LE(std::abs(Height(current) * c.page.cx - Width(current) * c.page.cy), c.page.cx);
    EXPECT_LE(std::abs(Height(next) * c.page.cx - Width(next) * c.page.cy), c.page.cx);
    // The next sheet is at least half the current one and at most as large.
    EXPECT_GE(2 * Width(next), Width(current));
    EXPECT_GE(2 * Height(next), Height(current));
    EXPECT_LE(Width(next), Width(current));
    // Side by side below the bar, the notes below both, the speaker's line
    // below the notes, all inside the console.
    EXPECT_LE(current.xRight, next.xLeft);
    EXPECT_LE(std::max(current.yTop, next.yTop), layout.bar.yBottom);
    EXPECT_LE(layout.notes.yTop, std::min(current.yBottom, next.yBottom));
    // The current sheet takes 55 % of the width at least where the height
    // lets it; the notes keep two lines at least.
    if (c.width <= 2 * c.height) {
      EXPECT_GE(100 * Width(current), 55 * c.width);
    }
    EXPECT_GE(Height(layout.notes), 64 * c.textScale);
    EXPECT_EQ(layout.alert.yTop, layout.notes.yBottom);
    EXPECT_GE(layout.alert.yBottom, 0);
    EXPECT_LE(next.xRight, c.width);
    EXPECT_EQ(layout.bar.yTop, c.height);
  }
}

TEST(ConsoleTexts, ClocksInHoursMinutesAndSeconds) {
  EXPECT_EQ(TimeOfDayText(DATETIME{9, 5, 3, 0, 1, 1, 2026, 0, 0}), "09:05:03");
  EXPECT_EQ(TimeOfDayText(DATETIME{23, 59, 59, 99, 31, 12, 2026, 0, 0}), "23:59:59");
  const std::pair<std::uint32_t, const char*> elapsed[] = {
      {0, "0:00:00"},
      {59, "0:00:59"},
      {465, "0:07:45"},
      {3600, "1:00:00"},
      {25 * 3600 + 61, "25:01:01"},
      {0xFFFFFFFF, "1193046:28:15"},
  };
  for (const auto& [seconds, text] : elapsed) EXPECT_EQ(ElapsedText(seconds), text) << seconds;
}


TEST(ConsoleTexts, CountdownLeftThenOverInTheColourOfItsTime) {
  struct Case {
    std::int64_t secondsLeft;
    const char* text;
    LONG colour;
  };
  const Case cases[] = {
      {45 * 60, "0:45:00 left", CLR_WHITE}, {5 * 60 + 1, "0:05:01 left", CLR_WHITE},
      {5 * 60, "0:05:00 left", CLR_YELLOW}, {1, "0:00:01 left", CLR_YELLOW},
      {0, "0:00:00 over", CLR_RED},         {-75, "0:01:15 over", CLR_RED},
      {-3 * 3600, "3:00:00 over", CLR_RED},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(CountdownText(c.secondsLeft), c.text) << c.secondsLeft;
    EXPECT_EQ(CountdownColour(c.secondsLeft), c.colour) << c.secondsLeft;
  }
}

// A screen reader hears a clock once a minute: the seconds at which the
// minute of a countdown running down each second changes are the whole
// minutes left, 5:00 and 0:00 among them, and one a minute after the end.
TEST(ConsoleTexts, ClocksAreToldAtEachWholeMinuteOnly) {
  std::vector<std::int64_t> told;
  for (std::int64_t left = 5 * 60 + 30; left >= -125; --left)
    if (CountdownMinute(left) != CountdownMinute(left + 1)) told.push_back(left);
  EXPECT_EQ(told, (std::vector<std::int64_t>{300, 240, 180, 120, 60, 0, -60, -120}));
  told.clear();
  for (std::int64_t seconds = 0; seconds <= 185; ++seconds)
    if (seconds == 0 || ClockMinute(seconds) != ClockMinute(seconds - 1)) told.push_back(seconds);
  EXPECT_EQ(told, (std::vector<std::int64_t>{0, 60, 120, 180}));
  EXPECT_EQ(ClockMinute(-1), -1);
  EXPECT_EQ(ClockMinute(-60), -1);
  EXPECT_EQ(ClockMinute(-61), -2);
}

TEST(ConsoleTexts, TimeOfDayEndIsTheNextOneUnlessItPassedWithinHalfADay) {
  struct Case {
    DATETIME now;
    int hour, minute;
    std::int64_t seconds;
  };
  const Case cases[] = {
      {{14, 5, 30, 0, 1, 1, 2026, 0, 0}, 14, 50, 44 * 60 + 30},
      {{14, 5, 0, 0, 1, 1, 2026, 0, 0}, 14, 0, -5 * 60},    // ran over
      {{23, 30, 0, 0, 1, 1, 2026, 0, 0}, 0, 15, 45 * 60},   // past midnight
      {{0, 10, 0, 0, 2, 1, 2026, 0, 0}, 23, 50, -20 * 60},  // before midnight, over
      {{9, 0, 0, 0, 1, 1, 2026, 0, 0}, 21, 0, 12 * 3600},   // half a day ahead
      {{9, 0, 0, 0, 1, 1, 2026, 0, 0}, 20, 59, 12 * 3600 - 60},
      {{9, 0, 0, 0, 1, 1, 2026, 0, 0}, 21, 1, -(12 * 3600 - 60)},
      {{9, 0, 0, 0, 1, 1, 2026, 0, 0}, 9, 0, 0},
  };
  for (const Case& c : cases)
    EXPECT_EQ(SecondsUntilTimeOfDay(c.now, c.hour, c.minute), c.seconds)
        << TimeOfDayText(c.now) << " to " << c.hour << ":" << c.minute;
}

constexpr char kTalk[] =
    "size 600,400\n"
    "sheet 5\nnext 8\nline Bees in the city\npoint 24\ncolour darkblue\n"
    "sub Welcome everyone and say who you are and how long you have kept bees, then ask who "
    "has seen a hive on a roof in this city, and who would like to keep one on their own "
    "balcony or in the garden behind their house.\n"
    "sub Second note.\n"
    "sheet 8\nnext 2\nline Why bees\ncolour red\nline They pollinate gardens\n"
    "sheet 2\nline Questions\n";

TEST_F(ConsolePictureTest, PlaceTextNamesTheNumberAndThePlaceInFileOrder) {
  Load(kTalk);
  EXPECT_EQ(PlaceText(SheetAt(0)), "sheet 5 \xFA 1 of 3");
  EXPECT_EQ(PlaceText(SheetAt(1)), "sheet 8 \xFA 2 of 3");
  EXPECT_EQ(PlaceText(SheetAt(2)), "sheet 2 \xFA 3 of 3");
  EXPECT_EQ(PlaceText(nullptr), "no sheet");
}

// The place text's middle dot is in the code page of the presentation's
// texts, which the console draws in.
TEST_F(ConsolePictureTest, PlaceTextIsInTheCodePageOfTheTexts) {
  Load("sheet 5\nline Caf\xC3\xA9\nsheet 8\n");
  ASSERT_EQ(presentation.codePage, 1208);
  EXPECT_EQ(PlaceText(SheetAt(1)), "sheet 8 \xC2\xB7 2 of 2");
  Load("sheet 5\nline Caf\x82\nsheet 8\n");
  ASSERT_EQ(presentation.codePage, 850);
  EXPECT_EQ(PlaceText(SheetAt(1)), "sheet 8 \xFA 2 of 2");
}

// A UTF-8 word too wide for a line breaks between characters, never inside one.
TEST_F(ConsolePictureTest, WrappingBreaksBetweenUtf8Characters) {
  Load("sheet 1\nsub \xC3\xA9\n");
  ASSERT_EQ(presentation.codePage, 1208);
  const FontEntry* font = ObtainFont(SheetCanvas.ps, "Helv", 24, 0);
  ASSERT_EQ(SelectFont(SheetCanvas.ps, font), 1);
  // Drawn as the console draws the presentation's texts: in its code page.
  ASSERT_TRUE(GpiSetCp(SheetCanvas.ps, pm::kCodePageUtf8));
  std::string word;
  for (int i = 0; i < 12; ++i) word += i % 2 ? "\xE2\x82\xAC" : "\xC3\xA9";
  const std::vector<std::string> pieces = WrapText(SheetCanvas.ps, word, 40);
  ASSERT_GT(pieces.size(), 1u);
  std::string joined;
  for (const std::string& piece : pieces) {
    EXPECT_TRUE(pm::IsValidUtf8(piece)) << piece;
    joined += piece;
  }
  EXPECT_EQ(joined, word);
  GpiSetCp(SheetCanvas.ps, pm::kCodePage850);
}

TEST_F(ConsolePictureTest, WrappedLinesFitTheWidthAndKeepEveryWord) {
  const FontEntry* font = ObtainFont(SheetCanvas.ps, "Helv", 24, 0);
  ASSERT_EQ(SelectFont(SheetCanvas.ps, font), 1);
  const auto width = [](std::string_view text) {
    POINTL box[TXTBOX_COUNT] = {};
    GpiQueryTextBox(SheetCanvas.ps, static_cast<LONG>(text.size()), text.data(), TXTBOX_COUNT, box);
    return box[TXTBOX_CONCAT].x;
  };
  const std::string text = "A hive gives  twenty kilos of honey a year";
  for (LONG limit : {width("A hive gives"), width("A hive gives") - 1, width(text), LONG{400}}) {
    SCOPED_TRACE(limit);
    const std::vector<std::string> lines = WrapText(SheetCanvas.ps, text, limit);
    std::string joined;
    for (std::size_t i = 0; i < lines.size(); ++i) {
      EXPECT_LE(width(lines[i]), limit) << lines[i];
      // Greedy: the next line's first word did not fit on this one.
      if (i + 1 < lines.size()) {
        const std::string first = lines[i + 1].substr(0, lines[i + 1].find(' '));
        EXPECT_GT(width(lines[i] + " " + first), limit) << lines[i];
      }
      joined += (i ? " " : "") + lines[i];
    }
    EXPECT_EQ(joined, "A hive gives twenty kilos of honey a year");
  }
  EXPECT_EQ(WrapText(SheetCanvas.ps, text, width(text)).size(), 1u);
  // A word wider than the line is broken between characters.
  const std::vector<std::string> pieces = WrapText(SheetCanvas.ps, "pollination", width("poll"));
  ASSERT_GT(pieces.size(), 1u);
  std::string word;
  for (const std::string& piece : pieces) {
    EXPECT_LE(width(piece), width("poll"));
    word += piece;
  }
  EXPECT_EQ(word, "pollination");
  EXPECT_TRUE(WrapText(SheetCanvas.ps, "   ", 100).empty());
}

// A word wider than a line breaks between the characters of the code page
// it is drawn in, which may be other than the presentation's: the
// speaker's line (file names among its words) is drawn in UTF-8 in every
// presentation. Each piece fits its line (each line holds the word's
// widest character), and the pieces read as the whole word does.
TEST_F(ConsolePictureTest, LongWordsBreakBetweenTheCharactersTheyAreDrawnIn) {
  struct WrapCase {
    const char* name;
    std::uint16_t presentationCodePage;
    ULONG drawnCodePage;
    std::string word;
  };
  // Among its characters some wider than U+FFFD, which a line's width
  // counts for a character's first bytes.
  std::string name = "/home/speaker/";
  for (int i = 0; i < 6; ++i)
    name += "Caf\xC3\xA9-\xE2\x82\xAC\xE2\x9F\xB7\xCF\x89\xE2\x80\xB1\xF0\x9F\x98\x80";
  name += ".tvx";
  const std::vector<WrapCase> cases = {
      {"Utf8NameIn850Presentation", pm::kCodePage850, pm::kCodePageUtf8, name},
      {"Utf8NameInUtf8Presentation", pm::kCodePageUtf8, pm::kCodePageUtf8, name},
      {"850TextInUtf8Presentation", pm::kCodePageUtf8, pm::kCodePage850, name},
      {"850TextIn850Presentation", pm::kCodePage850, pm::kCodePage850, name},
  };
  const FontEntry* font = ObtainFont(SheetCanvas.ps, "Helv", 24, 0);
  ASSERT_EQ(SelectFont(SheetCanvas.ps, font), 1);
  const auto width = [](std::string_view text) { return MeasureText(SheetCanvas.ps, text).width; };
  for (const WrapCase& c : cases) {
    SCOPED_TRACE(c.name);
    presentation.codePage = c.presentationCodePage;
    ASSERT_TRUE(GpiSetCp(SheetCanvas.ps, c.drawnCodePage));
    const std::u32string characters = pm::DecodeText(c.word, c.drawnCodePage);
    LONG widest = 1;
    for (std::size_t at = 0; at < c.word.size();) {
      const std::size_t start = at;
      pm::NextCharacter(c.word, at, c.drawnCodePage);
      widest = std::max(widest, width(std::string_view(c.word).substr(start, at - start)));
    }
    // Lines from one to three of the widest character wide, so that some
    // break falls where a character's first bytes would still fit.
    for (LONG limit = widest; limit <= 3 * widest; ++limit) {
      const std::vector<std::string> pieces = WrapText(SheetCanvas.ps, c.word, limit);
      std::u32string read;
      std::string joined;
      std::string tooWide;
      for (const std::string& piece : pieces) {
        if (width(piece) > limit) tooWide += "[" + piece + "] ";
        read += pm::DecodeText(piece, c.drawnCodePage);
        joined += piece;
      }
      // The first width that fails tells enough.
      EXPECT_GT(pieces.size(), 1u) << limit;
      EXPECT_EQ(joined, c.word) << limit;
      EXPECT_EQ(tooWide, "") << "lines " << limit << " pels wide";
      EXPECT_TRUE(read == characters)
          << "a piece of the lines " << limit << " pels wide holds part of a character";
      if (pieces.size() <= 1 || joined != c.word || !tooWide.empty() || read != characters) break;
    }
  }
  GpiSetCp(SheetCanvas.ps, pm::kCodePage850);
}

// In a UTF-8 presentation the place text is UTF-8 too, and notes break
// between whole characters.
TEST_F(ConsolePictureTest, Utf8PlaceTextAndWrappingKeepWholeCharacters) {
  Load(kTalk);
  presentation.codePage = pm::kCodePageUtf8;
  EXPECT_EQ(PlaceText(SheetAt(1)), "sheet 8 \xC2\xB7 2 of 3");
  const FontEntry* font = ObtainFont(SheetCanvas.ps, "Helv", 24, 0);
  ASSERT_EQ(SelectFont(SheetCanvas.ps, font), 1);
  ASSERT_TRUE(GpiSetCp(SheetCanvas.ps, pm::kCodePageUtf8));
  // Greek, Cyrillic and Polish letters: two bytes each, one character.
  const std::string word =
      "\xCF\x89\xD0\x96\xC4\x85\xC5\x82\xCF\x89\xD0\x96\xC4\x85\xC5\x82\xCF\x89\xD0\x96";
  POINTL box[TXTBOX_COUNT] = {};
  GpiQueryTextBox(SheetCanvas.ps, 6, word.data(), TXTBOX_COUNT, box);
  // Three characters a line; one a line where none fits.
  for (const auto& [limit, count] :
       {std::pair{box[TXTBOX_CONCAT].x, 4u}, std::pair{LONG{1}, 10u}}) {
    const std::vector<std::string> pieces = WrapText(SheetCanvas.ps, word, limit);
    EXPECT_EQ(pieces.size(), count) << limit;
    std::string joined;
    for (const std::string& piece : pieces) {
      EXPECT_EQ(pm::TextToUtf8(piece, pm::kCodePageUtf8), piece) << "half a sequence";
      EXPECT_EQ(piece.size() % 2, 0u);
      joined += piece;
    }
    EXPECT_EQ(joined, word);
  }
  GpiSetCp(SheetCanvas.ps, pm::kCodePage850);
}

// Notes in UTF-8 draw the same pels as the same characters in code page 850.
TEST_F(ConsolePictureTest, Utf8NotesDrawAsTheir850Twins) {
  const std::string note =
      "Caf\x82 \x9C"
      "5, na\xA8ve \xC9\xCD\xBB \xB0\xB1\xB2 \x9B\xE1";
  const auto notesShown = [&](const std::string& text, std::uint16_t codePage) {
    Load("size 600,400\nsheet 1\nline Notes\nsub " + text + "\n");
    presentation.codePage = codePage;
    SizeConsoleSurface(surface_, 1344, 800);
    const ConsoleLayout layout = Show(SheetAt(0));
    return PelsIn(layout.notes);
  };
  const std::vector<LONG> in850 = notesShown(note, pm::kCodePage850);
  const std::vector<LONG> inUtf8 = notesShown(pm::Cp850ToUtf8(note), pm::kCodePageUtf8);
  EXPECT_GT(Count(in850, kWhite), 100);
  EXPECT_TRUE(in850 == inUtf8);
}

TEST_F(ConsolePictureTest, ShowsTheCurrentSheetAtItsScaleAndTheNextAtHalfOfIt) {
  Load(kTalk);
  SizeConsoleSurface(surface_, 1920, 1080);
  const ConsoleLayout layout = Show(SheetAt(0));
  ASSERT_EQ(layout.scale, 2);
  ExpectCanvasShownIn(layout.current);
  // The next sheet, drawn by the renderer, at half the size.
  ASSERT_EQ(Width(layout.next), kPage.cx);
  RenderSheet(SheetCanvas.ps, SheetAt(1));
  ExpectCanvasShownIn(layout.next);
  EXPECT_GT(Count(PelsIn(layout.next), kRed), 0) << "sheet 8's red line is missing";
}

TEST_F(ConsolePictureTest, BigConsoleScalesBothSheets) {
  Load(kTalk);
  SizeConsoleSurface(surface_, 3840, 2160);
  const ConsoleLayout layout = Show(SheetAt(1));
  ASSERT_EQ(layout.scale, 4);
  ASSERT_EQ(Width(layout.next), 2 * kPage.cx);  // half the current one
  ExpectCanvasShownIn(layout.current);
  RenderSheet(SheetCanvas.ps, SheetAt(2));
  ExpectCanvasShownIn(layout.next);
}

TEST_F(ConsolePictureTest, SheetsAtNoWholeScaleAreResampledByArea) {
  Load(kTalk);
  // A laptop's console shrinks both sheets (the current one to 55 % of the
  // width, the next beside it); a small window as well.
  for (const SIZEL size : {SIZEL{1200, 700}, SIZEL{700, 560}}) {
    SCOPED_TRACE(std::to_string(size.cx) + "x" + std::to_string(size.cy));
    SizeConsoleSurface(surface_, size.cx, size.cy);
    const ConsoleLayout layout = Show(SheetAt(0));
    ASSERT_LT(Width(layout.next), kPage.cx);
    ASSERT_EQ(layout.scale, 0);
    ASSERT_LT(Width(layout.current), 2 * kPage.cx);
    ExpectCanvasShrunkInto(layout.current);
    RenderSheet(SheetCanvas.ps, SheetAt(1));
    ExpectCanvasShrunkInto(layout.next);
    EXPECT_GT(Count(PelsIn(layout.next), kRed), 0) << "the red line vanished";
  }
}

TEST_F(ConsolePictureTest, LastSheetShowsEndAndASheetWithoutNotesShowsNone) {
  Load(kTalk);
  SizeConsoleSurface(surface_, 1920, 1080);
  const ConsoleLayout layout = Show(SheetAt(2));
  const std::vector<LONG> next = PelsIn(layout.next);
  const int black = Count(next, kBlack);
  const int gray = Count(next, kDarkGray);
  EXPECT_GT(gray, 0) << "no \"end\"";
  EXPECT_EQ(black + gray, static_cast<int>(next.size())) << "something else than \"end\"";
  const std::vector<LONG> notes = PelsIn(layout.notes);
  EXPECT_EQ(Count(notes, kBlack), static_cast<int>(notes.size())) << "notes of a sheet without any";
}

TEST_F(ConsolePictureTest, NotesAreWrappedInWhiteInTheNotesArea) {
  Load(kTalk);
  SizeConsoleSurface(surface_, 1344, 800);
  const ConsoleLayout layout = Show(SheetAt(0));
  const std::vector<LONG> notes = PelsIn(layout.notes);
  EXPECT_GT(Count(notes, kWhite), 0);
  EXPECT_EQ(Count(notes, kWhite) + Count(notes, kBlack), static_cast<int>(notes.size()));
  // The first note is longer than the width: its words go on more rows than
  // one line of 24 points takes.
  LONG lowest = layout.notes.yTop;
  for (LONG y = layout.notes.yBottom; y < layout.notes.yTop; ++y)
    for (LONG x = layout.notes.xLeft; x < layout.notes.xRight; ++x)
      if (ConsolePel(x, y) == kWhite) lowest = std::min(lowest, y);
  EXPECT_LT(lowest, layout.notes.yTop - 3 * 33) << "three rows of notes expected";
  // Nothing is drawn to the right of the notes area.
  const std::vector<LONG> margin =
      PelsIn(RECTL{layout.notes.xRight, layout.notes.yBottom, 1344, layout.notes.yTop});
  EXPECT_EQ(Count(margin, kBlack), static_cast<int>(margin.size()));
}

TEST_F(ConsolePictureTest, NoteLinesAreSpacedByAQuarterOfTheAscentAndNotesByHalfMore) {
  // One note that wraps into lines of the same words, then a note of one.
  std::string bees;
  for (int i = 0; i < 60; ++i) bees += "Bee ";
  Load("size 600,400\nsheet 1\nline Bees\nsub " + bees + "\nsub Bee\n");
  SizeConsoleSurface(surface_, 1344, 1000);
  const ConsoleLayout layout = Show(SheetAt(0));
  // The rows where each line's ink starts, from the top.
  std::vector<LONG> starts;
  bool inkAbove = false;
  for (LONG y = layout.notes.yTop - 1; y >= layout.notes.yBottom; --y) {
    bool ink = false;
    for (LONG x = layout.notes.xLeft; x < layout.notes.xRight && !ink; ++x)
      ink = ConsolePel(x, y) == kWhite;
    if (ink && !inkAbove) starts.push_back(y);
    inkAbove = ink;
  }
  const FontEntry* font = ObtainFont(SheetCanvas.ps, "Helv", 24, 0);
  ASSERT_EQ(SelectFont(SheetCanvas.ps, font), 1);
  const TextMetrics bee = MeasureText(SheetCanvas.ps, "Bee");
  const LONG pitch = bee.ascent + bee.descent + bee.ascent / 4;
  const LONG noteGap = MeasureText(SheetCanvas.ps, "A").ascent / 2;
  ASSERT_GE(starts.size(), 3u);
  for (std::size_t i = 1; i + 1 < starts.size(); ++i)
    EXPECT_EQ(starts[i - 1] - starts[i], pitch) << "line " << i;
  EXPECT_EQ(starts[starts.size() - 2] - starts.back(), pitch + noteGap) << "between the notes";
}

TEST_F(ConsolePictureTest, BarShowsThePlaceAndTheTalkClockInTheColourOfItsState) {
  Load(kTalk);
  SizeConsoleSurface(surface_, 1920, 1080);
  const auto barOf = [this](const Sheet* sheet, ConsoleState state) {
    const ConsoleLayout layout = Show(sheet, state);
    return PelsIn(layout.bar);
  };
  ConsoleState state;
  state.now = DATETIME{10, 30, 0, 0, 1, 1, 2026, 0, 0};
  const std::vector<LONG> notStarted = barOf(SheetAt(0), state);
  EXPECT_GT(Count(notStarted, kWhite), 0);
  EXPECT_GT(Count(notStarted, kDarkGray), 0);
  EXPECT_EQ(Count(notStarted, kYellow), 0);

  state.started = state.running = true;
  state.elapsedSeconds = 65;
  const std::vector<LONG> running = barOf(SheetAt(0), state);
  EXPECT_EQ(Count(running, kDarkGray), 0);
  EXPECT_EQ(Count(running, kYellow), 0);
  EXPECT_NE(running, notStarted);

  state.running = false;
  EXPECT_GT(Count(barOf(SheetAt(0), state), kYellow), 0) << "a paused clock is yellow";

  state.running = true;
  EXPECT_NE(barOf(SheetAt(1), state), running) << "the place text did not change";
  state.now.seconds = 1;
  EXPECT_NE(barOf(SheetAt(0), state), running) << "the time of day did not change";
}

TEST_F(ConsolePictureTest, BlackScreenShowsTheSpeakerWhatTheAudienceSees) {
  Load(kTalk);
  SizeConsoleSurface(surface_, 1920, 1080);
  ConsoleState state;
  state.blanked = true;
  const ConsoleLayout layout = Show(SheetAt(0), state);
  const std::vector<LONG> current = PelsIn(layout.current);
  const int yellow = Count(current, kYellow);
  EXPECT_GT(yellow, 0) << "no word that the screen is black";
  EXPECT_EQ(Count(current, kBlack) + yellow, static_cast<int>(current.size()))
      << "the sheet shows through the black screen";
  // The next sheet and the bar are as without blanking.
  const std::vector<LONG> next = PelsIn(layout.next);
  const std::vector<LONG> bar = PelsIn(layout.bar);
  state.blanked = false;
  Show(SheetAt(0), state);
  ExpectCanvasShownIn(layout.current);
  EXPECT_EQ(PelsIn(layout.next), next);
  EXPECT_EQ(PelsIn(layout.bar), bar);
}

TEST_F(ConsolePictureTest, SpeakersLineIsRedAlongTheBottomAndCutToTheWidth) {
  Load(kTalk);
  SizeConsoleSurface(surface_, 1344, 800);
  ConsoleState state;
  const ConsoleLayout layout = Show(SheetAt(2), state);
  const std::vector<LONG> none = PelsIn(layout.alert);
  EXPECT_EQ(Count(none, kBlack), static_cast<int>(none.size())) << "a line without an alert";

  const auto alertPels = [&](const std::string& alert) {
    state.alert = alert;
    Show(SheetAt(2), state);
    return PelsIn(layout.alert);
  };
  const std::vector<LONG> line3 = alertPels("Error in presentation file. (ne) line 3");
  EXPECT_GT(Count(line3, kRed), 0);
  EXPECT_EQ(Count(line3, kRed) + Count(line3, kBlack), static_cast<int>(line3.size()));
  EXPECT_NE(alertPels("Error in presentation file. (ne) line 4"), line3) << "the line number";

  // A line longer than the console ends in "..." inside the area.
  std::string longer = "The file could not be read:";
  for (int i = 0; i < 40; ++i) longer += " again";
  const std::vector<LONG> cut = alertPels(longer);
  EXPECT_GT(Count(cut, kRed), 0);
  const std::vector<LONG> right =
      PelsIn(RECTL{layout.alert.xRight, 0, 1344, layout.alert.yTop + 8});
  EXPECT_EQ(Count(right, kBlack), static_cast<int>(right.size()))
      << "the line runs past the margin";
  const std::vector<LONG> below = PelsIn(RECTL{0, 0, 1344, layout.alert.yBottom});
  EXPECT_EQ(Count(below, kBlack), static_cast<int>(below.size()));
  // The notes stay above the line.
  EXPECT_GE(layout.notes.yBottom, layout.alert.yTop);
}

// The speaker's line comes in UTF-8 (a file name among the file's words):
// it is drawn so whatever the presentation's code page.
TEST_F(ConsolePictureTest, SpeakersLineIsUtf8WhateverThePresentationsCodePage) {
  Load(kTalk);
  SizeConsoleSurface(surface_, 1344, 800);
  ConsoleState state;
  state.alert = "Presentation file 'Caf\xC3\xA9 \xE2\x82\xAC.tvx' not found";
  const std::uint16_t codePage = presentation.codePage;
  const auto alertPels = [&](std::uint16_t presentationCodePage) {
    presentation.codePage = presentationCodePage;
    return PelsIn(Show(SheetAt(2), state).alert);
  };
  const std::vector<LONG> underUtf8 = alertPels(pm::kCodePageUtf8);
  const std::vector<LONG> under850 = alertPels(pm::kCodePage850);
  presentation.codePage = codePage;
  EXPECT_GT(Count(underUtf8, kRed), 0);
  EXPECT_EQ(under850, underUtf8) << "the name read in code page 850";
}

TEST_F(ConsolePictureTest, CountdownStandsRightOfTheTalkClockInTheColourOfItsTime) {
  Load(kTalk);
  SizeConsoleSurface(surface_, 1920, 1080);
  ConsoleState state;
  state.started = state.running = true;
  state.elapsedSeconds = 600;
  const ConsoleLayout layout = Show(SheetAt(0), state);
  const std::vector<LONG> without = PelsIn(layout.bar);
  // Where the talk clock stood without a countdown, and what is right of it.
  const auto rightmostInk = [&](const std::vector<LONG>& bar, LONG colour) {
    const LONG width = Width(layout.bar);
    LONG right = -1;
    for (std::size_t i = 0; i < bar.size(); ++i)
      if (bar[i] == colour) right = std::max(right, static_cast<LONG>(i % width));
    return right;
  };
  const LONG talkRight = rightmostInk(without, kWhite);
  struct Case {
    std::int64_t secondsLeft;
    LONG colour;  // of the countdown
  };
  const Case cases[] = {{20 * 60, kWhite}, {4 * 60, kYellow}, {-30, kRed}};
  std::vector<std::vector<LONG>> seen;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.secondsLeft);
    state.countdown = true;
    state.secondsLeft = c.secondsLeft;
    Show(SheetAt(0), state);
    const std::vector<LONG> bar = PelsIn(layout.bar);
    // It ends where the talk clock ended (to a glyph's side bearing).
    EXPECT_NEAR(rightmostInk(bar, c.colour), talkRight, 3) << "the countdown stands rightmost";
    if (c.colour != kWhite) {
      EXPECT_EQ(Count(bar, kYellow) + Count(bar, kRed), Count(bar, c.colour));
    }
    EXPECT_NE(bar, without);
    seen.push_back(bar);
  }
  EXPECT_NE(seen[0], seen[1]);
  // The talk clock moved left to make room; without a countdown the bar is as before.
  state.countdown = false;
  Show(SheetAt(0), state);
  EXPECT_EQ(PelsIn(layout.bar), without);
}

TEST_F(ConsolePictureTest, TypedDigitsShowInYellowBesideThePlace) {
  Load(kTalk);
  SizeConsoleSurface(surface_, 1920, 1080);
  ConsoleState state;
  const ConsoleLayout layout = Show(SheetAt(0), state);
  const std::vector<LONG> none = PelsIn(layout.bar);
  EXPECT_EQ(Count(none, kYellow), 0);
  state.typedDigits = "1";
  Show(SheetAt(0), state);
  const std::vector<LONG> one = PelsIn(layout.bar);
  state.typedDigits = "12";
  Show(SheetAt(0), state);
  const std::vector<LONG> twelve = PelsIn(layout.bar);
  EXPECT_GT(Count(one, kYellow), 0);
  EXPECT_GT(Count(twelve, kYellow), Count(one, kYellow)) << "the second digit";
  // Only the digits' part changed: the sheet and notes are as before.
  EXPECT_EQ(Count(twelve, kWhite), Count(none, kWhite));
}

}  // namespace
