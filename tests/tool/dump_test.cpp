// SPDX-License-Identifier: MIT
// The dump command: the loaded presentation as JSON.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "pdf_tools.h"
#include "support.h"
#include "tool/commands.h"
#include "tool/dump.h"
#include "tool/json.h"
#include "tool/recorded_load.h"

namespace {

// Checks the JSON text that the dump command gives for small presentations written to a scratch
// folder. Most tests load a file and turn it into JSON in one step through DumpOf, then compare
// the whole text or search it for pieces with their exact indentation, so a change of layout in
// the JSON writer fails them too. One table exercises JsonString alone, and the last test goes
// through RunTool to tie the exit status to the outcome of the load.
std::string DumpOf(const std::filesystem::path& file) {
  return DumpPresentationJson(LoadForTool(file.string()));
}

// The comparison is byte for byte, so a change to the garden plan or to the JSON layout needs the
// committed file changed with it.
TEST(Dump, GardenPlanMatchesTheCommittedJson) {
  const std::filesystem::path folder = ScratchFolder();
  const std::filesystem::path file = WriteScratchFile(folder, "garden.tvx", kGardenPlan);
  const std::string expected =
      ReadWholeFile(std::filesystem::path(TAVOLUX_SOURCE_DIR) / "tests/tool/data/garden_plan.json");
  // An empty expectation stops the test here, so it can neither match an empty dump nor pass for a
  // fault of the dump.
  ASSERT_FALSE(expected.empty());
  EXPECT_EQ(DumpOf(file), expected);
}

// The load stops at "color red" while sheet 3 is being read, so sheets 1 and 2 are shown and sheet
// 3 is left out, although its number and next were read. The two sheets name each other through
// nextNumber, yet forward and back stay null because a load that fails does not get as far as
// linking them. The error text stands both among the messages and as the error.
TEST(Dump, FaultyFileShowsTheSheetsStoredSoFarUnlinkedAndTheError) {
  const std::filesystem::path folder = ScratchFolder();
  const std::filesystem::path file = WriteScratchFile(
      folder, "faulty.tvx",
      "title Half\nsize 320,200\nsheet 1\nnext 2\nsheet 2\nnext 1\nmode b\nsheet 3\nnext 1\ncolor red\n");
  EXPECT_EQ(DumpOf(file),
            "{\n"
            "  \"title\": \"Half\",\n"
            "  \"encoding\": \"IBM850\",\n"
            "  \"width\": 320,\n"
            "  \"height\": 200,\n"
            "  \"pageBitmap\": {\"loaded\": false},\n"
            "  \"sheets\": [\n"
            "    {\n"
            "      \"index\": 0,\n"
            "      \"number\": 1,\n"
            "      \"nextNumber\": 2,\n"
            "      \"mode\": null,\n"
            "      \"forward\": null,\n"
            "      \"back\": null,\n"
            "      \"lines\": [],\n"
            "      \"notes\": []\n"
            "    },\n"
            "    {\n"
            "      \"index\": 1,\n"
            "      \"number\": 2,\n"
            "      \"nextNumber\": 1,\n"
            "      \"mode\": \"B\",\n"
            "      \"forward\": null,\n"
            "      \"back\": null,\n"
            "      \"lines\": [],\n"
            "      \"notes\": []\n"
            "    }\n"
            "  ],\n"
            "  \"messages\": [\"Fout in presentatie bestand. (color)\"],\n"
            "  \"error\": \"Fout in presentatie bestand. (color)\"\n"
            "}\n");
}

// The second page entry fails after the first has loaded: the 5 by 3 bitmap stays, the failure is
// kept as a message, and error is null because the load itself went through.
TEST(Dump, PageBitmapSizeAndMessagesOfBitmapsThatFail) {
  const std::filesystem::path folder = ScratchFolder();
  WriteScratchFile(folder, "page.bmp", FourBitBitmapFile(5, 3, 1, {0xFFFFFF, 0x0000FF}));
  const std::filesystem::path file = WriteScratchFile(
      folder, "page.tvx", "size 640,480\npage page.bmp\npage missing.bmp\nsheet 1\n");
  // The page entries are bare names, so the folder must be the current directory while DumpOf
  // loads the file.
  const CurrentDirectory inFolder(folder);
  const std::string dump = DumpOf(file);
  EXPECT_NE(dump.find("  \"pageBitmap\": {\"loaded\": true, \"width\": 5, \"height\": 3},\n"),
            std::string::npos)
      << dump;
  EXPECT_NE(dump.find("  \"messages\": [\"Cannot access bitmap file 'missing.bmp'\"],\n"
                      "  \"error\": null\n"),
            std::string::npos)
      << dump;
}

TEST(Dump, TextOfCodePage850BecomesEscapedUtf8) {
  const std::filesystem::path folder = ScratchFolder();
  // 0x82 is e acute and 0x9B o slash in code page 850.
  const std::filesystem::path file = WriteScratchFile(
      folder, "text.tvx",
      "title Caf\x82 \"Dansk\" \\ \x9B\nsize 640,480\nsheet 1\nline tab\there\x01\x1A end\n");
  const std::string dump = DumpOf(file);
  EXPECT_NE(dump.find("  \"title\": \"Caf\xC3\xA9 \\\"Dansk\\\" \\\\ \xC3\xB8\",\n"),
            std::string::npos)
      << dump;
  EXPECT_NE(dump.find("\"text\": \"tab\\there\\u0001\\u001a end\""), std::string::npos) << dump;
}

// UTF-8 files dump their texts as written, with their encoding; bad bytes
// of a file with the byte-order mark become U+FFFD, so the dump is always
// valid UTF-8.
TEST(Dump, TextsAreValidUtf8WithTheirEncoding) {
  struct Case {
    const char* name;
    std::string bytes;
    std::string encoding;
    std::string title;
    std::string text;
  };
  // The byte 0x82 shows what the byte-order mark changes. With the mark the file is UTF-8 and 0x82
  // becomes U+FFFD, while the well-formed e acute after it is kept; without the mark the file is
  // taken as code page 850 and the same byte is e acute. The first case has no mark either, but
  // its bytes are well-formed UTF-8 and are read as such.
  const Case cases[] = {
      {"Utf8",
       "title Caf\xC3\xA9 \xE2\x80\x94 \xE2\x80\x9Cq\xE2\x80\x9D\nsheet 1\nline \xE2\x82\xAC 5\n",
       "UTF-8", "Caf\xC3\xA9 \xE2\x80\x94 \xE2\x80\x9Cq\xE2\x80\x9D", "\xE2\x82\xAC 5"},
      {"ByteOrderMark", "\xEF\xBB\xBFtitle T\nsheet 1\nline Caf\x82 \xC3\xA9\n", "UTF-8", "T",
       "Caf\xEF\xBF\xBD \xC3\xA9"},
      {"Cp850", "title Caf\x82\nsheet 1\nline \xC9\xCD\xBB\n", "IBM850", "Caf\xC3\xA9",
       "\xE2\x95\x94\xE2\x95\x90\xE2\x95\x97"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::filesystem::path folder = ScratchFolder();
    const std::string dump = DumpOf(WriteScratchFile(folder, "text.tvx", c.bytes));
    // Title and encoding are sought as one piece, which also holds them to neighbouring lines in
    // this order.
    EXPECT_NE(
        dump.find("  \"title\": \"" + c.title + "\",\n  \"encoding\": \"" + c.encoding + "\",\n"),
        std::string::npos)
        << dump;
    EXPECT_NE(dump.find("\"text\": \"" + c.text + "\""), std::string::npos) << dump;
  }
}

// A note before the first sheet goes to sheet 1, ahead of that sheet's own note. The note between
// "sheet 0" and "sheet 3" must come out as the sole note of a sheet without lines.
TEST(Dump, ListsEachSheetsNotesInFileOrder) {
  const std::filesystem::path folder = ScratchFolder();
  // 0x82 is e acute in code page 850.
  const std::filesystem::path file = WriteScratchFile(
      folder, "notes.tvx",
      "sub Say hello\nsheet 1\nline A\nsub Caf\x82 \"first\"\nsheet 2\nsheet 0\nsub joins 3\n"
      "sheet 3\n");
  const std::string dump = DumpOf(file);
  EXPECT_NE(dump.find("      \"lines\": [\n"), std::string::npos) << dump;
  EXPECT_NE(
      dump.find("      ],\n      \"notes\": [\"Say hello\", \"Caf\xC3\xA9 \\\"first\\\"\"]\n"),
      std::string::npos)
      << dump;
  EXPECT_NE(dump.find("      \"number\": 2,\n"), std::string::npos) << dump;
  EXPECT_NE(dump.find("      \"lines\": [],\n      \"notes\": []\n"), std::string::npos) << dump;
  EXPECT_NE(dump.find("      \"lines\": [],\n      \"notes\": [\"joins 3\"]\n"), std::string::npos)
      << dump;
}

// The literal is the whole expected result, with its surrounding quotes.
struct JsonCase {
  std::string utf8;
  std::string literal;
};

TEST(Json, StringsAreEscapedByTheRulesOfJson) {
  // The case that starts with a zero byte gives its length, 3, as a string made from the bare
  // literal would end at that byte. Literals are split where a hex digit follows a \x escape,
  // since the compiler would read "\xAEb" as one number. U+00A0, U+2029 and U+2065 lie just
  // outside the escaped ranges and must pass unchanged, which pins the edges of those ranges.
  const std::vector<JsonCase> cases = {
      {"", "\"\""},
      {"plain", "\"plain\""},
      {"say \"hi\"", "\"say \\\"hi\\\"\""},
      {"back\\slash", "\"back\\\\slash\""},
      {"a\nb\rc\td", "\"a\\nb\\rc\\td\""},
      {std::string("\x00\x1F\x7F", 3), "\"\\u0000\\u001f\\u007f\""},
      {"\xC3\xA9t\xC3\xA9", "\"\xC3\xA9t\xC3\xA9\""},
      // Characters that turn or hide the text around them (the C1 controls,
      // the bidirectional marks, embeddings and isolates) as \uNNNN; every
      // other character, and bytes that are no UTF-8, as they are.
      {"a\xE2\x80\xAE"
       "b",
       "\"a\\u202eb\""},
      {"\xC2\x80\xC2\x85\xC2\x9F", "\"\\u0080\\u0085\\u009f\""},
      {"\xD8\x9C\xE2\x80\x8E\xE2\x80\x8F", "\"\\u061c\\u200e\\u200f\""},
      {"\xE2\x80\xAA\xE2\x80\xAB\xE2\x80\xAC\xE2\x80\xAD", "\"\\u202a\\u202b\\u202c\\u202d\""},
      {"\xE2\x81\xA6\xE2\x81\xA7\xE2\x81\xA8\xE2\x81\xA9", "\"\\u2066\\u2067\\u2068\\u2069\""},
      {"\xC2\xA0\xE2\x80\x94\xE2\x80\xA9\xE2\x81\xA5\xF0\x9F\x98\x80",
       "\"\xC2\xA0\xE2\x80\x94\xE2\x80\xA9\xE2\x81\xA5\xF0\x9F\x98\x80\""},
      {"\xE2\x80 \xC2\xAE\x85", "\"\xE2\x80 \xC2\xAE\x85\""},
  };
  for (const JsonCase& c : cases) EXPECT_EQ(JsonString(c.utf8), c.literal) << c.literal;
}

// Texts that hold characters turning or hiding the text around them: the
// dump shows none of them raw, and stays JSON whose strings read back as
// the file's texts (Python's reader decodes the document).
TEST(Dump, TurningCharactersAreEscapedAndReadBackAsWritten) {
  const std::filesystem::path folder = ScratchFolder();
  const std::string title =
      "Caf\xC3\xA9 \xE2\x80\xAE"
      "fdp.exe";
  const std::string line =
      "a\xE2\x81\xA6"
      "b\xE2\x81\xA9 \xD8\x9C\xE2\x80\x8F \xF0\x9F\x98\x80";
  const std::string note =
      "next\xC2\x85line \xC2\x9B"
      "31m";
  const std::filesystem::path file = WriteScratchFile(
      folder, "turning.tvx",
      "title " + title + "\nsize 640,480\nsheet 1\nline " + line + "\nsub " + note + "\n");
  const std::string dump = DumpOf(file);
  // The emoji of the line is not in this list, as it may stand raw in the dump.
  for (const char* raw : {"\xE2\x80\xAE", "\xE2\x81\xA6", "\xE2\x81\xA9", "\xD8\x9C",
                          "\xE2\x80\x8F", "\xC2\x85", "\xC2\x9B"})
    EXPECT_EQ(dump.find(raw), std::string::npos) << dump;
  const std::filesystem::path json = WriteScratchFile(folder, "turning.json", dump);
  // The output encoding is set so that what Python prints does not depend on the locale. A
  // document that is not valid JSON or not valid UTF-8 makes Python fail, which shows in the
  // status.
  const CommandRun read = RunCommand(
      "PYTHONIOENCODING=utf-8 python3 -c 'import json,sys; d=json.load(open(sys.argv[1], encoding=\"utf-8\")); "
      "s=d[\"sheets\"][0]; print(d[\"title\"]); print(s[\"lines\"][0][\"text\"]); print(s[\"notes\"][0])' " +
      Quoted(json));
  EXPECT_EQ(read.status, 0) << read.output;
  // Each print adds one newline, so the three texts must come back unaltered and in this order.
  EXPECT_EQ(read.output, title + "\n" + line + "\n" + note + "\n");
}

TEST(Dump, CommandExitsByTheOutcomeOfTheLoad) {
  const std::filesystem::path folder = ScratchFolder();
  const std::string good = WriteScratchFile(folder, "good.tvx", "size 640,480\nsheet 1\n").string();
  const std::string bad = WriteScratchFile(folder, "bad.tvx", "sheet 1\nnonsense\n").string();
  std::ostringstream out;
  std::ostringstream err;
  EXPECT_EQ(RunTool(std::vector<std::string>{"dump", good}, out, err), kExitOk);
  EXPECT_NE(out.str().find("\"error\": null"), std::string::npos);
  // The stream is emptied between runs, or a search could find its text in the dump of an earlier
  // file.
  out.str("");
  EXPECT_EQ(RunTool(std::vector<std::string>{"dump", bad}, out, err), kExitFileErrors);
  EXPECT_NE(out.str().find("\"error\": \"Fout in presentatie bestand. (nonsense)\""),
            std::string::npos);
  out.str("");
  const std::string page =
      WriteScratchFile(folder, "page.tvx", "size 640,480\npage /no/such.bmp\nsheet 1\n").string();
  // A page bitmap that cannot be read is enough for the failing status, even though error stays
  // null: the status does not follow from the error field alone.
  EXPECT_EQ(RunTool(std::vector<std::string>{"dump", page}, out, err), kExitFileErrors);
  EXPECT_NE(out.str().find("\"error\": null"), std::string::npos);
  out.str("");
  // A file that does not exist still gives a JSON document, with the reason as its error.
  EXPECT_EQ(RunTool(std::vector<std::string>{"dump", (folder / "none.tvx").string()}, out, err),
            kExitFileErrors);
  EXPECT_NE(out.str().find("\"error\": \"Presentation file '" + (folder / "none.tvx").string() +
                           "' not found\""),
            std::string::npos);
}

}  // namespace
