// SPDX-License-Identifier: MIT
// The watch's stamp of a file: a save that keeps the length and sets the
// modification time back (cp -p of a copy, touch -d) still changes it.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "platform/win/layer.h"

namespace {

namespace fs = std::filesystem;

void Write(const fs::path& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

int Run(const std::string& command) { return std::system(command.c_str()); }

struct SaveCase {
  const char* name;
  // Saves "sheet 2" over the file at path, keeping its length and its
  // modification time; other is a free name in the same folder.
  void (*save)(const fs::path& path, const fs::path& other);
};

const SaveCase kSaves[] = {
    {"CopyKeepingTheTimes",
     [](const fs::path& path, const fs::path& other) {
       Write(other, "sheet 2\n");
       ASSERT_EQ(Run("touch -r '" + path.string() + "' '" + other.string() + "'"), 0);
       ASSERT_EQ(Run("cp -p '" + other.string() + "' '" + path.string() + "'"), 0);
     }},
    {"TimeSetBackByTouch",
     [](const fs::path& path, const fs::path&) {
       ASSERT_EQ(Run("touch -r '" + path.string() + "' '" + path.string() + ".time'"), 0);
       Write(path, "sheet 2\n");
       ASSERT_EQ(Run("touch -d \"$(date -r '" + path.string() + ".time' '+%F %T.%N')\" '" +
                     path.string() + "'"),
                 0);
     }},
};

TEST(WatchStamp, ASaveOfTheSameLengthAndTimeChangesTheStamp) {
  const fs::path folder =
      fs::temp_directory_path() / ("tavolux-stamp-" + std::to_string(::getpid()));
  fs::create_directories(folder);
  for (const SaveCase& c : kSaves) {
    SCOPED_TRACE(c.name);
    const fs::path path = folder / "talk.tvx";
    Write(path, "sheet 1\n");
    const pm::win::FileStamp before = pm::win::StampOf(path.string());
    ASSERT_TRUE(before.exists);
    // The status change time is kept at the clock's tick: a save in the
    // same tick as the first write could not be told from it.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    c.save(path, folder / "other.tvx");
    const pm::win::FileStamp after = pm::win::StampOf(path.string());
    ASSERT_EQ(after.size, before.size);
    ASSERT_EQ(after.seconds, before.seconds) << "the save did not keep the time";
    ASSERT_EQ(after.nanoseconds, before.nanoseconds) << "the save did not keep the time";
    ASSERT_EQ(after.inode, before.inode);
    EXPECT_NE(after, before);
    EXPECT_EQ(pm::win::StampOf(path.string()), after) << "a stamp of no change differs";
  }
  fs::remove_all(folder);
}

}  // namespace
