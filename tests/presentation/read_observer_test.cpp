// SPDX-License-Identifier: MIT
// What the reader reports to an observer as it reads: every entry with its
// line numbers, each line completed and sheet stored, the linking, every
// failure and every message told, all in the order they happen.
#include "presentation/read_observer.h"

#include <cerrno>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "presentation/model.h"
#include "presentation/reader.h"
#include "support.h"

namespace {

// The words returned here are part of the expected events below, so a change to one must be made
// in both places.
const char* FailureName(ReadFailure failure) {
  switch (failure) {
    case ReadFailure::kNotFound: return "not found";
    case ReadFailure::kNotAKeyword: return "unknown keyword";
    case ReadFailure::kReadError: return "read error";
    case ReadFailure::kPageBitmap: return "page bitmap";
  }
  // Reached only by a value outside the cases above. With no default label, a compiler that checks
  // switches can still point out an enumerator left without a case.
  return "?";
}

// Writes down every report as one line of text.
class RecordingObserver : public ReadObserver {
 public:
  // One list for all kinds of report, so their order relative to each other is kept. Nothing
  // clears it: loads that share an observer add to the same list.
  std::vector<std::string> events;

  void EntryRead(const Entry& entry, int code) override {
    events.push_back("entry " + std::to_string(entry.keywordLine) + "/" +
                     std::to_string(entry.argumentLine) + " " + std::string(entry.keyword) + "(" +
                     std::to_string(code) + ") '" + std::string(entry.argument) + "'" +
                     (entry.argumentRead ? "" : " carried"));
  }
  void LineCompleted(const Line& line) override {
    events.push_back("line '" + std::string(line.text) + "'");
  }
  void SheetStored(const Sheet& sheet) override {
    // No expected list holds " not last", so a sheet reported while another already follows it
    // fails the comparison.
    events.push_back("sheet " + std::to_string(sheet.number) +
                     (sheet.next == nullptr ? "" : " not last"));
  }
  void SheetsLinked() override { events.push_back("linked"); }
  void Failed(const ReadFailureReport& report) override {
    // A failure that belongs to no entry, such as a file that cannot be opened, shows "-" for the
    // line.
    events.push_back(std::string("failed ") + FailureName(report.failure) + " at " +
                     (report.entry ? std::to_string(report.entry->keywordLine) : "-") + " error " +
                     std::to_string(report.error) + ": " + std::string(report.message));
  }
  // ObserverCaseTest finds messages by this prefix and cuts off its six characters, so the two
  // must change together.
  void Tell(const UserMessage& message) override { events.push_back("told: " + message.bytes); }
};

struct ObserverCase {
  const char* name;
  std::string content;
  int result;
  std::vector<std::string> events;
};

using namespace std::string_literals;

// A line and its sheet are reported before the entry that ends them, so after "bogus" neither
// "line 'a'" nor "sheet 1" appears. A missing bitmap fails ahead of its own entry's report, but
// its message waits: three page entries with two different names give three failures and one
// message ending in "and 1 more".
const ObserverCase kObserverCases[] = {
    {"EntriesLinesSheetsInTheOrderTheyHappen",
     "title T\nsheet 1\nline a\n\nsheet\n2\nline b\n",
     1,
     {"entry 1/1 title(0) 'T'", "entry 2/2 sheet(3) '1'", "entry 3/3 line(6) 'a'", "line 'a'",
      "sheet 1", "entry 5/6 sheet(3) '2'", "entry 7/7 line(6) 'b'", "line 'b'", "sheet 2",
      "linked"}},
    {"SheetZeroStoresNothingAndItsLinesJoinTheNextSheet",
     "sheet 0\nline a\nsheet 4\nline b\nsheet 0\n",
     1,
     {"entry 1/1 sheet(3) '0'", "entry 2/2 line(6) 'a'", "line 'a'", "entry 3/3 sheet(3) '4'",
      "entry 4/4 line(6) 'b'", "line 'b'", "sheet 4", "entry 5/5 sheet(3) '0'", "linked"}},
    {"UnknownKeywordEndsTheReportsWithoutCompletingAnything",
     "sheet 1\nline a\nbogus word\nline b\n",
     0,
     {"entry 1/1 sheet(3) '1'", "entry 2/2 line(6) 'a'",
      "told: Fout in presentatie bestand. (bogus)",
      "failed unknown keyword at 3 error 0: Fout in presentatie bestand. (bogus)"}},
    {"TextsEndAtAZeroByteAndALastKeywordCarriesTheArgument",
     "colour red\0junk\nalign"s,
     1,
     {"entry 1/1 colour(11) 'red'", "entry 2/1 align(7) 'red' carried", "linked"}},
    {"EveryMissingPageBitmapIsReportedWithItsEntryAndToldOnceAllAreRead",
     "page nope.bmp\npage other.bmp\npage nope.bmp\nsheet 1\n",
     1,
     {"failed page bitmap at 1 error 0: Cannot access bitmap file 'nope.bmp'",
      "entry 1/1 page(2) 'nope.bmp'",
      "failed page bitmap at 2 error 0: Cannot access bitmap file 'other.bmp'",
      "entry 2/2 page(2) 'other.bmp'",
      "failed page bitmap at 3 error 0: Cannot access bitmap file 'nope.bmp'",
      "entry 3/3 page(2) 'nope.bmp'", "entry 4/4 sheet(3) '1'",
      "told: Cannot access bitmap file 'nope.bmp' and 1 more", "sheet 1", "linked"}},
    {"MissingPageBitmapsAreToldBeforeTheWordThatStopsTheReading",
     "page nope.bmp\nsheet 1\nbogus\n",
     0,
     {"failed page bitmap at 1 error 0: Cannot access bitmap file 'nope.bmp'",
      "entry 1/1 page(2) 'nope.bmp'", "entry 2/2 sheet(3) '1'",
      "told: Cannot access bitmap file 'nope.bmp'", "told: Fout in presentatie bestand. (bogus)",
      "failed unknown keyword at 3 error 0: Fout in presentatie bestand. (bogus)"}},
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// ObserverCase. Without it a failing case would not be printed by its name.
void PrintTo(const ObserverCase& c, std::ostream* out) { *out << c.name; }

class ObserverCaseTest : public PresentationTest,
                         public ::testing::WithParamInterface<ObserverCase> {};

TEST_P(ObserverCaseTest, ReportsWhatTheReaderDoes) {
  const ObserverCase& c = GetParam();
  RecordingObserver observer;
  const std::string path = WriteFile("case.tvx", c.content);
  EXPECT_EQ(LoadPresentation(path.c_str(), observer), c.result);
  // Compares the whole list, so an extra, missing or swapped report fails as well as a wrong one.
  EXPECT_EQ(observer.events, c.events);

  // The same load with an observer that only records the messages gives the
  // same presentation and tells the same messages.
  const std::string described = DescribePresentation();
  std::vector<std::string> told;
  for (const std::string& event : observer.events)
    if (event.starts_with("told: ")) told.push_back(event.substr(6));
  // The second load replaces what DescribePresentation reads, which is why the first description
  // was taken before it.
  EXPECT_EQ(Load(path), c.result);
  EXPECT_EQ(DescribePresentation(), described);
  // The first load's messages went to the recording observer, so only those of the second may be
  // here. One shown by both loads would appear twice.
  EXPECT_EQ(ShownTexts(), told);
}

INSTANTIATE_TEST_SUITE_P(Cases, ObserverCaseTest, ::testing::ValuesIn(kObserverCases),
                         [](const auto& test) { return std::string(test.param.name); });

using ReadObserverTest = PresentationTest;

// Three loads share one observer, and each fails before it has read an entry, so the list holds
// just a message and a failure for each.
TEST_F(ReadObserverTest, FilesThatCannotBeOpenedOrReadAreReportedWithTheirReason) {
  RecordingObserver observer;
  const std::string missing = PathIn("missing.tvx");
  EXPECT_EQ(LoadPresentation(missing.c_str(), observer), 0);
  // The directory exists, so opening it gives no system error to pass on: it is told as not found
  // like the missing file, but with error 0 instead of ENOENT.
  EXPECT_EQ(LoadPresentation(directory_.c_str(), observer), 0);
  // On Linux this file opens, but reading it from the start fails with EIO because nothing is
  // mapped at address zero. That reaches the read error, which neither load above does.
  EXPECT_EQ(LoadPresentation("/proc/self/mem", observer), 0);
  EXPECT_EQ(observer.events,
            (std::vector<std::string>{
                "told: Presentation file '" + missing + "' not found",
                "failed not found at - error " + std::to_string(ENOENT) + ": Presentation file '" +
                    missing + "' not found",
                "told: Presentation file '" + directory_.string() + "' not found",
                "failed not found at - error 0: Presentation file '" + directory_.string() +
                    "' not found",
                "told: Fout in presentatie bestand. (" + std::string(std::strerror(EIO)) + ")",
                "failed read error at - error " + std::to_string(EIO) +
                    ": Fout in presentatie bestand. (" + std::strerror(EIO) + ")"}));
}

}  // namespace
