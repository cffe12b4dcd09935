// The console's picture on the graphics half alone: its layout, its texts,
// and its pels against the canvas the renderer draws.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "console/console.h"
#include "fonts/fonts.h"
#include "platform/codepage.h"
#include "presentation/model.h"
#include "presentation/reader.h"
#include "canvas/canvas.h"
#include "render/renderer.h"
#include "tests/support/message_recorder.h"
#include "tests/support/records.h"

namespace {

struct LayoutCase {
  LONG width;
  LONG height;
  SIZEL page;
  std::int32_t textScale;
  std::int32_t scale;
  RECTL current;
  RECTL next;
};

TEST(ConsoleLayout, CurrentSheetAtTheLargestWholeScaleOfItsHalfNextAtHalfThat) {
  const LayoutCase cases[] = {
      // The left half less margins is 928 wide: a 640 page fits once.
      {1920, 1080, {640, 480}, 1, 1, {16, 536, 656, 1016}, {976, 744, 1296, 984}},
      {1920, 1080, {600, 400}, 1, 1, {16, 616, 616, 1016}, {976, 784, 1276, 984}},
      // Twice the pels each way: text twice as big, the sheet at 2.
      {3840, 2160, {640, 480}, 2, 2, {32, 1072, 1312, 2032}, {1952, 1488, 2592, 1968}},
      // A small window: still scale 1, however little room there is.
      {800, 600, {640, 480}, 1, 1, {16, 56, 656, 536}, {416, 264, 736, 504}},
      // A small page is scaled up as far as the height allows.
      {1920, 1080, {160, 120}, 1, 5, {16, 416, 816, 1016}, {976, 684, 1376, 984}},
  };
  for (const LayoutCase& c : cases) {
    SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height) + " page " +
                 std::to_string(c.page.cx) + "x" + std::to_string(c.page.cy));
    const ConsoleLayout layout = LayOutConsole(c.width, c.height, c.page);
    EXPECT_EQ(layout.textScale, c.textScale);
    EXPECT_EQ(layout.scale, c.scale);
    const auto expectRect = [](const RECTL& got, const RECTL& want) {
      EXPECT_EQ(got.xLeft, want.xLeft);
      EXPECT_EQ(got.yBottom, want.yBottom);
      EXPECT_EQ(got.xRight, want.xRight);
      EXPECT_EQ(got.yTop, want.yTop);
    };
    expectRect(layout.current, c.current);
    expectRect(layout.next, c.next);
    // The notes run across the width below both sheets, the bar above.
    EXPECT_LT(layout.notes.yTop, std::min(layout.current.yBottom, layout.next.yBottom));
    EXPECT_EQ(layout.notes.xRight - layout.notes.xLeft, c.width - 2 * 16 * c.textScale);
    EXPECT_GE(layout.bar.yBottom, layout.current.yTop);
    EXPECT_EQ(layout.bar.yTop, c.height);
  }
}

TEST(ConsoleTexts, ClocksInHoursMinutesAndSeconds) {
  EXPECT_EQ(TimeOfDayText(DATETIME{9, 5, 3, 0, 1, 1, 2026, 0, 0}), "09:05:03");
  EXPECT_EQ(TimeOfDayText(DATETIME{23, 59, 59, 99, 31, 12, 2026, 0, 0}), "23:59:59");
  const std::pair<std::uint32_t, const char*> elapsed[] = {
      {0, "0:00:00"}, {59, "0:00:59"}, {465, "0:07:45"}, {3600, "1:00:00"},
      {25 * 3600 + 61, "25:01:01"}, {0xFFFFFFFF, "1193046:28:15"},
  };
  for (const auto& [seconds, text] : elapsed) EXPECT_EQ(ElapsedText(seconds), text) << seconds;
}

class ConsolePictureTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    static const bool made = [] {
      CreateCanvas();
      return true;
    }();
    (void)made;
  }

  void SetUp() override {
    ReleasePresentationsForTesting();
    PageBackground.loaded = 0;
  }
  void TearDown() override { ReleasePresentationsForTesting(); }

  // Reads bytes as a presentation file.
  void Load(const std::string& bytes) {
    const auto path = std::filesystem::temp_directory_path() /
                      ("tavolux-console-" + std::to_string(::getpid()) + ".tvx");
    std::ofstream(path, std::ios::binary) << bytes;
    MessageRecorder recorder;
    ASSERT_EQ(LoadPresentation(path.c_str()), 1);
    EXPECT_TRUE(recorder.messages().empty());
    std::filesystem::remove(path);
  }

  const Sheet* SheetAt(int place) const {
    const Sheet* sheet = presentation.sheets;
    for (int i = 0; i < place && sheet != nullptr; ++i) sheet = sheet->next;
    return sheet;
  }

  // Draws sheet into the canvas, as showing it does, and the console for it.
  ConsoleLayout Show(const Sheet* sheet, ConsoleState state = {}) {
    RenderSheet(SheetCanvas.ps, sheet);
    state.current = sheet;
    state.page = kPage;
    DrawConsole(surface_, state);
    return LayOutConsole(surface_.width, surface_.height, kPage);
  }

  LONG ConsolePel(LONG x, LONG y) const {
    const POINTL at{x, y};
    return GpiQueryPel(surface_.ps, &at);
  }

  // Colour indices of the console's pels inside rect.
  std::vector<LONG> PelsIn(const RECTL& rect) const {
    std::vector<LONG> pels;
    for (LONG y = rect.yBottom; y < rect.yTop; ++y)
      for (LONG x = rect.xLeft; x < rect.xRight; ++x) pels.push_back(ConsolePel(x, y));
    return pels;
  }

  static int Count(const std::vector<LONG>& pels, LONG index) {
    return static_cast<int>(std::count(pels.begin(), pels.end(), index));
  }

  // Expects rect of the console to show the page of the canvas, each
  // console pel the canvas pel it falls on.
  void ExpectCanvasShownIn(const RECTL& rect) const {
    const LONG width = rect.xRight - rect.xLeft;
    const LONG height = rect.yTop - rect.yBottom;
    int wrong = 0;
    for (LONG y = 0; y < height; ++y)
      for (LONG x = 0; x < width; ++x) {
        const POINTL source{x * kPage.cx / width, y * kPage.cy / height};
        if (ConsolePel(rect.xLeft + x, rect.yBottom + y) != GpiQueryPel(SheetCanvas.ps, &source))
          ++wrong;
      }
    EXPECT_EQ(wrong, 0) << "pels of " << width << "x" << height << " differ from the canvas";
  }

  static constexpr SIZEL kPage{600, 400};
  ConsoleSurface surface_;
};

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
}

TEST_F(ConsolePictureTest, WrappedLinesFitTheWidthAndKeepEveryWord) {
  const FontEntry* font = ObtainFont(SheetCanvas.ps, "Helv", 24, 0);
  ASSERT_EQ(SelectFont(SheetCanvas.ps, font), 1);
  const auto width = [](std::string_view text) {
    POINTL box[TXTBOX_COUNT] = {};
    GpiQueryTextBox(SheetCanvas.ps, static_cast<LONG>(text.size()), text.data(), TXTBOX_COUNT,
                    box);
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
  const std::vector<std::string> pieces =
      WrapText(SheetCanvas.ps, "pollination", width("poll"));
  ASSERT_GT(pieces.size(), 1u);
  std::string word;
  for (const std::string& piece : pieces) {
    EXPECT_LE(width(piece), width("poll"));
    word += piece;
  }
  EXPECT_EQ(word, "pollination");
  EXPECT_TRUE(WrapText(SheetCanvas.ps, "   ", 100).empty());
}

TEST_F(ConsolePictureTest, ShowsTheCurrentSheetAtItsScaleAndTheNextAtHalfOfIt) {
  Load(kTalk);
  SizeConsoleSurface(surface_, 1920, 1080);
  const ConsoleLayout layout = Show(SheetAt(0));
  ASSERT_EQ(layout.scale, 1);
  ExpectCanvasShownIn(layout.current);
  // The next sheet, drawn by the renderer, at half the size.
  RenderSheet(SheetCanvas.ps, SheetAt(1));
  ExpectCanvasShownIn(layout.next);
  EXPECT_GT(Count(PelsIn(layout.next), CLR_RED % 16), 0) << "sheet 8's red line is missing";
}

TEST_F(ConsolePictureTest, BigConsoleScalesBothSheets) {
  Load(kTalk);
  SizeConsoleSurface(surface_, 3840, 2160);
  const ConsoleLayout layout = Show(SheetAt(1));
  ASSERT_EQ(layout.scale, 3);  // the next sheet at one and a half
  ExpectCanvasShownIn(layout.current);
  RenderSheet(SheetCanvas.ps, SheetAt(2));
  ExpectCanvasShownIn(layout.next);
}

TEST_F(ConsolePictureTest, LastSheetShowsEndAndASheetWithoutNotesShowsNone) {
  Load(kTalk);
  SizeConsoleSurface(surface_, 1920, 1080);
  const ConsoleLayout layout = Show(SheetAt(2));
  const std::vector<LONG> next = PelsIn(layout.next);
  const int black = Count(next, 7);
  const int gray = Count(next, CLR_DARKGRAY);
  EXPECT_GT(gray, 0) << "no \"end\"";
  EXPECT_EQ(black + gray, static_cast<int>(next.size())) << "something else than \"end\"";
  const std::vector<LONG> notes = PelsIn(layout.notes);
  EXPECT_EQ(Count(notes, 7), static_cast<int>(notes.size())) << "notes of a sheet without any";
}

TEST_F(ConsolePictureTest, NotesAreWrappedInWhiteInTheNotesArea) {
  Load(kTalk);
  SizeConsoleSurface(surface_, 1344, 800);
  const ConsoleLayout layout = Show(SheetAt(0));
  const std::vector<LONG> notes = PelsIn(layout.notes);
  EXPECT_GT(Count(notes, 0), 0);  // white: index 0 of the canvas's colours
  EXPECT_EQ(Count(notes, 0) + Count(notes, 7), static_cast<int>(notes.size()));
  // The first note is longer than the width: its words go on more rows than
  // one line of 24 points takes.
  LONG lowest = layout.notes.yTop;
  for (LONG y = layout.notes.yBottom; y < layout.notes.yTop; ++y)
    for (LONG x = layout.notes.xLeft; x < layout.notes.xRight; ++x)
      if (ConsolePel(x, y) == 0) lowest = std::min(lowest, y);
  EXPECT_LT(lowest, layout.notes.yTop - 3 * 33) << "three rows of notes expected";
  // Nothing is drawn to the right of the notes area.
  const std::vector<LONG> margin =
      PelsIn(RECTL{layout.notes.xRight, layout.notes.yBottom, 1344, layout.notes.yTop});
  EXPECT_EQ(Count(margin, 7), static_cast<int>(margin.size()));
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
  EXPECT_GT(Count(notStarted, 0), 0);
  EXPECT_GT(Count(notStarted, CLR_DARKGRAY), 0);
  EXPECT_EQ(Count(notStarted, CLR_YELLOW), 0);

  state.started = state.running = true;
  state.elapsedSeconds = 65;
  const std::vector<LONG> running = barOf(SheetAt(0), state);
  EXPECT_EQ(Count(running, CLR_DARKGRAY), 0);
  EXPECT_EQ(Count(running, CLR_YELLOW), 0);
  EXPECT_NE(running, notStarted);

  state.running = false;
  EXPECT_GT(Count(barOf(SheetAt(0), state), CLR_YELLOW), 0) << "a paused clock is yellow";

  state.running = true;
  EXPECT_NE(barOf(SheetAt(1), state), running) << "the place text did not change";
  state.now.seconds = 1;
  EXPECT_NE(barOf(SheetAt(0), state), running) << "the time of day did not change";
}

}  // namespace
