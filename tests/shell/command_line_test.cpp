// SPDX-License-Identifier: MIT
// The command line as the program reads it, the texts and exit codes of
// --help, --version and mistakes, and where presenting puts the page.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "shell/command_line.h"
#include "shell/presenting.h"
#include "shell/tavolux.h"
#include "version/version.h"

namespace {

// One command line without the program's name, and the options it must give. The rows fill
// StartOptions by position: file, present, screen, watch, console, durationMinutes, end, inkFile.
// Fields a row leaves off keep their defaults, so inserting or reordering a field there shifts the
// meaning of every longer row.
struct ParseCase {
  std::vector<std::string> arguments;
  StartOptions expected;
};

// The rows hold command lines the parser takes, apart from the one with "-pc". They touch the
// limits from inside: 1 and 1440 minutes, 0:00 and 23:59. "0:00" also shows that an hour may have
// one digit. The values just outside, such as 0, 1441 and 24:00, are in the HelpVersionAndMistakes
// table. Screen 0 means that no screen was asked for, since "--screen 0" is refused there.
TEST(ParseCommandLine, OptionsAndFile) {
  const ParseCase cases[] = {
      {{}, {}},
      {{"talk.tvx"}, {"talk.tvx", false, 0, false}},
      {{"--present", "talk.tvx"}, {"talk.tvx", true, 0, false}},
      {{"-p"}, {std::nullopt, true, 0, false}},
      {{"talk.tvx", "-p", "--screen", "2"}, {"talk.tvx", true, 2, false}},
      {{"--screen=3", "--present"}, {std::nullopt, true, 3, false}},
      {{"-w", "talk.tvx"}, {"talk.tvx", false, 0, true}},
      {{"--watch", "--present", "a.tvx"}, {"a.tvx", true, 0, true}},
      {{"--", "-p"}, {"-p", false, 0, false}},
      {{"-"}, {"-", false, 0, false}},
      // The window system's options and their values are its own.
      {{"-platform", "offscreen", "a.tvx"}, {"a.tvx", false, 0, false}},
      {{"--platform", "xcb", "-display", ":1", "-reverse", "a.tvx"}, {"a.tvx", false, 0, false}},
      {{"-style=fusion", "a.tvx"}, {"a.tvx", false, 0, false}},
      {{"--present", "--console", "a.tvx"}, {"a.tvx", true, 0, false, true}},
      {{"-c", "-p", "--screen", "1"}, {std::nullopt, true, 1, false, true}},
      // The talk's end for the console's countdown.
      {{"-p", "-c", "--duration", "45", "a.tvx"}, {"a.tvx", true, 0, false, true, 45u}},
      {{"-p", "-c", "--duration=1"}, {std::nullopt, true, 0, false, true, 1u}},
      {{"-p", "-c", "--duration", "1440"}, {std::nullopt, true, 0, false, true, 1440u}},
      {{"-p", "-c", "--end", "14:30"}, {std::nullopt, true, 0, false, true, {}, TimeOfDay{14, 30}}},
      {{"--end=9:05", "-pc"}, {}},  // "-pc" is no option of ours: refused below
      {{"-p", "-c", "--end=0:00"}, {std::nullopt, true, 0, false, true, {}, TimeOfDay{0, 0}}},
      {{"-p", "-c", "--end", "23:59"}, {std::nullopt, true, 0, false, true, {}, TimeOfDay{23, 59}}},
      // The pen's ink file.
      {{"-p", "--ink", "talk.ink", "a.tvx"}, {"a.tvx", true, 0, false, false, {}, {}, "talk.ink"}},
      {{"--ink=x y.ink", "-p"}, {std::nullopt, true, 0, false, false, {}, {}, "x y.ink"}},
  };
  for (const ParseCase& c : cases) {
    // The arguments joined with spaces name the case in a failure, as the table rows carry no
    // names of their own.
    std::string joined;
    for (const std::string& a : c.arguments) joined += a + " ";
    SCOPED_TRACE(joined);
    const ParsedCommandLine parsed = ParseCommandLine(c.arguments);
    // The one row that must be refused is known by its second word; its expected options are a
    // dummy and are never compared. The size is tested first, so that rows with fewer than two
    // arguments are not indexed past their end.
    if (c.arguments.size() == 2 && c.arguments[1] == "-pc") {
      EXPECT_TRUE(std::holds_alternative<UsageError>(parsed));
      continue;
    }
    // get_if gives null when the parser answered with a UsageError. The ASSERT then leaves the
    // whole test before the pointer is used, so the rows after that one do not run.
    const auto* options = std::get_if<StartOptions>(&parsed);
    ASSERT_NE(options, nullptr);
    EXPECT_EQ(options->durationMinutes, c.expected.durationMinutes);
    // Both sides must agree on having an end time before either is read: the block below
    // dereferences both optionals while testing only one of them. With an EXPECT here, a row whose
    // expected end is missing would go on to read an empty optional.
    ASSERT_EQ(options->end.has_value(), c.expected.end.has_value());
    if (options->end) {
      EXPECT_EQ(options->end->hour, c.expected.end->hour);
      EXPECT_EQ(options->end->minute, c.expected.end->minute);
    }
    EXPECT_EQ(options->file, c.expected.file);
    EXPECT_EQ(options->inkFile, c.expected.inkFile);
    EXPECT_EQ(options->present, c.expected.present);
    EXPECT_EQ(options->screen, c.expected.screen);
    EXPECT_EQ(options->watch, c.expected.watch);
    EXPECT_EQ(options->console, c.expected.console);
  }
}

// What the window system gets: its own options with their values, in
// order, up to "--"; nothing of the program's and nothing after "--".
TEST(WindowSystemArguments, OnlyItsOwnOptionsBeforeTheEndOfOptions) {
  using Words = std::vector<std::string>;
  // Each pair is the full command line and the words that must be left for the window system. In
  // the fourth row "-w" goes, and "--screen" goes together with its value "2", while "-display"
  // keeps its ":1" and "-style=fusion" stays one word.
  const std::pair<Words, Words> cases[] = {
      {{}, {}},
      {{"-p", "talk.tvx"}, {}},
      {{"-platform", "offscreen", "a.tvx"}, {"-platform", "offscreen"}},
      {{"-w", "-display", ":1", "-reverse", "--screen", "2", "-style=fusion"},
       {"-display", ":1", "-reverse", "-style=fusion"}},
      {{"--", "-stylesheet=/dev/zero"}, {}},
      {{"--", "-reverse"}, {}},
      {{"-reverse", "--", "-reverse"}, {"-reverse"}},
      // A value that looks like the end of options is still the value.
      {{"-display", "--", "-reverse"}, {"-display", "--", "-reverse"}},
      // An option whose value is missing takes what there is.
      {{"a.tvx", "-platform"}, {"-platform"}},
  };
  for (const auto& [arguments, expected] : cases) {
    std::string joined;
    for (const std::string& a : arguments) joined += a + " ";
    SCOPED_TRACE(joined);
    // Comparing the vectors whole checks the number and order of the words too, so an extra or
    // swapped word fails as well.
    EXPECT_EQ(WindowSystemArguments(arguments), expected);
  }
}

// One run of the program from its arguments to its exit code and both output streams. The rows use
// 0 for help and version and 2 for every refused command line. Help is compared only by its start,
// so its text can grow without touching the table.
struct OutputCase {
  std::vector<std::string> arguments;
  int exitCode;
  std::string out;  // the start of standard output
  std::string err;  // the whole of standard error
};

// Runs TavoluxMain as a shell would, with "tavolux" put in front as argv[0], and hands back the
// exit code. out and err are overwritten, not added to, so a caller may use the same strings
// again. The arguments come by value because the name is inserted into them and the program gets
// writable pointers to their characters.
int RunMain(std::vector<std::string> arguments, std::string& out, std::string& err) {
  arguments.insert(arguments.begin(), "tavolux");
  // These pointers lead into the strings themselves, so they are taken only after the insert
  // above, which may move the strings. The vector must not change again until the call has
  // returned.
  std::vector<char*> argv;
  for (std::string& a : arguments) argv.push_back(a.data());
  // argv ends with a null pointer, as for a real main, but argc does not count it: {"--help"}
  // gives argc 2 and three entries in argv.
  argv.push_back(nullptr);
  std::ostringstream outStream;
  std::ostringstream errStream;
  const int code =
      TavoluxMain(static_cast<int>(arguments.size()), argv.data(), outStream, errStream);
  out = outStream.str();
  err = errStream.str();
  return code;
}

// Nearly all mistakes here are in the command line itself. The last row is different: "-p --screen
// 2" parses well, as the table of ParseCommandLine shows, and can be refused only once the number
// of screens is known. The second row shows that --help wins over presenting and a file.
TEST(TavoluxMain, HelpVersionAndMistakes) {
  const std::string tryHelp = "\nTry 'tavolux --help'\n";
  // clang-format off
  const OutputCase cases[] = {
      {{"--help"}, 0, "Usage: tavolux [OPTION]... [FILE]\n", ""},
      {{"-p", "--help", "x.tvx"}, 0, "Usage: tavolux [OPTION]... [FILE]\n", ""},
      {{"--version"}, 0, std::string("tavolux (Tavolux!) ") + kTavoluxVersion + "\n", ""},
      {{"--bogus"}, 2, "", "tavolux: unknown option '--bogus'" + tryHelp},
      {{"-x", "a.tvx"}, 2, "", "tavolux: unknown option '-x'" + tryHelp},
      {{"a.tvx", "b.tvx"}, 2, "", "tavolux: one file at most: 'a.tvx' and 'b.tvx'" + tryHelp},
      {{"-p", "--screen"}, 2, "", "tavolux: option '--screen' needs a screen number" + tryHelp},
      {{"-p", "--screen", "0"}, 2, "",
       "tavolux: '0' is no screen number (1 is the first screen)" + tryHelp},
      {{"-p", "--screen=2x"}, 2, "",
       "tavolux: '2x' is no screen number (1 is the first screen)" + tryHelp},
      {{"--screen", "1", "a.tvx"}, 2, "",
       "tavolux: option '--screen' is for presenting: add '--present'" + tryHelp},
      {{"--console", "a.tvx"}, 2, "",
       "tavolux: option '--console' is for presenting: add '--present'" + tryHelp},
      {{"-c"}, 2, "", "tavolux: option '--console' is for presenting: add '--present'" + tryHelp},
      {{"--ink", "t.ink", "a.tvx"}, 2, "", "tavolux: option '--ink' is for presenting: add '--present'" + tryHelp},
      {{"-p", "--ink"}, 2, "", "tavolux: option '--ink' needs the ink file's name" + tryHelp},
      {{"-p", "--ink="}, 2, "", "tavolux: option '--ink' needs the ink file's name" + tryHelp},
      {{"-p", "-c", "--duration"}, 2, "",
       "tavolux: option '--duration' needs the talk's length in minutes" + tryHelp},
      {{"-p", "-c", "--duration", "0"}, 2, "",
       "tavolux: '0' is no length in minutes (1 to 1440)" + tryHelp},
      {{"-p", "-c", "--duration=1441"}, 2, "",
       "tavolux: '1441' is no length in minutes (1 to 1440)" + tryHelp},
      {{"-p", "-c", "--duration", "-5"}, 2, "",
       "tavolux: '-5' is no length in minutes (1 to 1440)" + tryHelp},
      {{"-p", "-c", "--duration", "45m"}, 2, "",
       "tavolux: '45m' is no length in minutes (1 to 1440)" + tryHelp},
      {{"-p", "-c", "--end"}, 2, "",
       "tavolux: option '--end' needs the time the talk ends, as HH:MM" + tryHelp},
      {{"-p", "-c", "--end", "24:00"}, 2, "",
       "tavolux: '24:00' is no time of day (HH:MM, 00:00 to 23:59)" + tryHelp},
      {{"-p", "-c", "--end", "14:60"}, 2, "",
       "tavolux: '14:60' is no time of day (HH:MM, 00:00 to 23:59)" + tryHelp},
      {{"-p", "-c", "--end=1430"}, 2, "",
       "tavolux: '1430' is no time of day (HH:MM, 00:00 to 23:59)" + tryHelp},
      {{"-p", "-c", "--end", "14:5"}, 2, "",
       "tavolux: '14:5' is no time of day (HH:MM, 00:00 to 23:59)" + tryHelp},
      {{"-p", "-c", "--end", "+1:30"}, 2, "",
       "tavolux: '+1:30' is no time of day (HH:MM, 00:00 to 23:59)" + tryHelp},
      {{"-p", "-c", "--duration", "30", "--end", "15:00"}, 2, "",
       "tavolux: options '--duration' and '--end' both give the end: give one" + tryHelp},
      {{"-p", "--duration", "30"}, 2, "",
       "tavolux: option '--duration' is for the console's countdown: add '--present --console'" +
           tryHelp},
      {{"--end", "15:00"}, 2, "",
       "tavolux: option '--end' is for the console's countdown: add '--present --console'" +
           tryHelp},
      // Only the offscreen platform's one screen exists.
      {{"-p", "--screen", "2"}, 2, "",
       "tavolux: there is no screen 2; this display has 1" + tryHelp},
  };
  // clang-format on
  for (const OutputCase& c : cases) {
    // front() needs at least one argument, which each row has; a row for the empty command line
    // would need another name here.
    SCOPED_TRACE(c.arguments.front());
    std::string out;
    std::string err;
    EXPECT_EQ(RunMain(c.arguments, out, err), c.exitCode);
    // substr stops at the end of a shorter text, so output that is cut short fails the comparison
    // and does not throw.
    EXPECT_EQ(out.substr(0, c.out.size()), c.out);
    // With an empty expected start the comparison above holds for any output. This one makes sure
    // that a mistake writes nothing to standard output.
    if (c.out.empty()) {
      EXPECT_EQ(out, "");
    }
    EXPECT_EQ(err, c.err);
  }
}

// First every listed piece must occur somewhere in the help, then no line may be longer than 79
// bytes. The two spaces after a key such as "T  " match the gap before its description, so that a
// letter inside a word is less likely to pass for it. The line loop measures from one newline to
// the next, so text after the last newline is not measured.
TEST(TavoluxMain, HelpNamesEveryOptionEveryKeyAndTheScreens) {
  std::string out;
  std::string err;
  ASSERT_EQ(RunMain({"--help"}, out, err), 0);
  // clang-format off
  for (const char* word :
       {"-p, --present", "--screen N", "-c, --console", "-w, --watch", "--help", "--version",
        "--duration MINUTES", "--end HH:MM", "--ink FILE",
        "-platform", "T  ",
        "Right, Down, Page Down, Space, N", "Left, Up, Page Up, P", "Home  ", "End  ",
        "0 to 9  ", "Return, Enter  ", "Backspace  ", "Tab  ", "?, F1  ", "B, . (period)", "R  ",
        "W, , (comma)", "Z  ", "L  ", "H  ", "M  ", "D  ", "E  ", "Delete  ",
        "O  ", "Escape  ", "Q  ", "A  ", "In the overview (Tab):\n  Right  ", "Tab, Escape  ",
        "Screens:\n  1  "})
    EXPECT_NE(out.find(word), std::string::npos) << word;
  // clang-format on
  for (std::size_t start = 0, end; (end = out.find('\n', start)) != std::string::npos;
       start = end + 1)
    EXPECT_LE(end - start, 79u) << out.substr(start, end - start);
}

// The screens --help lists, on screens the offscreen platform is told of:
// each with its name, its size and top-left corner in the window system's
// pixels, y counted from the top, as xrandr writes them.
struct ScreenListCase {
  // One or more JSON objects with commas between them; the test puts the brackets of the array
  // around them.
  const char* screens;      // the offscreen platform's "screens" in JSON
  const char* scaleFactor;  // QT_SCALE_FACTOR, or null
  const char* listed;       // what follows "Screens:\n"
};

// Adds nothing to the fixture; it gives the parameterised test its name and its parameter type.
class HelpScreenList : public ::testing::TestWithParam<ScreenListCase> {};

// Describes the screens in a configuration file, starts the program on the offscreen platform with
// that file, and compares the end of the help text with the expected list.
TEST_P(HelpScreenList, NamesSizesAndTopLeftCorners) {
  const ScreenListCase& c = GetParam();
  // The process id keeps test processes that run at the same time from writing each other's file.
  // Cases within one process share the name, which works because each removes its file before the
  // next one starts.
  const std::string config = std::string(TAVOLUX_BINARY_DIR) + "/help-screens-" +
                             std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
                             "-" + std::to_string(getpid()) + ".json";
  {
    // The braces end the stream's life here, which flushes and closes the file before the program
    // reads it.
    std::ofstream file(config);
    file << "{\"screens\": [" << c.screens << "]}";
  }
  // Qt reads this variable when the application starts, so it has to be set before RunMain.
  if (c.scaleFactor != nullptr) setenv("QT_SCALE_FACTOR", c.scaleFactor, 1);
  std::string out;
  std::string err;
  const int code = RunMain({"-platform", "offscreen:configfile=" + config, "--help"}, out, err);
  // The environment belongs to the whole process, so the scale would carry over into later tests.
  // Both the variable and the file are cleared before the first ASSERT, which could otherwise
  // return and leave them behind.
  unsetenv("QT_SCALE_FACTOR");
  std::remove(config.c_str());
  ASSERT_EQ(code, 0) << err;
  // The newline in front makes sure the heading starts a line. The searched text is 10 characters
  // long, so list + 10 is the first character of the list. Everything from there on is compared,
  // so the list must also be the last thing in the help.
  const std::size_t list = out.find("\nScreens:\n");
  ASSERT_NE(list, std::string::npos) << out;
  EXPECT_EQ(out.substr(list + 10), c.listed);
}

// Qt's offscreen platform lists its screens last first.
INSTANTIATE_TEST_SUITE_P(
    Screens, HelpScreenList,
    ::testing::Values(
        // A laptop's panel and a shorter projector to its right: both tops at 0.
        ScreenListCase{R"({"name": "eDP-1", "x": 0, "y": 0, "width": 1920, "height": 1080},
                        {"name": "HDMI-1", "x": 1920, "y": 0, "width": 1280, "height": 1024})",
                       nullptr,
                       "  1  HDMI-1  1280x1024+1920+0 (the first)\n"
                       "  2  eDP-1  1920x1080+0+0\n"},
        // One above the other: the lower one's top is the upper one's height.
        ScreenListCase{R"({"name": "DP-2", "x": 0, "y": 1024, "width": 1920, "height": 1080},
                        {"name": "DP-1", "x": 0, "y": 0, "width": 1280, "height": 1024})",
                       nullptr,
                       "  1  DP-1  1280x1024+0+0 (the first)\n"
                       "  2  DP-2  1920x1080+0+1024\n"},
        // Scaled: sizes and corners stay the window system's own.
        ScreenListCase{R"({"name": "eDP-1", "x": 0, "y": 0, "width": 3840, "height": 2160},
                        {"name": "HDMI-1", "x": 3840, "y": 0, "width": 1920, "height": 1080})",
                       "2",
                       "  1  HDMI-1  1920x1080+3840+0, scale 2 (the first)\n"
                       "  2  eDP-1  3840x2160+0+0, scale 2\n"},
        // A screen without a name says so.
        ScreenListCase{R"({"x": 0, "y": 0, "width": 1366, "height": 768})", nullptr,
                       "  1  (no name)  1366x768+0+0 (the first)\n"}));

// Page and screen sizes in pels, and the placement as scale, x and y in that order.
struct PlacementCase {
  SIZEL page;
  SIZEL screen;
  PagePlacement expected;
};

// The scale is the smaller of the two whole quotients, and half of what is left over goes on each
// side. For 640x480 on 1920x1080 the quotients are 3 and 2, so the page is 1280x960 with margins
// (1920-1280)/2 = 320 and (1080-960)/2 = 60. Odd leftovers round down: 1279-640 = 639 gives 319.
// At scale 1 on 320x200 the margin is negative, (320-640)/2 = -160.
TEST(PlacePage, LargestWholeScaleCentred) {
  const PlacementCase cases[] = {
      {{640, 480}, {1920, 1080}, {2, 320, 60}},
      {{640, 480}, {1366, 768}, {1, 363, 144}},
      {{640, 480}, {3840, 2160}, {4, 640, 120}},
      {{600, 400}, {1920, 1080}, {2, 360, 140}},
      {{640, 480}, {640, 480}, {1, 0, 0}},
      {{640, 480}, {1279, 959}, {1, 319, 239}},
      {{640, 480}, {1280, 960}, {2, 0, 0}},
      // Scale 1 at least: a screen smaller than the page shows its middle.
      {{640, 480}, {320, 200}, {1, -160, -140}},
      {{1, 1}, {1920, 1080}, {1080, 420, 0}},
  };
  for (const PlacementCase& c : cases) {
    SCOPED_TRACE(std::to_string(c.page.cx) + "x" + std::to_string(c.page.cy) + " on " +
                 std::to_string(c.screen.cx) + "x" + std::to_string(c.screen.cy));
    const PagePlacement got = PlacePage(c.page, c.screen);
    EXPECT_EQ(got.scale, c.expected.scale);
    EXPECT_EQ(got.x, c.expected.x);
    EXPECT_EQ(got.y, c.expected.y);
  }
}

// The canvas is 640x480. Each side is clipped by itself, so 800x100 gives 640x100. If either side
// is zero or negative the size counts as missing and the whole canvas is shown: 0x300 gives
// 640x480, not 640x300. Without a sheet the page size is ignored, even a valid 600x400.
TEST(ShownPageSize, PageClippedToTheCanvasOrTheWholeCanvas) {
  struct Case {
    LONG width, height;
    bool sheetShown;
    SIZEL expected;
  };
  const Case cases[] = {
      {600, 400, true, {600, 400}}, {600, 400, false, {640, 480}}, {0, 0, true, {640, 480}},
      {800, 600, true, {640, 480}}, {800, 100, true, {640, 100}},  {0, 300, true, {640, 480}},
      {-5, 300, true, {640, 480}},
  };
  for (const Case& c : cases) {
    const SIZEL got = ShownPageSize(c.width, c.height, c.sheetShown);
    EXPECT_EQ(got.cx, c.expected.cx) << c.width << "x" << c.height;
    EXPECT_EQ(got.cy, c.expected.cy) << c.width << "x" << c.height;
  }
}

}  // namespace
