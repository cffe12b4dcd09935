// SPDX-License-Identifier: MIT
// File names in what the program shows: the message box and the console's
// line read a name in the locale's encoding (UTF-8 under a UTF-8 or ASCII
// locale), the file's own words in the file's code page; the error stream
// gets the bytes as they came.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QWidget>
#include <clocale>
#include <cstdlib>
#include <string>

#include "shell/tavolux.h"
#include "tests/shell/running_program.h"

namespace {

// The locale's character type for the life of the scope; the program's own
// setlocale at its start reads the same, through LC_ALL.
class LocaleFor {
 public:
  explicit LocaleFor(const char* name) {
    const char* environment = std::getenv("LC_ALL");
    if (environment != nullptr) savedEnvironment_ = environment;
    hadEnvironment_ = environment != nullptr;
    savedType_ = std::setlocale(LC_CTYPE, nullptr);
    setenv("LC_ALL", name, 1);
    usable_ = std::setlocale(LC_CTYPE, name) != nullptr;
  }
  ~LocaleFor() {
    if (hadEnvironment_)
      setenv("LC_ALL", savedEnvironment_.c_str(), 1);
    else
      unsetenv("LC_ALL");
    std::setlocale(LC_CTYPE, savedType_.c_str());
  }
  LocaleFor(const LocaleFor&) = delete;
  LocaleFor& operator=(const LocaleFor&) = delete;
  bool usable() const { return usable_; }

 private:
  std::string savedEnvironment_;
  bool hadEnvironment_ = false;
  std::string savedType_;
  bool usable_ = false;
};

constexpr const char* kUtf8Name = "Caf\xC3\xA9 \xE2\x82\xAC";  // "Café €" in UTF-8
constexpr const char* kLatin1Name = "Caf\xE9";                 // "Café" in Latin-1
constexpr const char* kReplaced = "Caf\xEF\xBF\xBD";           // "Caf" and U+FFFD

struct NameCase {
  const char* what;
  const char* locale;
  std::string name;   // the bytes of the missing file's name, without ".tvx"
  std::string shown;  // the name as the box and the console show it (UTF-8)
};

// A presentation file named on the command line is missing: the box and
// the console's line show its name decoded by the locale, the error stream
// the name's bytes.
TEST(FileNames, AMissingFileIsNamedAsTheLocaleWritesIt) {
  const NameCase cases[] = {
      {"UTF-8 name, UTF-8 locale", "C.UTF-8", kUtf8Name, kUtf8Name},
      {"UTF-8 name, C locale", "C", kUtf8Name, kUtf8Name},
      {"Latin-1 name, UTF-8 locale", "C.UTF-8", kLatin1Name, kReplaced},
      {"Latin-1 name, C locale", "C", kLatin1Name, kReplaced},
      {"ASCII name", "C.UTF-8", "plain", "plain"},
  };
  for (const NameCase& c : cases) {
    SCOPED_TRACE(c.what);
    const LocaleFor locale(c.locale);
    ASSERT_TRUE(locale.usable()) << c.locale;
    const std::string folder = TestDirectory() + "/";
    const std::string missing = folder + c.name + ".tvx";
    std::string boxText;
    OnNextModal([&](QWidget* box) {
      boxText = MessageBoxText(box).toStdString();
      if (QAbstractButton* enter = FindButton(box, "Enter")) enter->click();
    });
    std::string errors;
    std::string alert;
    RunTavoluxWithArguments(
        {missing}, [&](RunningProgram&) { alert = programState.load.alert; }, &errors);
    OnNextModal({});
    const std::string shown = "Presentation file '" + folder + c.shown + ".tvx' not found";
    EXPECT_EQ(boxText, shown);
    EXPECT_EQ(alert, shown) << "the console's line";
    EXPECT_NE(errors.find("tavolux: Presentation file '" + missing + "' not found\n"),
              std::string::npos)
        << errors;
  }
}

struct WordsCase {
  const char* what;
  std::string file;   // the presentation's text
  std::string shown;  // the box's text
  std::string bytes;  // the message on the error stream, after the line number
};

// A page bitmap's name is the file system's whatever the presentation's
// code page; a word of the file is the file's, in its code page.
TEST(FileNames, APageBitmapIsNamedAsTheLocaleWritesItAndTheFilesWordsInTheirCodePage) {
  const std::string bitmap = std::string(kUtf8Name) + ".bmp";
  // clang-format off
  const WordsCase cases[] = {
      {"a code page 850 file naming a UTF-8 bitmap",
       "page " + bitmap + "\nsheet 1\nline Caf\x82\n",
       "Cannot access bitmap file '" + bitmap + "'",
       "Cannot access bitmap file '" + bitmap + "'"},
      {"a UTF-8 file naming a UTF-8 bitmap",
       "page " + bitmap + "\nsheet 1\nline Caf\xC3\xA9\n",
       "Cannot access bitmap file '" + bitmap + "'",
       "Cannot access bitmap file '" + bitmap + "'"},
      {"a code page 850 file's word",
       "sheet 1\nline One\ncaf\x82 x\n",
       "Fout in presentatie bestand. (caf\xC3\xA9)",
       "Fout in presentatie bestand. (caf\x82)"},
  };
  // clang-format on
  const LocaleFor locale("C.UTF-8");
  ASSERT_TRUE(locale.usable());
  for (const WordsCase& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string path = WriteTestFile("words.tvx", c.file);
    std::string boxText;
    OnNextModal([&](QWidget* box) {
      boxText = MessageBoxText(box).toStdString();
      if (QAbstractButton* enter = FindButton(box, "Enter")) enter->click();
    });
    std::string errors;
    RunTavoluxWithArguments(
        {path}, [&](RunningProgram&) {}, &errors);
    OnNextModal({});
    EXPECT_EQ(boxText, c.shown);
    EXPECT_NE(errors.find(": " + c.bytes + "\n"), std::string::npos) << errors;
  }
}

}  // namespace
