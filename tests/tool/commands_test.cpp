// SPDX-License-Identifier: MIT
// The command line: help for each command, and exit status 2 on bad usage.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "support.h"
#include "tool/commands.h"
#include "version/version.h"

namespace {

// Runs the tool inside the test process through RunTool, with string streams in place of standard
// output and standard error, and compares exit status and printed text. Help and bad usage go
// through a table of cases, while the export tests work on paths in a scratch folder. Only the
// last test starts the built program through the shell, because an output that refuses writing
// needs a real process with a redirected descriptor.
struct UsageCase {
  std::vector<std::string> arguments;
  int status;
  std::string outStarts;  // what standard output starts with ("" for nothing)
  std::string errHas;     // what standard error holds ("" for nothing)
};

TEST(Commands, HelpAndBadUsage) {
  // clang-format off
  const std::vector<UsageCase> cases = {
      {{}, kExitUsage, "", "tavolux-tool: no command given"},
      {{"--help"}, kExitOk, "Usage: tavolux-tool COMMAND", ""},
      {{"help"}, kExitOk, "Usage: tavolux-tool COMMAND", ""},
      {{"frobnicate"}, kExitUsage, "", "tavolux-tool: unknown command frobnicate"},
      {{"check", "--help"}, kExitOk, "Usage: tavolux-tool check FILE...", ""},
      {{"check"}, kExitUsage, "", "check: no file given"},
      {{"check", "--strict", "a.tvx"}, kExitUsage, "", "check: unknown option --strict"},
      {{"dump", "-h"}, kExitOk, "Usage: tavolux-tool dump FILE", ""},
      {{"dump"}, kExitUsage, "", "dump: give exactly one file"},
      {{"dump", "a.tvx", "b.tvx"}, kExitUsage, "", "dump: give exactly one file"},
      {{"export", "--help"}, kExitOk, "Usage: tavolux-tool export FILE", ""},
      {{"export"}, kExitUsage, "", "export: no file given"},
      {{"export", "a.tvx", "b.tvx"}, kExitUsage, "", "export: give exactly one file"},
      {{"export", "a.tvx", "--scale"}, kExitUsage, "", "export: --scale needs a value"},
      {{"export", "a.tvx", "--scale", "0"}, kExitUsage, "", "--scale takes a whole number"},
      {{"export", "a.tvx", "--scale", "17"}, kExitUsage, "", "--scale takes a whole number"},
      {{"export", "a.tvx", "--scale", "2x"}, kExitUsage, "", "--scale takes a whole number"},
      {{"export", "a.tvx", "-o"}, kExitUsage, "", "export: -o needs a value"},
      {{"export", "a.tvx", "--png"}, kExitUsage, "", "export: unknown option --png"},
      // Every command scans alike: help after files, an unknown option of
      // each, the first of help and a problem wins, a value is taken whole.
      {{"check", "a.tvx", "-h"}, kExitOk, "Usage: tavolux-tool check FILE...", ""},
      {{"dump", "--json", "a.tvx"}, kExitUsage, "", "dump: unknown option --json"},
      {{"dump", "a.tvx", "--help"}, kExitOk, "Usage: tavolux-tool dump FILE", ""},
      {{"export", "a.tvx", "--help"}, kExitOk, "Usage: tavolux-tool export FILE", ""},
      {{"export", "a.tvx", "--png", "--help"}, kExitUsage, "", "export: unknown option --png"},
      {{"check", "--help", "--strict"}, kExitOk, "Usage: tavolux-tool check FILE...", ""},
      {{"export", "--notes"}, kExitUsage, "", "export: no file given"},
      {{"export", "--pdf", "--notes"}, kExitUsage, "", "export: no file given"},
      {{"check", "-"}, kExitFileErrors, "-:", ""},
      // "--" ends the options: what follows is a file, whatever it looks like.
      {{"check", "--", "-x.tvx"}, kExitFileErrors, "-x.tvx: error: ", ""},
      {{"check", "--", "--help"}, kExitFileErrors, "--help: error: ", ""},
      {{"dump", "--", "-x.tvx"}, kExitFileErrors, "{", ""},
      {{"export", "--", "-x.tvx"}, kExitFileErrors, "", "-x.tvx: error: "},
      {{"export", "--scale", "2", "--", "-o"}, kExitFileErrors, "", "-o: error: "},
      // Names reach the terminal with their controls written out, as
      // contents do: ESC, a newline, a right-to-left override, a stray byte.
      {{"check", "a\x1B[31mb\nc\u202E.tvx"}, kExitFileErrors,
       "a\\x1B[31mb\\x0Ac\\u202E.tvx: error: cannot open the file", ""},
      {{"check", "\xFF\x80.tvx"}, kExitFileErrors, "\\xFF\\x80.tvx: error: ", ""},
      {{"export", "\x1B]0;t\a.tvx"}, kExitFileErrors, "", "\\x1B]0;t\\x07.tvx: error: "},
      {{"check", "-\x1B[2J"}, kExitUsage, "", "check: unknown option -\\x1B[2J\n"},
  };
  // clang-format on
  for (const UsageCase& c : cases) {
    std::ostringstream out;
    std::ostringstream err;
    std::string shown;
    for (const std::string& a : c.arguments) shown += " " + a;
    EXPECT_EQ(RunTool(c.arguments, out, err), c.status) << shown;
    if (c.outStarts.empty())
      EXPECT_EQ(out.str(), "") << shown;
    else
      EXPECT_EQ(out.str().rfind(c.outStarts, 0), 0u) << shown << "\n" << out.str();
    if (c.errHas.empty())
      EXPECT_EQ(err.str(), "") << shown;
    else
      EXPECT_NE(err.str().find(c.errHas), std::string::npos) << shown << "\n" << err.str();
  }
}

// --version prints the one version number of the build, and only that.
TEST(Commands, VersionPrintsTheBuildsVersion) {
  std::ostringstream out;
  std::ostringstream err;
  EXPECT_EQ(RunTool(std::vector<std::string>{"--version"}, out, err), kExitOk);
  EXPECT_EQ(out.str(), std::string("tavolux-tool ") + kTavoluxVersion + "\n");
  EXPECT_EQ(err.str(), "");
  // A version of the form MAJOR.MINOR[.PATCH], as the package takes it.
  EXPECT_TRUE(std::regex_match(kTavoluxVersion, std::regex("[0-9]+\\.[0-9]+(\\.[0-9]+)?")))
      << kTavoluxVersion;
}

TEST(Commands, ExportOfAFileThatCannotBeOpenedExitsWithOne) {
  const std::filesystem::path folder = ScratchFolder();
  std::ostringstream out;
  std::ostringstream err;
  const std::string missing = (folder / "missing.tvx").string();
  EXPECT_EQ(RunTool(std::vector<std::string>{"export", missing, "-o", (folder / "out").string()},
                    out, err),
            kExitFileErrors);
  // Two lines are due: the load reports the missing file, then the export reports that it has
  // nothing to write. Both begin with the file name as it was given.
  EXPECT_EQ(err.str(), missing + ": error: Presentation file '" + missing + "' not found\n" +
                           missing + ": no sheets to export\n");
  // With no sheet to write, not even the output folder may be made.
  EXPECT_FALSE(std::filesystem::exists(folder / "out"));
}

TEST(Commands, ProgressLineOnlyForATerminal) {
  const std::filesystem::path folder = ScratchFolder();
  const std::string file =
      WriteScratchFile(folder, "two.tvx", "size 640,480\nsheet 1\nline a\nsheet 2\nline b\n")
          .string();
  const std::vector<std::string> arguments = {"export", file, "-o", (folder / "out").string()};
  std::ostringstream out;
  std::ostringstream quiet;
  ASSERT_EQ(RunTool(arguments, out, quiet, false), kExitOk);
  EXPECT_EQ(quiet.str(), "");
  std::ostringstream terminal;
  ASSERT_EQ(RunTool(arguments, out, terminal, true), kExitOk);
  EXPECT_EQ(terminal.str(), "\rexport: sheet 1 of 2\rexport: sheet 2 of 2\n");
}

// The binary itself: output that cannot be written is a failure, not a
// success with nothing to show.
TEST(Commands, OutputThatCannotBeWrittenIsNoSuccess) {
  const std::filesystem::path tool =
      std::filesystem::path(TAVOLUX_BINARY_DIR) / "tool/tavolux-tool";
  ASSERT_TRUE(std::filesystem::exists(tool));
  ASSERT_TRUE(std::filesystem::exists("/dev/full"));
  const std::filesystem::path folder = ScratchFolder();
  const std::string file =
      WriteScratchFile(folder, "good.tvx", "size 640,480\nsheet 1\nline a\n").string();
  for (const char* command : {"check", "dump"}) {
    const std::string run =
        "'" + tool.string() + "' " + command + " '" + file + "' >/dev/full 2>/dev/null";
    const int status = std::system(run.c_str());
    ASSERT_TRUE(WIFEXITED(status)) << command;
    EXPECT_EQ(WEXITSTATUS(status), kExitFileErrors) << command;
  }
  // Written to a file that takes it, the same run succeeds.
  const std::string run = "'" + tool.string() + "' check '" + file + "' >/dev/null";
  EXPECT_EQ(std::system(run.c_str()), 0);
}

}  // namespace
