// SPDX-License-Identifier: MIT
// Where the export's files go: each is written beside its name and renamed
// over it once whole, so a write that fails leaves the old file as it was, a
// symbolic link at the name is replaced rather than written through, and an
// output that is the presentation file itself is refused.
#include <gtest/gtest.h>

#include <sys/resource.h>

#include <csignal>
#include <filesystem>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "support.h"
#include "tool/commands.h"

namespace {

namespace fs = std::filesystem;

constexpr const char* kTwoSheets =
    "title Outputs\nsize 320,240\nsheet 1\ncolour red\nline The first sheet\n"
    "sheet 2\ncolour blue\nline The second sheet\n";

// The file size limit of the process lowered for a while: a write past it
// fails with EFBIG (the signal it would send is ignored), as on a full disk.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes) {
    ::getrlimit(RLIMIT_FSIZE, &before_);
    previous_ = std::signal(SIGXFSZ, SIG_IGN);
    rlimit lowered = before_;
    lowered.rlim_cur = bytes;
    ::setrlimit(RLIMIT_FSIZE, &lowered);
  }
  ~FileSizeLimit() {
    ::setrlimit(RLIMIT_FSIZE, &before_);
    std::signal(SIGXFSZ, previous_);
  }
  FileSizeLimit(const FileSizeLimit&) = delete;
  FileSizeLimit& operator=(const FileSizeLimit&) = delete;

 private:
  rlimit before_{};
  void (*previous_)(int) = nullptr;
};

std::set<std::string> NamesIn(const fs::path& folder) {
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder))
    names.insert(entry.path().filename().string());
  return names;
}

int Export(const std::vector<std::string>& arguments, std::string& errors) {
  std::ostringstream out;
  std::ostringstream err;
  std::vector<std::string> all{"export"};
  all.insert(all.end(), arguments.begin(), arguments.end());
  const int status = RunTool(all, out, err);
  errors = err.str();
  return status;
}

struct FullDiskCase {
  const char* name;
  bool pdf;  // the old file is the PDF; else the first sheet's PNG file
};

class ExportOnAFullDisk : public testing::TestWithParam<FullDiskCase> {};

TEST_P(ExportOnAFullDisk, LeavesTheOldFileAsItWas) {
  const FullDiskCase& c = GetParam();
  const fs::path folder = ScratchFolder();
  const std::string file = WriteScratchFile(folder, "in.tvx", kTwoSheets).string();
  const fs::path out = folder / "out";
  fs::create_directories(out);
  const fs::path old = c.pdf ? out / "talk.pdf" : out / "sheet-000-n1.png";
  const std::string kOld = "the file of yesterday's export\n";
  WriteScratchFile(old.parent_path(), old.filename().string(), kOld);
  const std::vector<std::string> arguments = {file, "-o", out.string(), "--pdf",
                                              (out / "talk.pdf").string()};
  // Written whole elsewhere, the file is longer than the limit below.
  {
    const fs::path elsewhere = folder / "elsewhere";
    std::string errors;
    ASSERT_EQ(Export({file, "-o", elsewhere.string(), "--pdf", (elsewhere / "talk.pdf").string()},
                     errors),
              0)
        << errors;
    ASSERT_GT(fs::file_size(elsewhere / old.filename()), 200u);
  }
  const std::set<std::string> before = NamesIn(out);
  std::string errors;
  int status = 0;
  {
    const FileSizeLimit limit(200);
    status = Export(arguments, errors);
  }
  EXPECT_EQ(status, 1);
  EXPECT_NE(errors.find(": cannot write the file"), std::string::npos) << errors;
  EXPECT_EQ(ReadWholeFile(old), kOld) << "the failed export destroyed " << old;
  EXPECT_EQ(NamesIn(out), before) << "a part of a file was left behind";
}

INSTANTIATE_TEST_SUITE_P(Cases, ExportOnAFullDisk,
                         testing::Values(FullDiskCase{"Pdf", true}, FullDiskCase{"Png", false}),
                         [](const auto& tested) { return std::string(tested.param.name); });

// A symbolic link planted at an output name is replaced by the new file;
// the file it points to keeps its bytes.
TEST(ExportOutputs, ALinkAtAnOutputNameIsReplacedNotWrittenThrough) {
  const fs::path folder = ScratchFolder();
  const std::string file = WriteScratchFile(folder, "in.tvx", kTwoSheets).string();
  const fs::path out = folder / "out";
  fs::create_directories(out);
  const std::string kVictim = "a file the export must not touch\n";
  const fs::path victim = WriteScratchFile(folder, "victim", kVictim);
  const std::vector<std::string> names = {"sheet-000-n1.png", "sheet-001-n2.png", "talk.pdf"};
  for (const std::string& name : names) fs::create_symlink(victim, out / name);
  std::string errors;
  ASSERT_EQ(Export({file, "-o", out.string(), "--pdf", (out / "talk.pdf").string()}, errors), 0)
      << errors;
  EXPECT_EQ(ReadWholeFile(victim), kVictim);
  for (const std::string& name : names) {
    EXPECT_FALSE(fs::is_symlink(out / name)) << name;
    const std::string written = ReadWholeFile(out / name);
    EXPECT_EQ(written.substr(0, 4), name.ends_with(".pdf") ? "%PDF" : "\x89PNG") << name;
  }
}

// An output that is the presentation file, by its identity on the disk: the
// same path, another spelling of it, a hard link, a symbolic link, a PNG
// name of the export. Nothing is written and the file stays.
struct SameFileCase {
  const char* name;
  const char* input;  // the presentation file's name in the folder
  // How the output is named, from the folder and the input's path.
  std::vector<std::string> (*outputs)(const fs::path& folder, const fs::path& input);
};

const SameFileCase kSameFileCases[] = {
    {"ThePdfIsTheInput", "in.tvx",
     [](const fs::path& folder, const fs::path& input) {
       return std::vector<std::string>{"-o", (folder / "out").string(), "--pdf", input.string()};
     }},
    {"AnotherSpellingOfThePath", "in.tvx",
     [](const fs::path& folder, const fs::path&) {
       return std::vector<std::string>{"-o", (folder / "out").string(), "--pdf",
                                       (folder / "." / "out" / ".." / "in.tvx").string()};
     }},
    {"AHardLink", "in.tvx",
     [](const fs::path& folder, const fs::path& input) {
       fs::create_hard_link(input, folder / "hard.pdf");
       return std::vector<std::string>{"-o", (folder / "out").string(), "--pdf",
                                       (folder / "hard.pdf").string()};
     }},
    {"ASymbolicLink", "in.tvx",
     [](const fs::path& folder, const fs::path& input) {
       fs::create_symlink(input, folder / "soft.pdf");
       return std::vector<std::string>{"-o", (folder / "out").string(), "--pdf",
                                       (folder / "soft.pdf").string()};
     }},
    {"APngName", "sheet-001-n2.png",
     [](const fs::path& folder, const fs::path&) {
       return std::vector<std::string>{"-o", folder.string()};
     }},
};

class ExportToItsInput : public testing::TestWithParam<SameFileCase> {};

TEST_P(ExportToItsInput, IsRefusedWithAMessage) {
  const SameFileCase& c = GetParam();
  const fs::path folder = ScratchFolder();
  const fs::path input = WriteScratchFile(folder, c.input, kTwoSheets);
  std::vector<std::string> arguments{input.string()};
  const std::vector<std::string> outputs = c.outputs(folder, input);
  arguments.insert(arguments.end(), outputs.begin(), outputs.end());
  std::string errors;
  EXPECT_EQ(Export(arguments, errors), 1);
  EXPECT_NE(errors.find(": is the presentation file itself; nothing is written\n"),
            std::string::npos)
      << errors;
  EXPECT_EQ(ReadWholeFile(input), kTwoSheets);
  EXPECT_FALSE(fs::exists(folder / "out" / "sheet-000-n1.png")) << "a sheet was written";
  EXPECT_FALSE(fs::exists(folder / "sheet-000-n1.png")) << "a sheet was written";
}

INSTANTIATE_TEST_SUITE_P(Cases, ExportToItsInput, testing::ValuesIn(kSameFileCases),
                         [](const auto& tested) { return std::string(tested.param.name); });

}  // namespace
